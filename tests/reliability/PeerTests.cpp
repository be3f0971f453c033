// Crashed and hung peers, as real processes: a client killed while it holds
// the mutexes, a host killed in the middle of an exchange or a reading, a
// host whose window procedure does not return, and a host that restarts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "reliability/PeerChild.h"
#include "reliability/Requests.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"
#include "support/Timing.h"

using namespace channel;

namespace {

constexpr int Unchanged = LMR_ERR_INVALID_ARGUMENT;
constexpr char ReadyEventName[] = "lmrtest-mutexes-held";

wchar_t g_Reading[16];

enum Takes { TakesNoMutex, TakesTransactionMutex, TakesBoth };

struct PeerCall {
    const char *name;
    std::function<int(Library &)> run;
    const char *hostEvent;  // what the host reports on receiving it
    int absentError;        // LastError with no host (the result is then 0)
    Takes takes;
};

// Each gives a non-zero result when it succeeds.
const PeerCall Calls[] = {
    {"GetLumeralAttribute", [](Library &l) { return l.GetLumeralAttribute(7); }, "command", LMR_ERR_HOST_NOT_FOUND, TakesBoth},
    {"LumeralSimpleSpeechW", [](Library &l) { return l.LumeralSimpleSpeechW(L"after", 0, 0, 0); }, "speech", LMR_ERR_HOST_NOT_FOUND,
     TakesBoth},
    {"LumeralSpeechUnicodeLetter", [](Library &l) { return l.LumeralSpeechUnicodeLetter(0x41, 0); }, "letter", LMR_ERR_HOST_NOT_FOUND,
     TakesBoth},
    {"GetLumeralUnicodeLetterReading",
     [](Library &l) { return l.GetLumeralUnicodeLetterReading(65, 0, g_Reading, 16); }, "reading", LMR_ERR_HOST_NOT_FOUND, TakesBoth},
    {"IsLumeralSpeakingNow", [](Library &l) { return l.IsLumeralSpeakingNow(); }, "speaking", LMR_ERR_HOST_NOT_FOUND, TakesNoMutex},
    {"RegisterEventMessage", [](Library &l) { return l.RegisterEventMessage(1, 2); }, "subscribe", Unchanged, TakesNoMutex},
    {"StopLumeralSpeech",
     [](Library &l) {
         l.StopLumeralSpeech(3);
         return l.GetLumeralLastError() == Unchanged ? 1 : 0;
     },
     "stop", LMR_ERR_HOST_NOT_FOUND, TakesTransactionMutex},
};

bool Takes(const PeerCall &call, const char *mutex) {
    return call.takes == TakesBoth || (call.takes == TakesTransactionMutex && mutex == TransactionMutexName);
}

const std::initializer_list<std::string> HostScript = {"reply attribute 7 words=42", "speaking 1"};

// Starts a client process that takes `mutexes` and ends it once it holds them.
void KillClientHolding(const std::vector<const char *> &mutexes) {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, ReadyEventName);
    std::string command = "\"" + BinPath("reliability_tests.exe") + "\" hold " + ReadyEventName;
    for (const char *name : mutexes) command += std::string(" ") + name;
    ChildProcess child = StartChild(command, false);
    HANDLE either[] = {ready, child.process};
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, either, FALSE, 15000)) << "the client did not take the mutexes";
    TerminateProcess(child.process, 1);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(child.process, 5000));
    CloseChild(child);
    CloseHandle(ready);
}

// Runs `call` on a thread of its own and gives its result once `during` has
// run on this one.
int CallWhile(Library &lib, const std::function<int(Library &)> &call, const std::function<void()> &during,
              long long *elapsed) {
    int result = 0;
    Clock::time_point start = Clock::now();
    std::thread caller([&] {
        result = call(lib);
        *elapsed = ElapsedMs(start);
    });
    during();
    caller.join();
    return result;
}

}  // namespace

