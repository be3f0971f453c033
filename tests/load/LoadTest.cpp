// Many clients at once: 8 processes run a mixed stream of calls against one
// stand-in host for a bounded time. The host echoes enough of each request
// (the exchange's value, the reading's character, a key per client) for every
// client to tell that the answer it read is the answer to its own request.
// Fails on a wrong answer, a call that overran its longest documented block,
// or a client that did not finish (a deadlock); other outcomes are counted
// by LastError code and printed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

enum Kind { Speech, SyncSpeech, LetterSpeech, UnicodeReading, AnsiReading, Exchange, Stop, KeyLookup, KindCount };

const char *const KindNames[KindCount] = {"speech",          "sync speech", "letter speech", "unicode reading",
                                          "ansi reading",    "exchange",    "stop",          "key lookup"};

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
};

// What one call came to.
enum class Outcome { Ok, Failed, Wrong };

struct Tally {
    int calls = 0, wrong = 0, overran = 0;
    long long longest = 0;  // ms
    std::map<int, int> codes;  // failed calls by LastError (Marker: left unchanged)
    std::string firstProblem;
};

struct Client {
    Library &lib;
    int index;
    unsigned sequence;
};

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

Outcome Call(Client &c, Kind kind) {
    switch (kind) {
        case Speech: return c.lib.LumeralSimpleSpeechW(L"load", c.index, 0, 0) ? Outcome::Ok : Outcome::Failed;
        case SyncSpeech:
            return c.lib.LumeralSimpleSpeechA("load", c.index, SpeechFlagSync, 0) ? Outcome::Ok : Outcome::Failed;
        case LetterSpeech:
            return c.lib.LumeralSpeechUnicodeLetter('a' + c.index, 0) ? Outcome::Ok : Outcome::Failed;
        case UnicodeReading: return CheckUnicodeReading(c);
        case AnsiReading: return CheckAnsiReading(c);
        case Exchange: return CheckExchange(c);
        case Stop: c.lib.StopLumeralSpeech(c.index); return Outcome::Ok;  // its failure shows in LastError
        case KeyLookup: return CheckKeyLookup(c);
        case KindCount: break;
    }
    return Outcome::Wrong;
}

void Record(Tally &tally, Client &c, Kind kind, Outcome outcome, long long ms) {
    ++tally.calls;
    int code = c.lib.GetLumeralLastError();
    if (outcome == Outcome::Failed || code != Marker) ++tally.codes[code];
    bool overran = ms > Bounds[kind] + SchedulingMargin;
    if (ms > tally.longest) tally.longest = ms;
    if (outcome == Outcome::Wrong) ++tally.wrong;
    if (overran) ++tally.overran;
    if ((outcome == Outcome::Wrong || overran) && tally.firstProblem.empty())
        tally.firstProblem = overran ? "took " + std::to_string(ms) + " ms" : "wrong answer";
}

// One client: a line per kind, "KIND calls wrong overran longest code:count... | first problem".
int RunClient(int argc, char **argv) {
    if (argc != 3) return 2;
    Library lib;
    HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, StartEventName);
    if (!start || WaitForSingleObject(start, 30000) != WAIT_OBJECT_0) return 2;
    Client c = {lib, std::atoi(argv[0]), 0};
    DWORD duration = (DWORD)std::atoi(argv[1]);
    bool withSync = std::atoi(argv[2]) != 0;
    Tally tallies[KindCount];
    for (DWORD begin = GetTickCount(); GetTickCount() - begin < duration; ++c.sequence) {
        // Clients start at different kinds so that every mix meets.
        Kind kind = (Kind)((c.sequence + c.index) % KindCount);
        if (kind == SyncSpeech && !withSync) continue;
        lib.GetLMDllAttributeInt(2);  // an undefined id: sets the marker
        Clock::time_point t0 = Clock::now();
        Outcome outcome = Call(c, kind);
        Record(tallies[kind], c, kind, outcome, ElapsedMs(t0));
    }
    for (int k = 0; k < KindCount; ++k) {
        const Tally &t = tallies[k];
        std::printf("%d %d %d %d %lld", k, t.calls, t.wrong, t.overran, t.longest);
        for (const auto &code : t.codes) std::printf(" %d:%d", code.first, code.second);
        std::printf(" | %s\n", t.firstProblem.c_str());
    }
    return 0;
}

const ChildMode Modes[] = {{"client", RunClient}};

std::vector<std::string> HostScript() {
    std::vector<std::string> lines = {"reply get-status * echo", "sync ack=on done=20", "keytable version 2"};
    for (int i = 0; i < Clients; ++i)
        lines.push_back("key 0 " + std::to_string(65 + i) + " " + std::to_string(700 + i));
    return lines;
}

