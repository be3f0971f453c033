// Many clients at once: 8 processes, 8 threads of one process, or processes
// of several threads each, run a mixed stream of every kind of call against
// one stand-in host for a bounded time. The host echoes enough of each
// request (the exchange's value, the reading's character, a key per client)
// for every client to tell that the answer it read is the answer to its own
// request, and every speech and letter request carries a key of its own, so
// that what the host took is reconciled with what the clients sent. Fails on
// a wrong answer, a failure code the library does not document, a call that
// overran its longest documented block, a client that did not finish (a
// deadlock) or one that crashed, a request taken twice, neither taken nor
// reported lost, or lost more than rarely; other outcomes are counted by
// LastError code and printed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "load/Reconcile.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/TestMain.h"
#include "support/Timing.h"

namespace {

const char StartEventName[] = "LMRManipLoadStart";
constexpr int Clients = 8;
constexpr DWORD RunMs = 10000;

// The library's defaults; the bounds below are built from them.
constexpr long long LockTimeout = 2500, ReplyTimeout = 3500, PostStopDelay = 10;
// Room for a process that the scheduler left waiting among 9 busy ones.
constexpr long long SchedulingMargin = 500;
constexpr long long LongestBound = 3 * LockTimeout + ReplyTimeout;

// Marks LastError so that a failure which leaves it unchanged shows as
// such: no call of the stream legitimately fails with this code.
constexpr int Marker = LMR_ERR_INVALID_ARGUMENT;

enum Kind {
    Speech, SyncSpeech, LetterSpeech, UnicodeReading, AnsiReading, Exchange, Stop, KeyLookup,
    NotifiedSpeech, HeapSpeech, HostQueries, Attributes, SpeechBurst, StatusChange, KindCount
};

const char *const KindNames[KindCount] = {
    "speech",      "sync speech",     "letter speech", "unicode reading", "ansi reading", "exchange", "stop",
    "key lookup",  "notified speech", "heap speech",   "host queries",    "attributes",   "speech burst",
    "status change"};

// Asynchronous speech requests made back to back in one speech burst.
constexpr int BurstLength = 4;
// The host's answer to every status change.
constexpr int StatusChangeAnswer = 77;

// How long a client waits, after its stream, for the events of its notified
// speech. The library sets one when the host has next finished a synchronous
// speech; a request that the host found already overwritten in the block it
// never finishes, so the client then asks for one more.
constexpr DWORD NotifySettleMs = 500;
constexpr int NotifySettleTries = 10;
constexpr DWORD NotifySettleBound = NotifySettleTries * (NotifySettleMs + (DWORD)(LockTimeout + 30 + ReplyTimeout));

// The longest each call may block, by kind.
const long long Bounds[KindCount] = {
    LockTimeout + 30,                       // speech
    LockTimeout + 30 + ReplyTimeout,        // sync speech
    LockTimeout + 30,                       // letter speech
    LockTimeout + 30 + ReplyTimeout + 30,   // unicode reading
    LockTimeout + 30 + ReplyTimeout + 30,   // ansi reading
    LongestBound,                           // exchange
    5 + PostStopDelay,                      // stop
    0,                                      // key lookup: no waits at all
    LockTimeout + 30 + ReplyTimeout,        // notified speech
    2 * (LockTimeout + 30),                 // heap speech: two requests
    LongestBound + ReplyTimeout,            // host queries: an exchange and the speaking query
    0,                                      // attributes
    BurstLength * (LockTimeout + 30 + ReplyTimeout),  // speech burst: its requests, synchronous or not
    LongestBound,                           // status change
};

// What one call came to.
enum class Outcome { Ok, Failed, Wrong };

struct Tally {
    int calls = 0, wrong = 0, overran = 0;
    long long longest = 0;  // ms
    long long stack = 0;    // bytes, the deepest a call reached (small-stack threads only)
    std::map<int, int> codes;  // failed calls by LastError (Marker: left unchanged)
    std::string firstProblem;
};

// How the stream's speech goes: as the kinds say, or every speech request
// synchronous (to set beside the asynchronous load what the host takes of
// it); letters have no synchronous form.
enum class SpeechMode { AsKinds, AllSynchronous };

struct Client {
    Library &lib;
    int index;
    unsigned sequence;
    std::vector<HANDLE> notifyEvents;  // of accepted notified speech, until they are set
    SpeechMode mode;
    unsigned requests;   // speech and letter requests made, each a key of its own
    std::string ledger;  // their LedgerLines
};

int SpeechFlags(const Client &c, int flags) {
    return c.mode == SpeechMode::AllSynchronous ? flags | SpeechFlagSync : flags;
}

// A new text "TAG REST" for client c's next speech request.
std::string NextText(Client &c, const std::string &rest) { return RequestTag(c.index, c.requests++) + " " + rest; }

std::wstring Wide(const std::string &text) { return std::wstring(text.begin(), text.end()); }

// Notes a request in the ledger and gives its outcome.
Outcome Account(Client &c, const std::string &key, int result) {
    c.ledger += LedgerLine(key, result == 1);
    return result == 1 ? Outcome::Ok : Outcome::Failed;
}

Outcome SpeakW(Client &c, const std::string &rest, int flags) {
    std::string text = NextText(c, rest);
    return Account(c, text.substr(0, text.find(' ')),
                   c.lib.LumeralSimpleSpeechW(Wide(text).c_str(), c.index, SpeechFlags(c, flags), 0));
}

// The outcome of a burst is its first failure, if any.
Outcome SpeakBurst(Client &c) {
    Outcome outcome = Outcome::Ok;
    for (int i = 0; i < BurstLength; ++i)
        if (SpeakW(c, "burst", 0) == Outcome::Failed) outcome = Outcome::Failed;
    return outcome;
}

Outcome SpeakLetter(Client &c) {
    unsigned value = LetterValue(c.index, c.requests++);
    return Account(c, LetterKey(value), c.lib.LumeralSpeechUnicodeLetter('a' + c.index, (int)value));
}

// The host's script answers every status change with StatusChangeAnswer.
Outcome ChangeStatus(Client &c) {
    int answer = c.lib.SetLumeralStatus(3, c.index, (int)c.sequence);
    if (answer == -1) return Outcome::Failed;
    return answer == StatusChangeAnswer ? Outcome::Ok : Outcome::Wrong;
}

// Each client's values differ from every other client's, so an answer meant
// for another client never passes for this one's.
Outcome CheckExchange(Client &c) {
    int value = (c.index + 1) << 20 | (c.sequence & 0xFFFFF);
    int answer = c.lib.GetLumeralStatus(2, value);
    if (answer == -1) return Outcome::Failed;
    return answer == value ? Outcome::Ok : Outcome::Wrong;
}

// With no reading rule the host reads a character as itself.
Outcome CheckUnicodeReading(Client &c) {
    wchar_t character = (wchar_t)(0x4E00 + c.index * 0x100 + (c.sequence & 0xFF));
    wchar_t buffer[8] = {0xFFFF};
    if (!c.lib.GetLumeralUnicodeLetterReading(character, (int)c.sequence, buffer, 8)) return Outcome::Failed;
    return buffer[0] == character && buffer[1] == 0 ? Outcome::Ok : Outcome::Wrong;
}

Outcome CheckAnsiReading(Client &c) {
    char text[2] = {(char)('A' + c.index), 0};
    char buffer[8] = {'?'};
    if (!c.lib.GetLumeralAnsiLetterReading(text, (int)c.sequence, buffer, 8)) return Outcome::Failed;
    return buffer[0] == text[0] && buffer[1] == 0 ? Outcome::Ok : Outcome::Wrong;
}

// The host's table gives client i key 65 + i at position 0 for command 700 + i.
Outcome CheckKeyLookup(Client &c) {
    unsigned short modifier = 0xFFFF, key = 0xFFFF;
    int count = c.lib.GetLumeralShortcutKey(700 + c.index, &modifier, &key, 0);
    return count == 1 && modifier == 0 && key == 65 + c.index ? Outcome::Ok : Outcome::Wrong;
}

// Synchronous speech whose end the library reports on the client's event,
// through the thread it starts for that; the event is waited for after the
// stream (SettleNotifyEvents).
Outcome SpeakNotified(Client &c) {
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SpeechRequest request = {};
    request.Version = 1;
    request.SpeechParam1 = c.index;
    request.Flags = SpeechFlagSync | SpeechFlagNotify;
    request.NotifyEvent = done;
    std::string text = NextText(c, "notified");
    std::wstring wide = Wide(text);
    request.Length = (unsigned)wide.size();
    request.Text = wide.c_str();
    if (Account(c, text.substr(0, text.find(' ')), c.lib.LumeralSpeech(&request)) == Outcome::Ok) {
        c.notifyEvents.push_back(done);
        return Outcome::Ok;
    }
    // The library keeps the event only when the call succeeds.
    CloseHandle(done);
    return Outcome::Failed;
}

// Waits for the events of the client's notified speech, with synchronous
// speech that the host finishes in between: the events still unset at the
// end count as wrong answers of that kind (and are left open, as the library
// may still set them).
void SettleNotifyEvents(Client &c, Tally &tally) {
    for (int tries = 0; tries < NotifySettleTries && !c.notifyEvents.empty(); ++tries) {
        if (tries) SpeakW(c, "settle", SpeechFlagSync);
        std::vector<HANDLE> unset;
        DWORD begin = GetTickCount();
        for (HANDLE event : c.notifyEvents) {
            DWORD waited = GetTickCount() - begin;
            DWORD left = waited < NotifySettleMs ? NotifySettleMs - waited : 0;
            if (WaitForSingleObject(event, left) == WAIT_OBJECT_0)
                CloseHandle(event);
            else
                unset.push_back(event);
        }
        c.notifyEvents.swap(unset);
    }
    if (c.notifyEvents.empty()) return;
    tally.wrong += (int)c.notifyEvents.size();
    if (tally.firstProblem.empty())
        tally.firstProblem = std::to_string(c.notifyEvents.size()) + " completion events never set";
}

// The paths that take heap memory and the larger frames: an ANSI text past
// the stack copy, and pause insertion.
Outcome SpeakFromHeap(Client &c) {
    static const std::string longText = [] {
        std::string text(3000, ' ');
        for (size_t i = 0; i < text.size(); ++i) text[i] = (char)('a' + i % 26);
        return text;
    }();
    std::string text = NextText(c, longText);
    SpeechRequest request = {};
    request.Version = 1;
    request.SpeechParam1 = c.index;
    request.Flags = (unsigned)SpeechFlags(c, 0);
    request.IsAnsi = 1;
    request.Length = (unsigned)text.size();
    request.Text = text.c_str();
    if (Account(c, text.substr(0, text.find(' ')), c.lib.LumeralSpeech(&request)) == Outcome::Failed)
        return Outcome::Failed;
    // Pause insertion turns the blank after the tag into a pause tag.
    return SpeakW(c, "a   pause", SpeechFlagInsertPauses);
}

// The queries and subscriptions: the host's script answers the voice query
// with 3 and 4.
Outcome AskHost(Client &c) {
    int second = -1;
    int stopped = c.lib.IsLumeralVoiceStopped(&second);
    c.lib.IsLumeralSpeakingNow();
    c.lib.HasSyncSpeechDone();
    if (!c.lib.RegisterEventMessage(c.index, 1) || !c.lib.UnregisterEventMessage(c.index, 1) ||
        !c.lib.IsLumeralAlive() || c.lib.GetLumeralStatus(1, 0) != 1)
        return Outcome::Wrong;
    if (stopped == -1) return Outcome::Failed;
    return stopped == 3 && second == 4 ? Outcome::Ok : Outcome::Wrong;
}

// The settings are written with the values they already have, so that every
// other call keeps its documented bounds.
Outcome UseAttributes(Client &c) {
    c.lib.SetLMDllAttributeInt(LMR_ATTR_PAUSE_UNIT, 20);
    c.lib.SetLMDllAttributeInt(LMR_ATTR_LOCK_TIMEOUT, (int)LockTimeout);
    bool kept = c.lib.GetLMDllAttributeInt(LMR_ATTR_PAUSE_UNIT) == 20 &&
                c.lib.GetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT) == ReplyTimeout &&
                c.lib.GetLMDllAttributeInt(LMR_ATTR_LOCK_TIMEOUT) == LockTimeout &&
                c.lib.GetLMDllAttributeInt(LMR_ATTR_FIXED) == 5;
    return kept ? Outcome::Ok : Outcome::Wrong;
}

