// An expectation file holds one expectation a line, met in the order given
// unless it says `order any`:
//
//   speech TEXT    a speech request taken as current whose text contains TEXT
//   letter CHAR    a letter request of character CHAR
//   stop [VALUE]   a stop request (with that stop value)
//   order listed|any
//   timeout MS     from the start (default 10000)
// `order` and `timeout` hold for the whole run, so each may be set once,
// in any one of the files.
#include "Expectations.h"

#include <windows.h>

#include <stdio.h>

#include <fstream>
#include <vector>

#include "HostScript.h"
#include "HostWindow.h"
#include "ParseFailure.h"
#include "Report.h"
#include "shared/Numbers.h"

namespace {

enum class ExpectKind { Speech, Letter, Stop };

struct Expectation {
    ExpectKind kind;
    std::string text;       // speech
    uint32_t value = 0;     // letter: the character; stop: the stop value
    bool anyValue = false;  // stop without a value
    std::string origin;     // "FILE:N: LINE", as reports name it
    bool met = false;
};

constexpr uint32_t DefaultTimeoutMs = 10000;

struct ExpectationState {
    std::vector<Expectation> list;
    bool inOrder = true;
    uint32_t timeoutMs = DefaultTimeoutMs;
    std::string orderOrigin, timeoutOrigin;  // "FILE:N" of the line that set each
    size_t metCount = 0;
    bool timedOut = false;
    CRITICAL_SECTION lock;
    HANDLE finished = nullptr;  // set when the host ends
    HANDLE clock = nullptr;     // the thread that ends the host at the time-out
};

ExpectationState g_Expect;

std::string TrimEnd(const std::string &text) {
    size_t end = text.find_last_not_of(" \t\r");
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// A setting may be given once in the run; `origin` is the line setting it.
bool SetOnce(std::string &setBy, const std::string &origin, const std::string &word, std::string &error) {
    if (!setBy.empty()) return Fail(error, "'" + word + "' was set already at " + setBy + " (it holds for every file)");
    setBy = origin;
    return true;
}

// One line into `expectation`, or a setting into g_Expect; `isExpectation`
// tells which. `origin` is "FILE:N".
bool ParseExpectLine(const std::string &line, const std::string &origin, Expectation &expectation,
                     bool &isExpectation, std::string &error) {
    isExpectation = false;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') return true;
    size_t wordEnd = line.find_first_of(" \t", start);
    std::string word = line.substr(start, wordEnd == std::string::npos ? std::string::npos : wordEnd - start);
    size_t restStart = wordEnd == std::string::npos ? line.size() : line.find_first_not_of(" \t", wordEnd);
    std::string rest = restStart == std::string::npos ? "" : line.substr(restStart);
    if (word == "speech") {
        if (rest.empty()) return Fail(error, "'speech' takes the TEXT the speech contains");
        expectation.kind = ExpectKind::Speech;
        expectation.text = rest;
    } else if (word == "letter") {
        expectation.kind = ExpectKind::Letter;
        if (!ParseUnsigned(rest.c_str(), 0xFFFF, &expectation.value)) return Fail(error, "'letter' takes CHAR, a number");
    } else if (word == "stop") {
        expectation.kind = ExpectKind::Stop;
        expectation.anyValue = rest.empty();
        if (!rest.empty() && !ParseUnsigned(rest.c_str(), UINT32_MAX, &expectation.value))
            return Fail(error, "'stop' takes an optional VALUE, a number");
    } else if (word == "order") {
        if (rest != "listed" && rest != "any") return Fail(error, "'order' takes listed or any");
        if (!SetOnce(g_Expect.orderOrigin, origin, word, error)) return false;
        g_Expect.inOrder = rest == "listed";
        return true;
    } else if (word == "timeout") {
        uint32_t ms;
        if (!ParseUnsigned(rest.c_str(), UINT32_MAX, &ms)) return Fail(error, "'timeout' takes MS, a number");
        if (!SetOnce(g_Expect.timeoutOrigin, origin, word, error)) return false;
        g_Expect.timeoutMs = ms;
        return true;
    } else {
        return Fail(error, "unknown expectation '" + word + "'");
    }
    isExpectation = true;
    return true;
}

bool Matches(const Expectation &e, ExpectKind kind, const std::string &text, uint32_t value) {
    if (e.met || e.kind != kind) return false;
    switch (kind) {
    case ExpectKind::Speech: return text.find(e.text) != std::string::npos;
    case ExpectKind::Letter: return e.value == value;
    case ExpectKind::Stop: return e.anyValue || e.value == value;
    }
    return false;
}

// One request meets at most one expectation: in order, the first one not
// yet met; otherwise the first unmet one it matches.
void Note(ExpectKind kind, const std::string &text, uint32_t value) {
    if (g_Expect.list.empty()) return;
    EnterCriticalSection(&g_Expect.lock);
    for (Expectation &e : g_Expect.list) {
        if (g_Expect.inOrder && e.met) continue;
        if (Matches(e, kind, text, value)) {
            e.met = true;
            ++g_Expect.metCount;
            ReportExpectation("met", e.origin);
            break;
        }
        if (g_Expect.inOrder) break;
    }
    bool all = g_Expect.metCount == g_Expect.list.size();
    LeaveCriticalSection(&g_Expect.lock);
    if (all) CloseHostWindow();
}

DWORD WINAPI RunClock(void *) {
    if (WaitForSingleObject(g_Expect.finished, g_Expect.timeoutMs) == WAIT_TIMEOUT) {
        EnterCriticalSection(&g_Expect.lock);
        g_Expect.timedOut = true;
        LeaveCriticalSection(&g_Expect.lock);
        CloseHostWindow();
    }
    return 0;
}

}  // namespace

bool LoadExpectations(const std::string &file, std::string &error) {
    std::ifstream in(file);
    if (!in) return Fail(error, "cannot open expectations '" + file + "'");
    size_t before = g_Expect.list.size();  // --expect may be given more than once
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // a UTF-8 mark
        line = TrimEnd(line);
        Expectation expectation;
        bool isExpectation;
        std::string origin = file + ":" + std::to_string(number);
        if (!ParseExpectLine(line, origin, expectation, isExpectation, error))
            return Fail(error, origin + ": " + error);
        if (!isExpectation) continue;
        expectation.origin = origin + ": " + line.substr(line.find_first_not_of(" \t"));
        g_Expect.list.push_back(expectation);
    }
    if (g_Expect.list.size() == before) return Fail(error, file + ": holds no expectation");
    if (before == 0) InitializeCriticalSection(&g_Expect.lock);
    return true;
}

