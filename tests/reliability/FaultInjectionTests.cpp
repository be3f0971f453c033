// Every failable import of the DLL failed in turn, call by call, under every
// export: the result and LastError of each failure, and that the DLL keeps
// nothing it should not (mutexes, handles, views, heap, module references).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "reliability/ImportFaults.h"
#include "reliability/Requests.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/ReportedVersion.h"
#include "support/SharedObjects.h"

using namespace channel;

namespace {

constexpr int Unchanged = LMR_ERR_INVALID_ARGUMENT;  // the marker left before each call

struct Outcome {
    int result;
    int lastError;
};

bool operator==(const Outcome &a, const Outcome &b) { return a.result == b.result && a.lastError == b.lastError; }

std::ostream &operator<<(std::ostream &out, const Outcome &o) {
    return out << "{" << o.result << ", " << o.lastError << "}";
}

HANDLE g_Notify;
wchar_t g_Wide[16];
char g_Ansi[16];
const std::string LongAnsi(3000, 'a');
const std::wstring LongWide(33000, L'a');

struct Scenario {
    const char *name;
    std::function<int(Library &)> run;
    bool notifies;  // starts the completion notifier when all goes well
    bool hostKnown = false;  // the host was found by an earlier call of this load
};

const unsigned SyncNotifyPauses = SpeechFlagSync | SpeechFlagNotify | SpeechFlagInsertPauses;

const Scenario Scenarios[] = {
    {"IsLumeralAlive", [](Library &l) { return l.IsLumeralAlive(); }, false},
    {"IsLumeralAlive(host known)", [](Library &l) { return l.IsLumeralAlive(); }, false, true},
    {"GetLumeralAttribute(host known)", [](Library &l) { return l.GetLumeralAttribute(7); }, false, true},
    {"GetLumeralAttribute", [](Library &l) { return l.GetLumeralAttribute(7); }, false},
    {"IsLumeralVoiceStopped", [](Library &l) { int s; return l.IsLumeralVoiceStopped(&s); }, false},
    {"GetLumeralStatus(1)", [](Library &l) { return l.GetLumeralStatus(1, 0); }, false},
    {"GetLumeralStatus(5)", [](Library &l) { return l.GetLumeralStatus(5, 0); }, false},
    {"SetLumeralStatus", [](Library &l) { return l.SetLumeralStatus(5, 1, 2); }, false},
    {"GetLumeralShortcutKey", [](Library &l) { unsigned short m, k; return l.GetLumeralShortcutKey(700, &m, &k, 0); },
     false},
    {"LumeralSpeechAnsiLetter", [](Library &l) { return l.LumeralSpeechAnsiLetter("A", 0); }, false},
    {"LumeralSpeechUnicodeLetter", [](Library &l) { return l.LumeralSpeechUnicodeLetter(0x41, 0); }, false},
    {"GetLumeralAnsiLetterReading", [](Library &l) { return l.GetLumeralAnsiLetterReading("A", 0, g_Ansi, 16); },
     false},
    {"GetLumeralUnicodeLetterReading",
     [](Library &l) { return l.GetLumeralUnicodeLetterReading(0x41, 0, g_Wide, 16); }, false},
    {"RegisterEventMessage", [](Library &l) { return l.RegisterEventMessage(1, 2); }, false},
    {"UnregisterEventMessage", [](Library &l) { return l.UnregisterEventMessage(1, 2); }, false},
    {"StopLumeralSpeech", [](Library &l) { l.StopLumeralSpeech(0); return 0; }, false},
    {"LumeralSpeech(sync, notify, pauses)",
     [](Library &l) { return Speak(l, L"a  b", false, 4, SyncNotifyPauses, g_Notify); }, true},
    {"LumeralSpeech(long ANSI)",
     [](Library &l) { return Speak(l, LongAnsi.c_str(), true, LongAnsi.size(), SpeechFlagInsertPauses); }, false},
    {"LumeralSpeech(long UTF-16)", [](Library &l) { return Speak(l, LongWide.c_str(), false, LongWide.size(), 0); },
     false},
    {"HasSyncSpeechDone", [](Library &l) { return l.HasSyncSpeechDone(); }, false},
    {"IsLumeralSpeakingNow", [](Library &l) { return l.IsLumeralSpeakingNow(); }, false},
    {"LumeralSimpleSpeechW", [](Library &l) { return l.LumeralSimpleSpeechW(L"a b", 0, 0, 0); }, false},
    {"LumeralSimpleSpeechA", [](Library &l) { return l.LumeralSimpleSpeechA("a b", 0, 0, 0); }, false},
    {"LumeralCommand", [](Library &l) { l.LumeralCommand(1, 2); return 0; }, false},
    {"GetLumeralLastError", [](Library &l) { return l.GetLumeralLastError(); }, false},
    {"GetLMDllAttributeInt", [](Library &l) { return l.GetLMDllAttributeInt(1001); }, false},
    {"SetLMDllAttributeInt", [](Library &l) { l.SetLMDllAttributeInt(10, 20); return 0; }, false},
};

// What each injected failure must give; nth 0 stands for every call of it.
struct Expected {
    const char *scenario;
    const char *function;
    int nth;
    Outcome outcome;
};

const Expected Outcomes[] = {
#include "reliability/FaultOutcomes.inc"
};

bool Lists(const Expected &e, const std::string &scenario, const std::string &function, int nth) {
    return scenario == e.scenario && function == e.function && (e.nth == 0 || e.nth == nth);
}

// Some points have two sound outcomes, depending on how far the host got.
enum Verdict { NotListed, Differs, Matches };

Verdict Judge(const std::string &scenario, const std::string &function, int nth, const Outcome &observed) {
    Verdict verdict = NotListed;
    for (const Expected &e : Outcomes) {
        if (!Lists(e, scenario, function, nth)) continue;
        if (e.outcome == observed) return Matches;
        verdict = Differs;
    }
    return verdict;
}

struct CallRun {
    Outcome outcome;
    bool injected;
    Holdings left;
    bool transactionFree, blockFree, unloaded;
    std::vector<int> calls;  // per failable import, in table order
};

bool LibraryUnloaded() { return GetModuleHandleA("LMRManip.dll") == nullptr; }

// One call in a fresh load of the library, with call `nth` of `function`
// failing (none when nth is 0).
CallRun RunOnce(const Scenario &s, const char *function, int nth) {
    CallRun run = {};
    {
        Library lib;
        ImportFaults faults(lib.module);
        ResetEvent(g_Notify);
        if (s.hostKnown) lib.IsLumeralAlive();
        lib.GetLMDllAttributeInt(2);  // leaves the marker
        ResetFaultCounts();
        FailCall(function, nth);
        run.outcome.result = s.run(lib);
        run.outcome.lastError = lib.GetLumeralLastError();
        // Once the request is placed (LastError untouched) the client's event
        // is set, by the notifier or at once; the notifier gives its module
        // reference back as it exits. The fault stays armed for it.
        if (s.notifies && run.outcome.lastError == Unchanged) {
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_Notify, 5000)) << "the client's event was not set";
            Within(5000, [] { return CurrentHoldings().moduleReferences == 0; });
        }
        FailCall(function, 0);
        run.injected = FailureInjected();
        run.left = CurrentHoldings();
        run.transactionFree = MutexComesFree(TransactionMutexName);
        run.blockFree = MutexComesFree(BlockMutexName);
        for (const ImportEntry &e : ImportTable())
            if (e.kind == Failable) run.calls.push_back(CallsOf(e.function));
    }
    run.unloaded = Within(5000, LibraryUnloaded);
    return run;
}