Outcome Call(Client &c, Kind kind) {
    switch (kind) {
        case Speech: return SpeakW(c, "load", 0);
        case SyncSpeech: {
            std::string text = NextText(c, "load");
            return Account(c, text.substr(0, text.find(' ')),
                           c.lib.LumeralSimpleSpeechA(text.c_str(), c.index, SpeechFlagSync, 0));
        }
        case LetterSpeech: return SpeakLetter(c);
        case UnicodeReading: return CheckUnicodeReading(c);
        case AnsiReading: return CheckAnsiReading(c);
        case Exchange: return CheckExchange(c);
        case Stop: c.lib.StopLumeralSpeech(c.index); return Outcome::Ok;  // its failure shows in LastError
        case KeyLookup: return CheckKeyLookup(c);
        case NotifiedSpeech: return SpeakNotified(c);
        case HeapSpeech: return SpeakFromHeap(c);
        case HostQueries: return AskHost(c);
        case Attributes: return UseAttributes(c);
        case SpeechBurst: return SpeakBurst(c);
        case StatusChange: return ChangeStatus(c);
        case KindCount: break;
    }
    return Outcome::Wrong;
}

// With every speech request synchronous, a speech call also waits for its
// acknowledgement.
long long BoundOf(Kind kind, SpeechMode mode) {
    if (mode != SpeechMode::AllSynchronous) return Bounds[kind];
    if (kind == Speech) return Bounds[kind] + ReplyTimeout;
    if (kind == HeapSpeech) return Bounds[kind] + 2 * ReplyTimeout;
    return Bounds[kind];
}

