// Failures that letter speech and letter reading share, in both their forms:
// no host, no block, a window gone, mutexes held by another client.
#include <gtest/gtest.h>

#include <functional>

#include "Buffers.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"
#include "support/Timing.h"

using namespace channel;

namespace {

constexpr size_t BufferUnits = 16;

struct LetterCall {
    const char *name;
    bool speech;
    std::function<int(Library &)> run;
};

// The reading buffers of the calls below; a failed call must leave them be.
std::wstring g_Wide;
std::string g_Ansi;

void ResetBuffers() {
    g_Wide = UntouchedUnits(BufferUnits);
    g_Ansi = UntouchedBytes(BufferUnits);
}

bool BuffersUntouched() {
    return g_Wide == UntouchedUnits(BufferUnits) && g_Ansi == UntouchedBytes(BufferUnits);
}

const LetterCall Calls[] = {
    {"LumeralSpeechUnicodeLetter", true, [](Library &l) { return l.LumeralSpeechUnicodeLetter(0x41, 0); }},
    {"LumeralSpeechAnsiLetter", true, [](Library &l) { return l.LumeralSpeechAnsiLetter("A", 0); }},
    {"GetLumeralUnicodeLetterReading", false,
     [](Library &l) { return l.GetLumeralUnicodeLetterReading(0x41, 0, &g_Wide[0], BufferUnits); }},
    {"GetLumeralAnsiLetterReading", false,
     [](Library &l) { return l.GetLumeralAnsiLetterReading("A", 0, &g_Ansi[0], BufferUnits); }},
};

}  // namespace

TEST(LetterFailures, HostAbsent) {
    Library lib;
    for (const LetterCall &call : Calls) {
        SCOPED_TRACE(call.name);
        ResetBuffers();
        MarkLastError(lib);
        SetNamedEvent(SpeechPostedEventName, true);
        EXPECT_EQ(0, call.run(lib));
        EXPECT_EQ(1, lib.GetLumeralLastError());
        EXPECT_TRUE(BuffersUntouched());
        // Letter speech resets it before anything else; reading never touches it.
        EXPECT_EQ(call.speech ? 0 : 1, EventState(SpeechPostedEventName));
    }
}

TEST(LetterFailures, RequestBlockUnavailable) {
    // Another kind of object holding the block's name makes its creation fail.
    HANDLE squatter = CreateMutexA(nullptr, FALSE, RequestBlockName);
    ASSERT_TRUE(squatter);
    {
        HostProcess host;
        Library lib;
        for (const LetterCall &call : Calls) {
            SCOPED_TRACE(call.name);
            ResetBuffers();
            EXPECT_EQ(0, call.run(lib));
            EXPECT_EQ(2, lib.GetLumeralLastError());
            EXPECT_TRUE(BuffersUntouched());
        }
        EXPECT_EQ("", host.Next("letter", 200));
        EXPECT_EQ("", host.Next("reading", 200));
    }
    CloseHandle(squatter);
}

TEST(LetterFailures, WindowGoneSinceItWasPublished) {
    Library lib;
    DWORD stale;
    {
        HostProcess host;
        stale = host.window();
    }
    FakeHostInfo published(stale);
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    for (const LetterCall &call : Calls) {
        SCOPED_TRACE(call.name);
        ResetBuffers();
        MarkLastError(lib);
        SetNamedEvent(SpeechPostedEventName, false);
        EXPECT_EQ(0, call.run(lib));
        EXPECT_TRUE(BuffersUntouched());
        // The request stays in the block; the next one overwrites it.
        if (call.speech) {
            EXPECT_EQ(101, lib.GetLumeralLastError()) << "a failed post leaves LastError alone";
            EXPECT_EQ(1, EventState(SpeechPostedEventName));
            EXPECT_EQ(7510, block.header()->Command);
        } else {
            EXPECT_EQ(10, lib.GetLumeralLastError());
            EXPECT_EQ(7511, block.header()->Command);
            EXPECT_EQ(0x8000, block.header()->Status);
        }
    }
    EXPECT_TRUE(MutexIsFree(TransactionMutexName));
    EXPECT_TRUE(MutexIsFree(BlockMutexName));
}

TEST(LetterFailures, MutexHeldByAnotherClient) {
    const struct {
        const char *mutex;
        int lockTimeout;
        int lastError;
        long long minWait, maxWait;
    } cases[] = {
        {TransactionMutexName, 150, 10, 130, 1000},
        // BlockMutex is waited for 30 ms, whatever LockTimeout says.
        {BlockMutexName, 5000, 3, 20, 1000},
    };
    Library lib;
    HostProcess host;
    for (const auto &c : cases) {
        HeldMutex other(c.mutex);
        lib.SetLMDllAttributeInt(1001, c.lockTimeout);
        for (const LetterCall &call : Calls) {
            SCOPED_TRACE(testing::Message() << call.name << " against " << c.mutex);
            ResetBuffers();
            Clock::time_point start = Clock::now();
            EXPECT_EQ(0, call.run(lib));
            long long waited = ElapsedMs(start);
            EXPECT_EQ(c.lastError, lib.GetLumeralLastError());
            EXPECT_GE(waited, c.minWait);
            EXPECT_LT(waited, c.maxWait);
            EXPECT_TRUE(BuffersUntouched());
            if (c.mutex == BlockMutexName) {
                EXPECT_TRUE(MutexIsFree(TransactionMutexName)) << "left owning the transaction";
            }
        }
    }
    EXPECT_EQ("", host.Next("letter", 200)) << "a request reached the host without the lock";
    EXPECT_EQ("", host.Next("reading", 200));
}