int HoldMutexesChild(int argc, char **argv) {
    if (argc < 2) return 2;
    for (int i = 1; i < argc; ++i) {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, argv[i]);
        if (!mutex || WaitForSingleObject(mutex, 5000) != WAIT_OBJECT_0) return 1;
    }
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[0]);
    if (!ready) return 1;
    SetEvent(ready);
    Sleep(INFINITE);
    return 0;
}

// The mutexes a killed client held are reported abandoned to the next
// waiter: its call goes on at once and leaves them free.
TEST(CrashedPeers, ClientKilledHoldingTheMutexes) {
    const std::vector<const char *> holdings[] = {
        {TransactionMutexName}, {BlockMutexName}, {TransactionMutexName, BlockMutexName}};
    HostProcess host(HostScript);
    Library lib;
    lib.SetLMDllAttributeInt(LMR_ATTR_LOCK_TIMEOUT, 2000);
    for (const std::vector<const char *> &held : holdings) {
        for (const PeerCall &call : Calls) {
            SCOPED_TRACE(testing::Message() << call.name << " after a client died holding " << held.size()
                                            << " mutex(es), the first " << held[0]);
            KillClientHolding(held);
            MarkLastError(lib);
            Clock::time_point start = Clock::now();
            EXPECT_NE(0, call.run(lib));
            EXPECT_LT(ElapsedMs(start), 1000) << "waited for a dead owner";
            EXPECT_EQ(Unchanged, lib.GetLumeralLastError());
            // The host reads a posted request under BlockMutex after the
            // call returns; it reports once it is done with it.
            EXPECT_FALSE(host.Next(call.hostEvent, 5000).empty()) << "the host got nothing";
            // A mutex the call does not take stays abandoned; the probe
            // then takes and releases it, which readies the next case.
            for (const char *mutex : held) {
                bool free = MutexComesFree(mutex);
                if (Takes(call, mutex)) {
                    EXPECT_TRUE(free) << mutex << " left owned";
                }
            }
            // A mutex left owned would stall every later case.
            if (HasFailure()) return;
        }
    }
}

// A host killed while a client waits for its answer: the wait ends at its
// bound with the failure of that wait, and a new host serves the next call.
TEST(CrashedPeers, HostKilledInTheMiddleOfAnExchangeAndOfAReading) {
    const struct {
        const char *name;
        const char *rule;
        uint16_t command;  // in the block once the request is placed
        std::function<int(Library &)> run;
        int failed, lastError;
    } cases[] = {
        {"command exchange", "reply attribute 9 delay=10000", CommandGetAttribute,
         [](Library &l) { return l.GetLumeralAttribute(9); }, -1, LMR_ERR_NO_REPLY},
        {"reading", "reading-mode delay=10000", CommandLetterReading,
         [](Library &l) { return l.GetLumeralUnicodeLetterReading(65, 0, g_Reading, 16); }, 0,
         LMR_ERR_READING_FAILED},
    };
    const int replyTimeout = 1500;
    Library lib;
    lib.SetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT, replyTimeout);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        long long elapsed = 0;
        int result;
        {
            HostProcess host({c.rule});
            RequestBlockView block;
            block.header()->Command = 0;
            MarkLastError(lib);
            result = CallWhile(lib, c.run, [&] {
                EXPECT_TRUE(Within(5000, [&] { return block.header()->Command == c.command; }));
                host.Kill();
            }, &elapsed);
        }
        EXPECT_EQ(c.failed, result);
        EXPECT_EQ(c.lastError, lib.GetLumeralLastError());
        EXPECT_LT(elapsed, replyTimeout + 1000);
        HostProcess next({"reply attribute 9 words=9"});
        EXPECT_NE(0, c.run(lib)) << "the next host is not served";
        EXPECT_TRUE(MutexComesFree(TransactionMutexName));
        EXPECT_TRUE(MutexComesFree(BlockMutexName));
    }
}