bool IsDocumentedCode(int code) {
    switch (code) {
        case LMR_ERR_HOST_NOT_FOUND: case LMR_ERR_NOT_INITIALISED: case LMR_ERR_BLOCK_BUSY: case LMR_ERR_NO_REPLY:
        case LMR_ERR_REPLY_ERROR: case LMR_ERR_REPLY_ERROR_MARKED: case LMR_ERR_BUSY: case LMR_ERR_READING_FAILED:
        case LMR_ERR_BAD_REQUEST_VERSION: case LMR_ERR_INVALID_ARGUMENT: return true;
        default: return false;
    }
}

// In a process of several client threads LastError may hold another
// thread's code; it must still be one the library documents.
void Record(Tally &tally, Client &c, Kind kind, Outcome outcome, long long ms) {
    ++tally.calls;
    int code = c.lib.GetLumeralLastError();
    if (outcome == Outcome::Failed || code != Marker) ++tally.codes[code];
    bool overran = ms > BoundOf(kind, c.mode) + SchedulingMargin;
    if (ms > tally.longest) tally.longest = ms;
    if (outcome == Outcome::Failed && !IsDocumentedCode(code)) outcome = Outcome::Wrong;
    if (outcome == Outcome::Wrong) ++tally.wrong;
    if (overran) ++tally.overran;
    if ((outcome == Outcome::Wrong || overran) && tally.firstProblem.empty())
        tally.firstProblem = overran ? "took " + std::to_string(ms) + " ms"
                                     : "wrong answer, last error " + std::to_string(code);
}

