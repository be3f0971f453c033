// LumeralSpeech: its checks, the text as it lands in the data area, the heap
// it uses, and synchronous requests with their completion event.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "speech/SpeechSupport.h"
#include "support/FrozenTick.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"
#include "support/Timing.h"

using namespace channel;

namespace {

std::u16string Letters(size_t n) {
    std::u16string text;
    for (size_t i = 0; i < n; ++i) text += (char16_t)(u'a' + i % 26);
    return text;
}

std::string AnsiLetters(size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += (char)('a' + i % 26);
    return text;
}

constexpr size_t AreaRoom = 8191;  // units of text a formatted block holds

// Speaks and waits until the host has taken the request.
int Speak(Library &lib, HostProcess &host, const SpeechRequest &request) {
    int result = lib.LumeralSpeech(&request);
    EXPECT_FALSE(host.Next("speech").empty()) << "the host saw no speech request";
    return result;
}

// The text of a speech report; the texts of these tests need no escapes.
std::string ReportText(const std::string &line) {
    const std::string key = "\"text\":\"";
    size_t at = line.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    return line.substr(at, line.find('"', at) - at);
}

}  // namespace

TEST(SpeechRequest, ChecksComeInTheirOrder) {
    Library lib;
    SetNamedEvent(SpeechPostedEventName, true);
    EXPECT_EQ(0, lib.LumeralSpeech(nullptr));
    EXPECT_EQ(1, lib.GetLumeralLastError()) << "the host test comes before the argument test";
    EXPECT_EQ(0, EventState(SpeechPostedEventName));

    HostProcess host;
    EXPECT_EQ(0, lib.LumeralSpeech(nullptr));
    EXPECT_EQ(101, lib.GetLumeralLastError());

    RequestBlockView block;
    block.header()->Command = 1234;
    SpeechRequest request = WideRequest(u"hi");
    request.Version = 2;
    SetNamedEvent(SpeechPostedEventName, true);
    EXPECT_EQ(0, lib.LumeralSpeech(&request));
    EXPECT_EQ(100, lib.GetLumeralLastError());
    EXPECT_EQ(1234, block.header()->Command) << "a rejected request wrote to the block";
    EXPECT_EQ(0, EventState(SpeechPostedEventName));
    EXPECT_EQ("", host.Next("speech", 200));
}

// A refused request is refused before any lock: it leaves both mutexes
// free, and it is refused at once even while another client holds the
// transaction.
TEST(SpeechRequest, RefusedRequestsTakeNoLock) {
    Library lib;
    HostProcess host;
    SpeechRequest versionTwo = WideRequest(u"hi"), versionZero = WideRequest(u"hi");
    versionTwo.Version = 2;
    versionZero.Version = 0;
    const struct {
        const char *name;
        const SpeechRequest *request;
        int code;
    } refused[] = {{"no request", nullptr, 101}, {"version 2", &versionTwo, 100}, {"version 0", &versionZero, 100}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(0, lib.LumeralSpeech(c.request));
        EXPECT_EQ(c.code, lib.GetLumeralLastError());
        ASSERT_TRUE(MutexIsFree(TransactionMutexName)) << "the refusal left the transaction lock held";
        ASSERT_TRUE(MutexIsFree(BlockMutexName)) << "the refusal left the block lock held";
        HeldMutex transaction(TransactionMutexName);
        Clock::time_point start = Clock::now();
        EXPECT_EQ(0, lib.LumeralSpeech(c.request));
        EXPECT_LT(ElapsedMs(start), 500) << "the refusal waited for the lock";
        EXPECT_EQ(c.code, lib.GetLumeralLastError());
    }
    EXPECT_EQ("", host.Next("speech", 200));
}