// A window procedure that does not return (a hang far longer than the test,
// ended by killing the host): every call comes back within its bound.
TEST(HungPeers, WindowProcedureThatNeverReturns) {
    const int replyTimeout = 500;
    HostProcess host({"speaking 1 hang=600000", "reply attribute 7 words=42", "keytable version 2"});
    Library lib;
    lib.SetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT, replyTimeout);
    // The first speaking query is the one that hangs the window.
    Clock::time_point start = Clock::now();
    EXPECT_EQ(0, lib.IsLumeralSpeakingNow());
    EXPECT_LT(ElapsedMs(start), replyTimeout + 1000);

    // What each gives: the window's thread serves no message, so what needs
    // it fails at its bound; what only posts, or goes through the events
    // that another thread of the host serves, works.
    const struct {
        const char *name;
        std::function<int(Library &)> run;
        int expected;
    } calls[] = {
        {"IsLumeralSpeakingNow", [](Library &l) { return l.IsLumeralSpeakingNow(); }, 0},
        {"IsLumeralAlive", [](Library &l) { return l.IsLumeralAlive(); }, 1},
        {"GetLumeralStatus(1)", [](Library &l) { return l.GetLumeralStatus(1, 0); }, 1},
        {"GetLumeralAttribute", [](Library &l) { return l.GetLumeralAttribute(7); }, 42},
        {"LumeralSimpleSpeechW", [](Library &l) { return l.LumeralSimpleSpeechW(L"x", 0, 0, 0); }, 1},
        {"synchronous speech", [](Library &l) { return l.LumeralSimpleSpeechW(L"x", 0, SpeechFlagSync, 0); }, 0},
        {"HasSyncSpeechDone", [](Library &l) { return l.HasSyncSpeechDone(); }, 0},
        {"LumeralSpeechAnsiLetter", [](Library &l) { return l.LumeralSpeechAnsiLetter("A", 0); }, 1},
        {"GetLumeralUnicodeLetterReading",
         [](Library &l) { return l.GetLumeralUnicodeLetterReading(65, 0, g_Reading, 16); }, 0},
        {"StopLumeralSpeech", [](Library &l) { l.StopLumeralSpeech(0); return l.GetLumeralLastError(); }, Unchanged},
        {"RegisterEventMessage", [](Library &l) { return l.RegisterEventMessage(1, 2); }, 1},
        {"GetLumeralShortcutKey",
         [](Library &l) {
             unsigned short m, k;
             return l.GetLumeralShortcutKey(700, &m, &k, 0);
         },
         0},
    };
    for (const auto &call : calls) {
        SCOPED_TRACE(call.name);
        MarkLastError(lib);
        start = Clock::now();
        EXPECT_EQ(call.expected, call.run(lib));
        EXPECT_LT(ElapsedMs(start), replyTimeout + 1000);
        EXPECT_TRUE(MutexComesFree(TransactionMutexName));
        EXPECT_TRUE(MutexComesFree(BlockMutexName));
    }
    host.Kill();
}

// The host exits and another starts between calls: the client's next call
// finds the new one by itself.
TEST(CrashedPeers, HostThatExitsAndStartsAgain) {
    Library lib;
    for (int round = 0; round < 2; ++round) {
        {
            HostProcess host(HostScript);
            for (const PeerCall &call : Calls) {
                SCOPED_TRACE(testing::Message() << call.name << " with host " << round + 1);
                MarkLastError(lib);
                EXPECT_NE(0, call.run(lib));
                EXPECT_FALSE(host.Next(call.hostEvent, 5000).empty()) << "the host got nothing";
            }
        }
        for (const PeerCall &call : Calls) {
            SCOPED_TRACE(testing::Message() << call.name << " with no host");
            MarkLastError(lib);
            EXPECT_EQ(0, call.run(lib));
            EXPECT_EQ(call.absentError, lib.GetLumeralLastError());
        }
    }
}