// The stack below the caller's frame, painted before a call and scanned
// after it, gives the deepest the call reached, system code included.
constexpr DWORD StackPaint = 0x5AC4C0DE;
// Left alone at the bottom: the guard page and the system's overflow room.
constexpr size_t StackReserveLeft = 16 * 1024;
// The smallest stack Windows gives a thread (its reservation granularity).
// Wine gives every thread at least 1 MiB, so a thread asking for this one
// cannot show an overflow there; each call's use is measured instead and
// held to half of it, room for the client's own frames around the call.
constexpr SIZE_T SmallStack = 64 * 1024;
constexpr long long StackBudget = SmallStack / 2;

struct StackWatch {
    const BYTE *origin = nullptr;      // the frame the calls are made from
    volatile DWORD *bottom = nullptr;  // lowest painted word
    volatile DWORD *top = nullptr;     // one past the highest
};

// Paints from just below this function's own frame down to the bottom, page
// after page downwards, so that a stack which grows on demand commits each
// page through its guard page in turn.
__attribute__((noinline)) void PaintStack(const void *origin, StackWatch &watch) {
    MEMORY_BASIC_INFORMATION region = {};
    VirtualQuery(__builtin_frame_address(0), &region, sizeof region);
    watch.origin = (const BYTE *)origin;
    watch.top = (volatile DWORD *)(((UINT_PTR)__builtin_frame_address(0) - 64) & ~(UINT_PTR)3);
    BYTE *lowest = (BYTE *)region.AllocationBase + StackReserveLeft;
    BYTE *window = (BYTE *)watch.top - SmallStack;
    watch.bottom = (volatile DWORD *)(window > lowest ? window : lowest);
    for (volatile DWORD *p = watch.top; p-- > watch.bottom;) *p = StackPaint;
}

