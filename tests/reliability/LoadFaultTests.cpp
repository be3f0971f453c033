// Every failable call of the DLL's load failed in turn: whether the load
// succeeds, whether the request block is formatted, what a letter request
// gives afterwards, and that the unload releases everything the load took.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "reliability/ImportFaults.h"
#include "support/Library.h"
#include "support/SharedObjects.h"

using namespace channel;

namespace {

constexpr int Unchanged = LMR_ERR_INVALID_ARGUMENT;
constexpr char SettingKey[] = "SOFTWARE\\Tamsoria\\Lumeral\\LMRManip";

struct LoadRun {
    bool injected, loaded, formatted;
    int result, lastError;  // of a letter request after the load
    Holdings left;          // after the unload
    bool transactionFree, blockFree;
    std::vector<int> calls;
};

// With nth 0, nothing fails: the baseline.
struct LoadExpected {
    const char *function;
    int nth;  // 0: every call
    bool loaded, formatted;
    int result, lastError;
};

// A load that fails to create an object still succeeds; the requests that
// need the object fail as they would on a time-out or without a block.
const LoadExpected Expectations[] = {
    {nullptr, 0, true, true, 1, Unchanged},
    {"RegisterWindowMessageA", 0, false, false, 0, 0},
    {"CreateMutexA", 1, true, false, 0, LMR_ERR_BLOCK_BUSY},  // BlockMutex: the block stays unformatted too
    {"CreateMutexA", 2, true, true, 0, LMR_ERR_BUSY},         // TransactionMutex
    {"CreateFileMappingA", 0, true, false, 0, LMR_ERR_NOT_INITIALISED},
    {"MapViewOfFile", 0, true, false, 0, LMR_ERR_NOT_INITIALISED},
    {"WaitForSingleObject", 0, true, false, 1, Unchanged},  // the format's lock
    {"CreateEventA", 0, true, true, 1, Unchanged},
    {"GetCPInfo", 0, true, true, 1, Unchanged},
    {"RegOpenKeyExA", 0, true, true, 1, Unchanged},
    {"RegQueryValueExA", 0, true, true, 1, Unchanged},
};

const LoadExpected *Find(const char *function, int nth) {
    for (const LoadExpected &e : Expectations)
        if ((!e.function && !function) ||
            (e.function && function && !strcmp(e.function, function) && (!e.nth || e.nth == nth)))
            return &e;
    return nullptr;
}

// A window that exists, standing in for the host's: the letter request
// goes as far as its post.
void SpeakLetter(LoadRun &run) {
    FakeHostInfo host((DWORD)(ULONG_PTR)GetDesktopWindow());
    Library lib;
    lib.GetLMDllAttributeInt(2);  // leaves the marker
    run.result = lib.LumeralSpeechUnicodeLetter(0x41, 0);
    run.lastError = lib.GetLumeralLastError();
}

LoadRun LoadOnce(const char *function, int nth) {
    LoadRun run = {};
    ResetFaultCounts();
    FailCall(function, nth);
    HMODULE module;
    {
        ExportRedirect redirect;
        module = LoadLibraryA(BinPath("LMRManip.dll").c_str());
    }
    FailCall(function, 0);
    run.injected = FailureInjected();
    run.loaded = module != nullptr;
    if (module) {
        {
            RequestBlockView block;
            run.formatted = block.ok() && block.header()->Magic == RequestBlockMagic &&
                            block.header()->DataSize == FormattedDataSize;
        }
        SpeakLetter(run);
        FreeLibrary(module);
    }
    run.transactionFree = !MutexExists(TransactionMutexName) || MutexIsFree(TransactionMutexName);
    run.blockFree = !MutexExists(BlockMutexName) || MutexIsFree(BlockMutexName);
    run.left = CurrentHoldings();
    for (const ImportEntry &e : ImportTable())
        if (e.kind == Failable) run.calls.push_back(CallsOf(e.function));
    return run;
}

bool Check(const LoadRun &run, const LoadExpected *expected) {
    EXPECT_TRUE(GetModuleHandleA("LMRManip.dll") == nullptr) << "the library stayed loaded";
    EXPECT_TRUE(run.left.handles.empty()) << run.left.handles.size() << " handles left open after unload";
    EXPECT_EQ(0, run.left.views);
    EXPECT_EQ(0, run.left.heapBlocks);
    EXPECT_EQ(0, run.left.strayCloses);
    EXPECT_TRUE(run.transactionFree && run.blockFree) << "a mutex left owned";
    EXPECT_TRUE(expected) << "no outcome listed";
    if (!expected) return false;
    EXPECT_EQ(expected->loaded, run.loaded);
    EXPECT_EQ(expected->formatted, run.formatted);
    if (run.loaded) {
        EXPECT_EQ(expected->result, run.result);
        EXPECT_EQ(expected->lastError, run.lastError);
    }
    return !testing::Test::HasFailure();
}

// The setting's key and value exist, so that its reading is a failure point.
class SettingPresent {
public:
    SettingPresent() {
        DWORD delay = 10;
        RegCreateKeyExA(HKEY_CURRENT_USER, SettingKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key_, "PostStopSpeech", 0, REG_DWORD, (BYTE *)&delay, 4));
    }
    ~SettingPresent() {
        RegDeleteValueA(key_, "PostStopSpeech");
        RegCloseKey(key_);
        RegDeleteKeyA(HKEY_CURRENT_USER, SettingKey);
    }

private:
    HKEY key_ = nullptr;
};

}  // namespace

// No host runs, so this load creates and formats the request block.
TEST(FaultInjection, EveryFailurePointOfTheLoad) {
    SettingPresent setting;
    LoadRun baseline = LoadOnce(nullptr, 0);
    ASSERT_TRUE(Check(baseline, Find(nullptr, 0))) << "without any fault";
    int injected = 0, held = 0, column = 0;
    for (const ImportEntry &e : ImportTable()) {
        if (e.kind != Failable) continue;
        int calls = baseline.calls[column++];
        for (int nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(testing::Message() << e.function << " call " << nth << " of " << calls);
            LoadRun run = LoadOnce(e.function, nth);
            if (!run.injected) continue;
            ++injected;
            if (Check(run, Find(e.function, nth))) ++held;
        }
    }
    std::printf("load fault injection: %d failure points injected, %d held\n", injected, held);
    EXPECT_GE(injected, 12);
    EXPECT_EQ(injected, held);
}