// Adds one line of a client's report to the totals; false when it is not one.
bool AddReportLine(const std::string &line, Tally totals[KindCount]) {
    std::istringstream in(line.substr(0, line.find('|')));
    int kind;
    Tally t;
    if (!(in >> kind >> t.calls >> t.wrong >> t.overran >> t.longest) || kind < 0 || kind >= KindCount) return false;
    Tally &total = totals[kind];
    total.calls += t.calls;
    total.wrong += t.wrong;
    total.overran += t.overran;
    if (t.longest > total.longest) total.longest = t.longest;
    for (std::string item; in >> item;)
        total.codes[std::atoi(item.c_str())] += std::atoi(item.c_str() + item.find(':') + 1);
    size_t bar = line.find("| ");
    if (total.firstProblem.empty() && bar != std::string::npos) total.firstProblem = line.substr(bar + 2);
    return true;
}

// False when the client's report is incomplete.
bool AddReport(const std::string &output, Tally totals[KindCount]) {
    std::istringstream in(output);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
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
    int calls = 0, wrong = 0, overran = 0, deadlocks = 0, unreadable = 0;
    std::string problems;
};

// Prints the figures of each kind and gives the totals.
RoundResult Summarise(const Tally totals[KindCount], int deadlocks, int unreadable) {
    RoundResult r = {0, 0, 0, deadlocks, unreadable, ""};
    for (int k = 0; k < KindCount; ++k) {
        const Tally &t = totals[k];
        if (!t.calls) continue;
        std::printf("  %-16s %7d calls, wrong %d, overran %d, longest %lld ms (bound %lld), failures by LastError:%s\n",
                    KindNames[k], t.calls, t.wrong, t.overran, t.longest, Bounds[k], Codes(t).c_str());
        r.calls += t.calls;
        r.wrong += t.wrong;
        r.overran += t.overran;
        if (!t.firstProblem.empty()) r.problems += std::string(KindNames[k]) + ": " + t.firstProblem + "; ";
    }
    std::printf("  total %d calls, wrong answers %d, overran %d, deadlocks %d\n", r.calls, r.wrong, r.overran,
                r.deadlocks);
    std::fflush(stdout);
    return r;
}

// Runs the clients against `host` until they end or are found stuck.
RoundResult RunRound(bool withSync) {
    HANDLE start = CreateEventA(nullptr, TRUE, FALSE, StartEventName);
    std::vector<ChildProcess> children;
    for (int i = 0; i < Clients; ++i) {
        std::string command = "\"" + BinPath("load_tests.exe") + "\" client " + std::to_string(i) + " " +
                              std::to_string(RunMs) + (withSync ? " 1" : " 0");
        children.push_back(StartChild(command, true));
    }
    Sleep(1500);  // every client has loaded the library and waits
    SetEvent(start);
    // A client still running after its time plus its longest call is stuck.
    DWORD deadline = GetTickCount() + RunMs + LongestBound + SchedulingMargin;
    Tally totals[KindCount];
    int deadlocks = 0, unreadable = 0;
    for (ChildProcess &child : children) {
        std::string output;
        while (WaitForSingleObject(child.process, 10) != WAIT_OBJECT_0 && (LONG)(deadline - GetTickCount()) > 0)
            ReadAvailable(child.stdoutRead, output);
        bool ended = WaitForSingleObject(child.process, 0) == WAIT_OBJECT_0;
        ReadAvailable(child.stdoutRead, output);
        if (!ended)
            ++deadlocks;
        else if (!AddReport(output, totals))
            ++unreadable;
        CloseChild(child);
    }
    CloseHandle(start);
    std::printf("load: %d clients x %lu ms, %s synchronous speech:\n", Clients, RunMs, withSync ? "with" : "without");
    return Summarise(totals, deadlocks, unreadable);
}

// Every answer the clients' own, every call within its bound, every client
// finished.
void ExpectRoundHolds(bool withSync) {
    HostProcess host;
    for (const std::string &line : HostScript()) ASSERT_TRUE(host.Send(line)) << line;
    RoundResult r = RunRound(withSync);
    EXPECT_EQ(0, r.wrong) << r.problems;
    EXPECT_EQ(0, r.overran) << r.problems;
    EXPECT_EQ(0, r.deadlocks);
    EXPECT_EQ(0, r.unreadable) << "a client ended without its full report";
    EXPECT_GT(r.calls, Clients * KindCount) << "the clients barely ran";
}

}  // namespace

TEST(Load, EightClientsGetTheirOwnAnswers) { ExpectRoundHolds(false); }

// A synchronous speech is acknowledged on the ReplyEvent that exchanges and
// readings wait for, and its client waits for that after releasing the
// transaction lock. Another client's exchange or reading can then be woken
// by the acknowledgement before its answer is in: it fails with a pending
// Status (5, 11), counted by code. Its answer must still never be taken by
// the next request, whoever placed it.
TEST(Load, SynchronousSpeechAmongThem) { ExpectRoundHolds(true); }

int main(int argc, char **argv) { return RunTestProgram(argc, argv, Modes, 1); }