// Bytes of stack below the calling frame that the call used.
long long StackUsed(const StackWatch &watch) {
    volatile DWORD *p = watch.bottom;
    while (p < watch.top && *p == StackPaint) ++p;
    return (long long)(watch.origin - (const BYTE *)p);
}

// Runs the stream for `duration` ms; with `watchStack`, each call's stack use
// is measured too.
void RunStream(Client &c, DWORD duration, bool withSync, bool watchStack, Tally tallies[KindCount]) {
    for (DWORD begin = GetTickCount(); GetTickCount() - begin < duration; ++c.sequence) {
        // Clients start at different kinds so that every mix meets.
        Kind kind = (Kind)((c.sequence + c.index) % KindCount);
        if ((kind == SyncSpeech || kind == NotifiedSpeech) && !withSync) continue;
        c.lib.GetLMDllAttributeInt(2);  // an undefined id: sets the marker
        StackWatch watch;
        if (watchStack) PaintStack(__builtin_frame_address(0), watch);
        Clock::time_point t0 = Clock::now();
        Outcome outcome = Call(c, kind);
        long long ms = ElapsedMs(t0);
        if (watchStack && StackUsed(watch) > tallies[kind].stack) tallies[kind].stack = StackUsed(watch);
        Record(tallies[kind], c, kind, outcome, ms);
    }
    SettleNotifyEvents(c, tallies[NotifiedSpeech]);
}

// A line per kind, "KIND calls wrong overran longest stack code:count... | first problem".
void PrintReport(const Tally tallies[KindCount]) {
    for (int k = 0; k < KindCount; ++k) {
        const Tally &t = tallies[k];
        std::printf("%d %d %d %d %lld %lld", k, t.calls, t.wrong, t.overran, t.longest, t.stack);
        for (const auto &code : t.codes) std::printf(" %d:%d", code.first, code.second);
        std::printf(" | %s\n", t.firstProblem.c_str());
    }
    std::fflush(stdout);
}

void Merge(Tally &total, const Tally &t) {
    total.calls += t.calls;
    total.wrong += t.wrong;
    total.overran += t.overran;
    if (t.longest > total.longest) total.longest = t.longest;
    if (t.stack > total.stack) total.stack = t.stack;
    for (const auto &code : t.codes) total.codes[code.first] += code.second;
    if (total.firstProblem.empty()) total.firstProblem = t.firstProblem;
}

// The threads of a client process, as an application that calls the
// library from several threads at once; every other one asks for the
// smallest stack and measures what each call uses of it.
constexpr int MaxThreads = 8;

struct ClientThread {
    Library *lib;
    HANDLE start;
    int index;
    DWORD duration;
    bool withSync;
    SpeechMode mode;
    bool small;
    Tally tallies[KindCount];
    std::string ledger;
};

DWORD WINAPI RunClientThread(void *argument) {
    ClientThread &t = *(ClientThread *)argument;
    if (WaitForSingleObject(t.start, 30000) != WAIT_OBJECT_0) return 2;
    Client c = {*t.lib, t.index, 0, {}, t.mode, 0, ""};
    RunStream(c, t.duration, t.withSync, t.small, t.tallies);
    t.ledger.swap(c.ledger);
    return 0;
}