// The invariants of every call, failed or not. Returns true when they held.
bool CheckHoldings(const CallRun &run) {
    const Holdings &h = run.left;
    bool handlesClosed = h.handles.empty() || h.keyTableKept;
    EXPECT_TRUE(handlesClosed) << h.handles.size() << " handles left open";
    EXPECT_EQ(0, h.views) << "views left mapped";
    EXPECT_EQ(0, h.heapBlocks) << "heap blocks not freed";
    EXPECT_EQ(0, h.moduleReferences) << "module references not given back";
    EXPECT_EQ(0, h.strayCloses) << "handles closed that the call did not open";
    EXPECT_TRUE(run.transactionFree) << "TransactionMutex left owned";
    EXPECT_TRUE(run.blockFree) << "BlockMutex left owned";
    EXPECT_TRUE(run.unloaded) << "the library stayed loaded";
    return handlesClosed && !h.views && !h.heapBlocks && !h.moduleReferences && !h.strayCloses &&
           run.transactionFree && run.blockFree && run.unloaded;
}

}  // namespace

TEST(FaultInjection, EveryImportIsClassified) {
    Library lib;
    ASSERT_TRUE(lib.module);
    std::vector<std::string> imports = ModuleImports(lib.module);
    EXPECT_GT(imports.size(), 20u);
    for (const std::string &import : imports) {
        size_t bang = import.find('!');
        EXPECT_TRUE(Classify(import.substr(0, bang), import.substr(bang + 1)))
            << import << " is imported but the fault table does not say how to treat it";
    }
    // Each entry of the table is one the DLL still imports; the C runtime's
    // start-up entries only where it links one (MinGW's, which imports
    // msvcrt.dll; the MSVC-style build links none). The case of a DLL's
    // name is the import library's (MinGW's KERNEL32.dll, kernel32.dll in
    // the MSVC-style build's own).
    bool withRuntime = std::any_of(imports.begin(), imports.end(), [](const std::string &import) {
        return lstrcmpiA(import.substr(0, import.find('!')).c_str(), "msvcrt.dll") == 0;
    });
    for (const ImportEntry &e : ImportTable()) {
        if (e.kind == Runtime && !withRuntime) continue;
        auto imported = [&e](const std::string &import) {
            size_t bang = import.find('!');
            return lstrcmpiA(import.substr(0, bang).c_str(), e.dll) == 0 && import.substr(bang + 1) == e.function;
        };
        EXPECT_TRUE(std::any_of(imports.begin(), imports.end(), imported))
            << e.function << " is in the table but not imported";
    }
}