void StartExpectations() {
    if (g_Expect.list.empty()) return;
    g_Expect.finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (g_Expect.finished) g_Expect.clock = CreateThread(nullptr, 0, RunClock, nullptr, 0, nullptr);
    // Without a clock nothing would end the host at the time-out.
    if (!g_Expect.clock) {
        ReportWarning("cannot start the expectations' time-out");
        CloseHostWindow();
    }
}

void NoteSpeech(bool current, const std::string &text) {
    if (current) Note(ExpectKind::Speech, text, 0);
}

void NoteLetter(uint32_t character) { Note(ExpectKind::Letter, "", character); }

void NoteStop(uint32_t lparam) { Note(ExpectKind::Stop, "", lparam); }

bool FinishExpectations() {
    if (g_Expect.list.empty()) return true;
    if (g_Expect.finished) SetEvent(g_Expect.finished);
    if (g_Expect.clock) {
        // Set `finished` ends the clock's one wait, so this returns at once.
        WaitForSingleObject(g_Expect.clock, INFINITE);
        CloseHandle(g_Expect.clock);
    }
    if (g_Expect.finished) CloseHandle(g_Expect.finished);
    EnterCriticalSection(&g_Expect.lock);
    size_t missing = g_Expect.list.size() - g_Expect.metCount;
    if (missing) {
        fprintf(stderr, "lmrhost: %u of %u expectations not met %s:\n", (unsigned)missing,
                (unsigned)g_Expect.list.size(),
                g_Expect.timedOut ? ("within " + std::to_string(g_Expect.timeoutMs) + " ms").c_str()
                                  : "before the host ended");
        for (const Expectation &e : g_Expect.list) {
            if (e.met) continue;
            ReportExpectation("missing", e.origin);
            fprintf(stderr, "  %s\n", e.origin.c_str());
        }
        fflush(stderr);
    }
    LeaveCriticalSection(&g_Expect.lock);
    return missing == 0;
}