// One client process: FIRST THREADS DURATION WITH_SYNC ALL_SYNCHRONOUS. Its
// threads have the indexes from FIRST on and start together on the round's
// event. It prints their tallies as one client's, then their ledger; exit
// code 3 when a thread did not finish within the longest block after its
// time (a deadlock).
int RunClient(int argc, char **argv) {
    if (argc != 5) return 2;
    int first = std::atoi(argv[0]), count = std::atoi(argv[1]);
    DWORD duration = (DWORD)std::atoi(argv[2]);
    bool withSync = std::atoi(argv[3]) != 0;
    SpeechMode mode = std::atoi(argv[4]) ? SpeechMode::AllSynchronous : SpeechMode::AsKinds;
    if (count < 1 || count > MaxThreads) return 2;
    Library lib;
    HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, StartEventName);
    if (!start) return 2;
    std::vector<ClientThread> threads(count);
    HANDLE handles[MaxThreads];
    for (int i = 0; i < count; ++i) {
        ClientThread &t = threads[i];
        t.lib = &lib;
        t.start = start;
        t.index = first + i;
        t.duration = duration;
        t.withSync = withSync;
        t.mode = mode;
        t.small = i % 2 == 1;
        handles[i] = CreateThread(nullptr, t.small ? SmallStack : 0, RunClientThread, &t,
                                  t.small ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0, nullptr);
        if (!handles[i]) return 2;
    }
    DWORD limit = 30000 + duration + (DWORD)(LongestBound + SchedulingMargin) + NotifySettleBound;
    if (WaitForMultipleObjects((DWORD)count, handles, TRUE, limit) != WAIT_OBJECT_0) {
        std::printf("deadlock\n");
        std::fflush(stdout);
        ExitProcess(3);
    }
    Tally totals[KindCount];
    std::string ledger;
    for (const ClientThread &t : threads) {
        for (int k = 0; k < KindCount; ++k) Merge(totals[k], t.tallies[k]);
        ledger += t.ledger;
    }
    PrintReport(totals);
    std::fwrite(ledger.data(), 1, ledger.size(), stdout);
    std::fflush(stdout);
    return 0;
}

const ChildMode Modes[] = {{"client", RunClient}};

// Client indexes of a round run from 0 to below this.
constexpr int MaxIndexes = 9;

std::vector<std::string> HostScript() {
    std::vector<std::string> lines = {"reply get-status * echo", "reply voice-stopped * words=3,4",
                                      "reply set-status * words=" + std::to_string(StatusChangeAnswer),
                                      "sync ack=on done=20", "keytable version 2"};
    for (int i = 0; i < MaxIndexes; ++i)
        lines.push_back("key 0 " + std::to_string(65 + i) + " " + std::to_string(700 + i));
    return lines;
}

// Adds one line of a client's report to the totals; false when it is not one.
bool AddReportLine(const std::string &line, Tally totals[KindCount]) {
    std::istringstream in(line.substr(0, line.find('|')));
    int kind;
    Tally t;
    if (!(in >> kind >> t.calls >> t.wrong >> t.overran >> t.longest >> t.stack) || kind < 0 || kind >= KindCount)
        return false;
    for (std::string item; in >> item;)
        t.codes[std::atoi(item.c_str())] += std::atoi(item.c_str() + item.find(':') + 1);
    size_t bar = line.find("| ");
    if (bar != std::string::npos) t.firstProblem = line.substr(bar + 2);
    Merge(totals[kind], t);
    return true;
}

// False when the client's report is incomplete.
bool AddReport(const std::string &output, Tally totals[KindCount], Ledger &ledger) {
    std::istringstream in(output);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (AddLedgerLine(line, ledger)) continue;
        if (!AddReportLine(line, totals)) return false;
        ++lines;
    }
    return lines == KindCount;
}

std::string Codes(const Tally &t) {
    std::string text;
    for (const auto &code : t.codes)
        text += " " + std::to_string(code.first) + (code.first == Marker ? "(unchanged)" : "") + ":" +
                std::to_string(code.second);
    return text.empty() ? " none" : text;
}

struct RoundResult {
    int calls = 0, wrong = 0, overran = 0, deadlocks = 0, unreadable = 0, crashed = 0;
    long long stack = 0;  // bytes, the deepest call
    std::string problems;
    bool hostReadAll = false;  // the host showed every request before the reconciliation
    Reconciled reconciled;
};