TEST(SpeechRequest, FieldsAsTheHostSeesThem) {
    Library lib;
    HostProcess host;
    RequestBlockView block;
    RequestBlockHeader *h = block.header();
    h->Param1 = 0x1111;
    h->Param2 = 0x2222;
    h->CommandRecord[2] = 0x3333;
    h->ResultLength = h->AuxWord1 = h->AuxWord2 = h->Character = 0xFFFF;
    h->Status = 0x8000;

    std::u16string text = u"Hello";
    SpeechRequest request = WideRequest(text, 0x40000001);
    request.SpeechParam1 = -7;
    request.SpeechParam2 = 8;
    request.SpeechParam3 = 0x7FFFFFFF;
    EXPECT_EQ(1, lib.LumeralSpeech(&request));
    std::string seen = host.Next("speech");
    EXPECT_EQ(1, JsonNumber(seen, "current")) << "RequestId and lParam differ";
    EXPECT_EQ(7500, h->Command);
    EXPECT_EQ(0, h->Status);
    EXPECT_EQ(0u, h->ResultLength);
    EXPECT_EQ(0u, h->AuxWord1);
    EXPECT_EQ(0u, h->AuxWord2);
    EXPECT_EQ(0u, h->Character);
    EXPECT_EQ(0x40000001u, h->Flags);
    EXPECT_EQ((uint32_t)-7, h->SpeechParam1);
    EXPECT_EQ(8u, h->SpeechParam2);
    EXPECT_EQ(0x7FFFFFFFu, h->SpeechParam3);
    EXPECT_EQ(text, AreaText(block));
    EXPECT_EQ(1, EventState(SpeechPostedEventName));
    // Fields of the command exchange are not a speech request's.
    EXPECT_EQ(0x1111u, h->Param1);
    EXPECT_EQ(0x2222u, h->Param2);
    EXPECT_EQ(0x3333u, h->CommandRecord[2]);
}

TEST(SpeechRequest, TextsAsTheyLandInTheDataArea) {
    // A case owns its text; the request is made from it when the case runs.
    const struct {
        const char *name;
        std::u16string wide;
        std::string ansi;  // used when not empty
        std::u16string expected;
    } cases[] = {
        {"10000 units", Letters(10000), "", Letters(AreaRoom)},
        {"32001 units", Letters(32001), "", Letters(AreaRoom)},
        {"Length past a NUL", std::u16string(u"abc\0def", 7), "", u"abc"},
        {"ANSI 2047 bytes", u"", AnsiLetters(2047), Letters(2047)},
        {"ANSI 2048 bytes", u"", AnsiLetters(2048), Letters(2048)},
        {"ANSI 32001 bytes", u"", AnsiLetters(32001), Letters(AreaRoom)},
        {"ANSI stops at a NUL", u"", std::string("ab\0cd", 5), u"ab"},
    };
    Library lib;
    HostProcess host;
    RequestBlockView block;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SpeechRequest request = c.ansi.empty() ? WideRequest(c.wide) : AnsiRequest(c.ansi);
        EXPECT_EQ(1, Speak(lib, host, request));
        EXPECT_EQ(c.expected, AreaText(block));
        EXPECT_TRUE(AreaZeroFrom(block, c.expected.size())) << "old text left behind the new one";
    }
    // No text at all still makes a request, with an empty area.
    SpeechRequest noText = WideRequest(u"");
    noText.Length = 5;
    noText.Text = nullptr;
    SpeechRequest emptyAnsi = AnsiRequest("");
    for (const SpeechRequest &request : {noText, emptyAnsi}) {
        EXPECT_EQ(1, Speak(lib, host, request));
        EXPECT_TRUE(AreaZeroFrom(block, 0));
    }
}

TEST(SpeechRequest, HeapOnlyForLongTextsAndPauses) {
    const struct {
        const char *name;
        std::u16string wide;
        std::string ansi;
        unsigned flags;
        std::vector<SIZE_T> allocations;
    } cases[] = {
        {"UTF-16 32000 units", Letters(32000), "", 0, {}},
        {"UTF-16 32001 units", Letters(32001), "", 0, {64002}},
        {"ANSI 2047 bytes", u"", AnsiLetters(2047), 0, {}},
        // The bytes, then their conversion.
        {"ANSI 2048 bytes", u"", AnsiLetters(2048), 0, {2049, 4098}},
        // Only 32000 bytes go on, so no more is taken for them.
        {"ANSI 100000 bytes", u"", AnsiLetters(100000), 0, {32001, 64002}},
        {"pauses on 10 units", u"abcd efghi", "", SpeechFlagInsertPauses, {62}},
    };
    Library lib;
    HostProcess host;
    HeapWatch heap(lib.module);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        heap.Clear();
        SpeechRequest request = c.ansi.empty() ? WideRequest(c.wide, c.flags) : AnsiRequest(c.ansi, c.flags);
        EXPECT_EQ(1, Speak(lib, host, request));
        EXPECT_EQ(c.allocations, heap.allocations());
        EXPECT_EQ(c.allocations.size(), heap.frees()) << "heap memory kept after the call";
    }
}