TEST(FaultInjection, EveryFailurePointOfEveryExport) {
    HostProcess host({"reply attribute 7 words=42", "keytable version 2", "key 0 65 700", "speaking 1", "sync done=0"});
    g_Notify = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    int injected = 0, held = 0;
    std::set<std::string> reached;
    for (const Scenario &s : Scenarios) {
        SCOPED_TRACE(s.name);
        CallRun baseline = RunOnce(s, nullptr, 0);
        ASSERT_TRUE(CheckHoldings(baseline)) << "without any fault";
        int column = 0;
        for (const ImportEntry &e : ImportTable()) {
            if (e.kind != Failable) continue;
            int calls = baseline.calls[column++];
            for (int nth = 1; nth <= calls; ++nth) {
                SCOPED_TRACE(testing::Message() << e.function << " call " << nth << " of " << calls);
                CallRun run = RunOnce(s, e.function, nth);
                if (!run.injected) continue;
                ++injected;
                reached.insert(e.function);
                bool ok = CheckHoldings(run);
                Verdict verdict = Judge(s.name, e.function, nth, run.outcome);
                EXPECT_NE(NotListed, verdict) << "no outcome listed; observed " << run.outcome;
                EXPECT_NE(Differs, verdict) << "observed " << run.outcome;
                if (ok && verdict == Matches) ++held;
            }
        }
    }
    CloseHandle(g_Notify);
    std::printf("fault injection: %d failure points injected, %d held\n", injected, held);
    std::printf("failable imports no export reaches:");
    for (const ImportEntry &e : ImportTable())
        if (e.kind == Failable && !reached.count(e.function)) std::printf(" %s", e.function);
    std::printf("\n");
    EXPECT_GT(injected, 0);
    EXPECT_EQ(injected, held);
}

// Systems before NT 5 take the code page from the thread locale on every
// ANSI call, a failure point the run above does not reach: the same test,
// in a child that Wine tells it runs on such a system.
TEST(FaultInjection, EveryFailurePointOnAnOlderSystem) {
    std::string output;
    int code;
    {
        ReportedVersion version("reliability_tests.exe", "win98");
        code = RunChildForOutput("\"" + BinPath("reliability_tests.exe") +
                                     "\" --gtest_filter=FaultInjection.EveryFailurePointOfEveryExport",
                                 output, 300000);
    }
    EXPECT_EQ(0, code) << output;
    size_t figures = output.find("fault injection:");
    ASSERT_NE(std::string::npos, figures) << output;
    std::printf("on an older system, %s", output.substr(figures, output.find('\n', figures) + 1 - figures).c_str());
    size_t unreached = output.find("failable imports no export reaches:");
    ASSERT_NE(std::string::npos, unreached);
    EXPECT_EQ(std::string::npos, output.find("GetLocaleInfoA", unreached)) << output;
}