// Prints the figures of each kind and adds them up.
void Summarise(const Tally totals[KindCount], RoundResult &r) {
    for (int k = 0; k < KindCount; ++k) {
        const Tally &t = totals[k];
        if (!t.calls) continue;
        std::printf("  %-16s %7d calls, wrong %d, overran %d, longest %lld ms (bound %lld), failures by LastError:%s\n",
                    KindNames[k], t.calls, t.wrong, t.overran, t.longest, Bounds[k], Codes(t).c_str());
        if (t.stack) std::printf("  %-16s deepest stack use %lld bytes\n", "", t.stack);
        r.calls += t.calls;
        r.wrong += t.wrong;
        r.overran += t.overran;
        if (t.stack > r.stack) r.stack = t.stack;
        if (!t.firstProblem.empty()) r.problems += std::string(KindNames[k]) + ": " + t.firstProblem + "; ";
    }
    std::printf("  total %d calls, wrong answers %d, overran %d, deadlocks %d, crashed %d\n", r.calls, r.wrong,
                r.overran, r.deadlocks, r.crashed);
    std::printf("  what the host took: %s\n", Describe(r.reconciled).c_str());
    std::fflush(stdout);
}

// A stop of the test's own: its report comes after that of every message
// posted before it, so once it is in the host has shown every request.
bool HostHasShownAll(HostProcess &host) {
    constexpr int Mark = 0x5EA1ED;
    Library lib;
    lib.StopLumeralSpeech(Mark);
    for (std::string stop; !(stop = host.Next("stop", 30000)).empty();)
        if (JsonNumber(stop, "lparam") == Mark) return true;
    return false;
}

struct Round {
    int processes, threads;  // processes of that many client threads each
    DWORD ms;
    bool withSync;           // the synchronous kinds among the rest
    SpeechMode mode;
};

// Runs the clients against a host of their own until they end or are found
// stuck, and reconciles what the host took with what they sent.
RoundResult RunRound(const Round &round) {
    HostProcess host;
    for (const std::string &line : HostScript()) EXPECT_TRUE(host.Send(line)) << line;
    HANDLE start = CreateEventA(nullptr, TRUE, FALSE, StartEventName);
    std::vector<ChildProcess> children;
    for (int p = 0; p < round.processes; ++p) {
        std::string command = "\"" + BinPath("load_tests.exe") + "\" client " + std::to_string(p * round.threads) +
                              " " + std::to_string(round.threads) + " " + std::to_string(round.ms) +
                              (round.withSync ? " 1" : " 0") +
                              (round.mode == SpeechMode::AllSynchronous ? " 1" : " 0");
        children.push_back(StartChild(command, true));
    }
    Sleep(1500);  // every client has loaded the library and waits
    SetEvent(start);
    // A client still running after its time plus its longest call is stuck.
    DWORD deadline = GetTickCount() + round.ms + (DWORD)(LongestBound + SchedulingMargin) +
                     (round.withSync ? NotifySettleBound : 0);
    Tally totals[KindCount];
    Ledger ledger;
    RoundResult r;
    for (ChildProcess &child : children) {
        std::string output;
        while (WaitForSingleObject(child.process, 10) != WAIT_OBJECT_0 && (LONG)(deadline - GetTickCount()) > 0)
            ReadAvailable(child.stdoutRead, output);
        bool ended = WaitForSingleObject(child.process, 0) == WAIT_OBJECT_0;
        ReadAvailable(child.stdoutRead, output);
        if (!ended || output.find("deadlock") != std::string::npos) {
            ++r.deadlocks;
        } else if (WaitChild(child, 0) != 0) {
            ++r.crashed;
            r.problems += "a client ended with exit code " + std::to_string(WaitChild(child, 0)) + "; ";
        } else if (!AddReport(output, totals, ledger)) {
            ++r.unreadable;
            r.problems += "report: " + output.substr(0, 300) + "; ";
        }
        CloseChild(child);
    }
    CloseHandle(start);
    r.hostReadAll = HostHasShownAll(host);
    r.reconciled = Reconcile(ledger, host.Lines());
    std::printf("load: %d processes of %d threads x %lu ms, %s synchronous kinds%s:\n", round.processes,
                round.threads, round.ms, round.withSync ? "with" : "without",
                round.mode == SpeechMode::AllSynchronous ? ", every speech request synchronous" : "");
    Summarise(totals, r);
    return r;
}