TEST(SpeechRequest, AnsiLengthNearTheTopOfTheRange) {
    // A Length of 4 GiB - 1 over a short text: the copy stops at its NUL.
    Library lib;
    HostProcess host;
    RequestBlockView block;
    std::string text = "short";
    SpeechRequest request = AnsiRequest(text);
    request.Length = 0xFFFFFFFF;
    EXPECT_EQ(1, Speak(lib, host, request));
    EXPECT_EQ(u"short", AreaText(block));
}

TEST(SpeechRequest, DamagedBlockHeaderIsNotInitialised) {
    const struct {
        int16_t offset;
        uint32_t size;
    } damaged[] = {{88, 0}, {88, 16385}, {-8, 16384}, {40, 100}, {16470, 4}, {88, 0xFFFFFFF0}};
    Library lib;
    HostProcess host;
    RequestBlockView block;
    RequestBlockHeader *h = block.header();
    for (const auto &d : damaged) {
        SCOPED_TRACE(testing::Message() << d.offset << "," << d.size);
        h->DataOffset = d.offset;
        h->DataSize = d.size;
        h->Command = 1;
        EXPECT_EQ(0, lib.LumeralSimpleSpeechW(L"text", 0, 0, 0));
        EXPECT_EQ(2, lib.GetLumeralLastError());
        EXPECT_EQ(1, h->Command) << "a request was placed in a damaged block";
        EXPECT_TRUE(MutexIsFree(TransactionMutexName));
        EXPECT_TRUE(MutexIsFree(BlockMutexName));
    }
    // A smaller area that does lie inside the block is used as the header says.
    h->DataOffset = 1000;
    h->DataSize = 9;
    EXPECT_EQ(1, lib.LumeralSimpleSpeechW(L"longer text", 0, 0, 0));
    // Room for 4 units: 3 of text and the terminator.
    EXPECT_EQ(std::u16string(u"lon\0", 4), std::u16string((const char16_t *)(block.bytes() + 1000), 4));
    h->DataOffset = FormattedDataOffset;
    h->DataSize = FormattedDataSize;
}

TEST(SpeechRequest, SynchronousRequests) {
    Library lib;
    HostProcess host({"sync done=400"});
    lib.SetLMDllAttributeInt(1000, 300);
    EXPECT_EQ(1, lib.LumeralSimpleSpeechW(L"sync", 0, SpeechFlagSync, 0));
    EXPECT_EQ(0, lib.HasSyncSpeechDone());
    EXPECT_FALSE(host.Next("sync-done").empty());
    EXPECT_EQ(1, lib.HasSyncSpeechDone());

    ASSERT_TRUE(host.Send("sync ack=off"));
    lib.GetLMDllAttributeInt(2);  // LastError 101, which the failure must keep
    Clock::time_point start = Clock::now();
    EXPECT_EQ(0, lib.LumeralSimpleSpeechW(L"unacknowledged", 0, SpeechFlagSync, 0));
    EXPECT_GE(ElapsedMs(start), 280);
    EXPECT_EQ(101, lib.GetLumeralLastError());
}