// At most 1 in this many posted requests may be lost.
constexpr int LostShare = 20;

// Every answer the clients' own, every call within its bound, every client
// finished, and every speech and letter request whose call returned 1 taken
// by the host once or reported lost, and few lost.
void ExpectRoundHolds(const RoundResult &r, int clients) {
    EXPECT_EQ(0, r.wrong) << r.problems;
    EXPECT_EQ(0, r.overran) << r.problems;
    EXPECT_EQ(0, r.deadlocks);
    EXPECT_EQ(0, r.crashed) << r.problems;
    EXPECT_EQ(0, r.unreadable) << "a client ended without its full report: " << r.problems;
    EXPECT_GT(r.calls, clients * KindCount) << "the clients barely ran";
    const Reconciled &rc = r.reconciled;
    EXPECT_TRUE(r.hostReadAll) << "the host did not show the test's own stop after the clients' requests";
    EXPECT_EQ(0, rc.takenTwice) << rc.problems;
    EXPECT_EQ(0, rc.notSent) << rc.problems;
    EXPECT_EQ(0, rc.unaccounted) << rc.problems;
    EXPECT_EQ(0, rc.warnings) << rc.problems;
    EXPECT_EQ(0, rc.sharedId) << "requests given the id of one still waiting, the earlier lost: " << Describe(rc);
    // A request waits at most 200 ms for the host to read the one before,
    // and stops and subscriptions posted ahead of that one can outlast the
    // wait: a few are lost, and named so. Without the wait about half of
    // them were.
    int lost = rc.lost[SpeechRequests] + rc.lost[LetterRequests];
    int posted = lost + rc.taken[SpeechRequests] + rc.taken[LetterRequests];
    EXPECT_LE(lost * LostShare, posted) << "more than 1 in " << LostShare
                                        << " requests overwritten before the host read them: " << Describe(rc);
    EXPECT_GT(rc.taken[SpeechRequests], 0) << Describe(rc);
    EXPECT_GT(rc.taken[LetterRequests], 0) << Describe(rc);
}

}  // namespace

TEST(Load, EightClientsGetTheirOwnAnswers) { ExpectRoundHolds(RunRound({8, 1, 10000, false, SpeechMode::AsKinds}), 8); }

// A synchronous speech is acknowledged on the ReplyEvent that exchanges and
// readings wait for, and its client waits for that after releasing the
// transaction lock. Another client's exchange or reading can then be woken
// by the acknowledgement before its answer is in: it fails with a pending
// Status (5, 11), counted by code. Its answer must still never be taken by
// the next request, whoever placed it.
TEST(Load, SynchronousSpeechAmongThem) { ExpectRoundHolds(RunRound({8, 1, 10000, true, SpeechMode::AsKinds}), 8); }

// The same stream from threads of one process: the library's own state
// (LastError, the host window, the code page resolver, the key table's
// section, the completion notifiers) is shared by them all. A crash shows as
// the process's exit code.
TEST(Load, ThreadsOfOneProcess) {
    RoundResult r = RunRound({1, MaxThreads, 6000, true, SpeechMode::AsKinds});
    ExpectRoundHolds(r, MaxThreads);
    EXPECT_GT(r.stack, 0) << "no call's stack use was measured";
    EXPECT_LE(r.stack, StackBudget) << "a call needs more stack than a small thread can give";
}

// Processes of several threads each, as applications that speak from
// several threads, with bursts of asynchronous speech among every other
// kind; then the same load with every speech request synchronous, whose
// caller learns whether the host acknowledged it. Both print what the host
// took and lost.
TEST(Load, ProcessesOfSeveralThreadsReconcile) {
    for (SpeechMode mode : {SpeechMode::AsKinds, SpeechMode::AllSynchronous}) {
        SCOPED_TRACE(mode == SpeechMode::AsKinds ? "asynchronous bursts" : "every speech request synchronous");
        ExpectRoundHolds(RunRound({3, 3, 6000, true, mode}), 9);
    }
}

int main(int argc, char **argv) { return RunTestProgram(argc, argv, Modes, 1); }