TEST(SpeechRequest, CompletionEvent) {
    Library lib;
    HostProcess host({"sync done=600"});
    lib.SetLMDllAttributeInt(1000, 300);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SpeechRequest request = WideRequest(u"notify me", SpeechFlagSync | SpeechFlagNotify);
    request.NotifyEvent = done;

    EXPECT_EQ(1, lib.LumeralSpeech(&request));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(done, 0)) << "set before the speech finished";
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 10000));
    EXPECT_EQ(1, lib.HasSyncSpeechDone());

    // Without an acknowledgement the event is set at once.
    ResetEvent(done);
    ASSERT_TRUE(host.Send("sync ack=off done=never"));
    EXPECT_EQ(0, lib.LumeralSpeech(&request));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 0));

    // Notify without Sync: the event is not the library's to touch.
    ResetEvent(done);
    request.Flags = SpeechFlagNotify;
    EXPECT_EQ(1, lib.LumeralSpeech(&request));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(done, 300));
    CloseHandle(done);
}

// The flag bits by their values, written out here rather than taken from the
// public header, which the library and the host both use: a wrong value
// there would otherwise pass, each side agreeing with the other.
TEST(SpeechRequest, FlagBitsByValue) {
    const struct {
        const char *name;
        unsigned flags;          // as the caller gives them
        bool simple;             // through LumeralSimpleSpeechW
        unsigned hostFlags;      // as the host reports them
        bool synchronous;        // the host acknowledges it and reports sync-done
        bool eventSet;           // the caller's NotifyEvent is set
    } cases[] = {
        {"none", 0x0, false, 0x0, false, false},
        {"insert pauses, tagged by the library", 0x200000, false, 0x280000, false, false},
        {"sync", 0x10000, false, 0x10000, true, false},
        {"sync and notify", 0x30000, false, 0x30000, true, true},
        {"simple, notify taken off", 0x20000, true, 0x4, false, false},
        {"simple and sync", 0x10000, true, 0x10004, true, false},
    };
    Library lib;
    HostProcess host({"sync done=100"});
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ResetEvent(done);
        if (c.simple) {
            EXPECT_EQ(1, lib.LumeralSimpleSpeechW(L"a  b", 0, (int)c.flags, 0));
        } else {
            SpeechRequest request = WideRequest(u"a  b", c.flags);
            request.NotifyEvent = done;
            EXPECT_EQ(1, lib.LumeralSpeech(&request));
        }
        EXPECT_EQ(c.hostFlags, (unsigned)JsonNumber(host.Next("speech"), "flags"));
        EXPECT_EQ(c.synchronous, !host.Next("sync-done", c.synchronous ? 10000 : 300).empty());
        EXPECT_EQ(c.eventSet, WaitForSingleObject(done, c.eventSet ? 10000 : 300) == WAIT_OBJECT_0);
    }
    CloseHandle(done);
}

namespace {

HANDLE WINAPI NoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

}  // namespace

TEST(SpeechRequest, NotifierThatCannotStartSetsTheEventAtOnce) {
    Library lib;
    HostProcess host({"sync done=never"});
    ImportHook failing(lib.module, "kernel32.dll", "CreateThread", (void *)NoThread);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SpeechRequest request = WideRequest(u"x", SpeechFlagSync | SpeechFlagNotify);
    request.NotifyEvent = done;
    EXPECT_EQ(0, lib.LumeralSpeech(&request));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 0));
    CloseHandle(done);
}

TEST(SpeechRequest, NotifierOutlivesTheUnloadOfTheLibrary) {
    HostProcess host({"sync done=1500"});
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
        Library lib;
        SpeechRequest request = WideRequest(u"unload me", SpeechFlagSync | SpeechFlagNotify);
        request.NotifyEvent = done;
        ASSERT_EQ(1, lib.LumeralSpeech(&request));
    }
    // The notifier's own reference keeps the DLL in place until it is done.
    EXPECT_TRUE(GetModuleHandleA("LMRManip.dll") != nullptr);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(done, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 10000));
    Clock::time_point start = Clock::now();
    while (GetModuleHandleA("LMRManip.dll") && ElapsedMs(start) < 5000) Sleep(10);
    EXPECT_TRUE(GetModuleHandleA("LMRManip.dll") == nullptr) << "the notifier did not let the DLL go";
    CloseHandle(done);
}

TEST(SpeechRequest, BusyLocks) {
    Library lib;
    HostProcess host;
    {
        HeldMutex other(TransactionMutexName);
        lib.SetLMDllAttributeInt(1001, 0);
        Clock::time_point start = Clock::now();
        EXPECT_EQ(0, lib.LumeralSimpleSpeechW(L"busy", 0, 0, 0));
        EXPECT_LT(ElapsedMs(start), 500);
        EXPECT_EQ(10, lib.GetLumeralLastError());
    }
    lib.SetLMDllAttributeInt(1001, 2500);
    {
        HeldMutex other(BlockMutexName);
        EXPECT_EQ(0, lib.LumeralSimpleSpeechW(L"busy", 0, 0, 0));
        EXPECT_EQ(3, lib.GetLumeralLastError());
        EXPECT_TRUE(MutexIsFree(TransactionMutexName));
    }
    EXPECT_EQ("", host.Next("speech", 200));
}

namespace {

constexpr unsigned char Paint = 0xA5;
constexpr size_t PaintedBytes = 256 * 1024;

// How deep below this function's frame `call` wrote on the stack: the span
// is painted first (downwards, as the stack grows), then the deepest byte
// that no longer holds the paint is found.
size_t __attribute__((noinline)) StackBytesUsedBy(const std::function<void()> &call) {
    // Volatile, so the painting stays a downward walk the guard page follows.
    volatile unsigned char *top = (volatile unsigned char *)((uintptr_t)__builtin_frame_address(0) - 1024);
    for (size_t i = 0; i < PaintedBytes; ++i) *(top - i) = Paint;
    call();
    size_t depth = PaintedBytes;
    while (depth > 0 && *(top - (depth - 1)) == Paint) --depth;
    return depth;
}

}  // namespace

// A client may call from a thread with a small stack: no request may need
// more than a few kilobytes of it, whatever its text.
TEST(SpeechRequest, UsesLittleOfTheCallersStack) {
    Library lib;
    HostProcess host;
    const std::string longAnsi = AnsiLetters(32001), shortAnsi = AnsiLetters(2000) + " x";
    const std::u16string wide = Letters(40000);
    const SpeechRequest requests[] = {AnsiRequest(longAnsi), AnsiRequest(shortAnsi, SpeechFlagInsertPauses),
                                      WideRequest(wide)};
    for (const SpeechRequest &request : requests) {
        size_t used = 0;
        std::thread caller([&] { used = StackBytesUsedBy([&] { EXPECT_EQ(1, lib.LumeralSpeech(&request)); }); });
        caller.join();
        EXPECT_FALSE(host.Next("speech").empty());
        EXPECT_LT(used, 32u * 1024) << "Length " << request.Length << " used " << used << " bytes of stack";
    }
}

// Requests made within one tick: each carries its own id, so that the host,
// which takes a message as the request whose RequestId is its lParam, never
// takes one request's text for another's message; and each waits for the
// one before it to be read, so every text is taken once.
TEST(SpeechRequest, BurstWithinOneTick) {
    constexpr int Burst = 20;
    Library lib;
    HostProcess host;
    FrozenTick tick(lib.module, GetTickCount());
    ASSERT_TRUE(tick.installed());
    for (int i = 0; i < Burst; ++i)
        EXPECT_EQ(1, lib.LumeralSimpleSpeechW((L"burst " + std::to_wstring(i)).c_str(), 0, 0, 0));
    std::set<long long> ids;
    std::map<std::string, int> taken;
    for (int i = 0; i < Burst; ++i) {
        std::string seen = host.Next("speech");
        ASSERT_FALSE(seen.empty()) << "the host saw " << i << " of " << Burst << " requests";
        ids.insert(JsonNumber(seen, "lparam"));
        if (JsonNumber(seen, "current") == 1) ++taken[ReportText(seen)];
    }
    EXPECT_EQ((size_t)Burst, ids.size()) << "requests of one tick shared an id";
    EXPECT_EQ((size_t)Burst, taken.size()) << "texts overwritten before the host read them";
    for (const auto &t : taken) EXPECT_EQ(1, t.second) << "'" << t.first << "' taken more than once";
}
