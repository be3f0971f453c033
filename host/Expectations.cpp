// An expectation file holds one expectation a line, met in the order given
// unless it says `order any`:
//
//   speech TEXT    a speech request taken as current whose text contains TEXT
//   letter CHAR    a letter request of character CHAR, taken as current
//   stop [VALUE]   a stop request (with that stop value)
//   order listed|any
//   timeout MS     from the start (default 10000)
// `order` and `timeout` hold for the whole run, so each may be set once,
// in any one of the files.
#include "Expectations.h"

#include <windows.h>

#include "HostWindow.h"
#include "shared/ParseFailure.h"
#include "Report.h"
#include "StandardStreams.h"
#include "TextFile.h"
#include "shared/Numbers.h"

namespace {

enum class ExpectKind { Speech, Letter, Stop };

// Owns its texts.
struct Expectation {
    ExpectKind kind;
    Text text;              // speech
    uint32_t value;         // letter: the character; stop: the stop value
    bool anyValue;          // stop without a value
    Text origin;            // "FILE:N: LINE", as reports name it
    bool met;
};

constexpr uint32_t DefaultTimeoutMs = 10000;

struct ExpectationState {
    List<Expectation> list;
    bool inOrder;
    uint32_t timeoutMs;
    Text orderOrigin, timeoutOrigin;  // "FILE:N" of the line that set each
    size_t metCount;
    uint32_t lost[2];  // speech and letter requests overwritten before the host read them
    bool timedOut;
    CRITICAL_SECTION lock;
    HANDLE finished;  // set when the host ends
    HANDLE clock;     // the thread that ends the host at the time-out
};

ExpectationState g_Expect = {{}, true, DefaultTimeoutMs, {}, {}, 0, {}, false, {}, nullptr, nullptr};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Cuts blanks, tabs and a '\r' from the end.
void TrimEnd(Text &text) {
    size_t end = text.count;
    while (end && (IsBlank(text[end - 1]) || text[end - 1] == '\r')) --end;
    Truncate(text, end);
}

const char *SkipBlanks(const char *at) {
    while (IsBlank(*at)) ++at;
    return at;
}

// A setting may be given once in the run; `origin` is the line setting it.
bool SetOnce(Text &setBy, const Text &origin, const char *word, Text &error) {
    if (setBy.count) return Fail(error, "'", word, "' was set already at ", setBy, " (it holds for every file)");
    AppendPiece(setBy, origin);
    return true;
}

// `order` or `timeout` into g_Expect; `origin` is "FILE:N" and `rest`
// what follows the word.
bool ParseSetting(const char *word, const char *rest, const Text &origin, Text &error) {
    if (SameText(word, "order")) {
        if (!SameText(rest, "listed") && !SameText(rest, "any")) return Fail(error, "'order' takes listed or any");
        if (!SetOnce(g_Expect.orderOrigin, origin, word, error)) return false;
        g_Expect.inOrder = SameText(rest, "listed");
        return true;
    }
    uint32_t ms;
    if (!ParseUnsigned(rest, UINT32_MAX, &ms)) return Fail(error, "'timeout' takes MS, a number");
    if (!SetOnce(g_Expect.timeoutOrigin, origin, word, error)) return false;
    g_Expect.timeoutMs = ms;
    return true;
}

bool ParseExpectation(const char *word, const char *rest, Expectation &expectation, Text &error) {
    if (SameText(word, "speech")) {
        if (!*rest) return Fail(error, "'speech' takes the TEXT the speech contains");
        expectation.kind = ExpectKind::Speech;
        AppendPiece(expectation.text, rest);
    } else if (SameText(word, "letter")) {
        expectation.kind = ExpectKind::Letter;
        if (!ParseUnsigned(rest, 0xFFFF, &expectation.value)) return Fail(error, "'letter' takes CHAR, a number");
    } else if (SameText(word, "stop")) {
        expectation.kind = ExpectKind::Stop;
        expectation.anyValue = !*rest;
        if (*rest && !ParseUnsigned(rest, UINT32_MAX, &expectation.value))
            return Fail(error, "'stop' takes an optional VALUE, a number");
    } else {
        return Fail(error, "unknown expectation '", word, "'");
    }
    return true;
}

// One line into `expectation`, or a setting into g_Expect; `isExpectation`
// tells which. `origin` is "FILE:N".
bool ParseExpectLine(const char *line, const Text &origin, Expectation &expectation, bool &isExpectation,
                     Text &error) {
    isExpectation = false;
    const char *start = SkipBlanks(line);
    if (!*start || *start == '#') return true;
    const char *wordEnd = start;
    while (*wordEnd && !IsBlank(*wordEnd)) ++wordEnd;
    Text word = {};
    AppendBytes(word, start, (size_t)(wordEnd - start));
    const char *rest = SkipBlanks(wordEnd);
    bool parsed;
    if (SameText(TextOf(word), "order") || SameText(TextOf(word), "timeout")) {
        parsed = ParseSetting(TextOf(word), rest, origin, error);
    } else {
        parsed = ParseExpectation(TextOf(word), rest, expectation, error);
        isExpectation = parsed;
    }
    Release(word);
    return parsed;
}

bool Matches(const Expectation &e, ExpectKind kind, const char *text, uint32_t value) {
    if (e.met || e.kind != kind) return false;
    switch (kind) {
    case ExpectKind::Speech: return Contains(text, TextOf(e.text));
    case ExpectKind::Letter: return e.value == value;
    case ExpectKind::Stop: return e.anyValue || e.value == value;
    }
    return false;
}

// One request meets at most one expectation: in order, the first one not
// yet met; otherwise the first unmet one it matches.
void Note(ExpectKind kind, const char *text, uint32_t value) {
    if (!g_Expect.list.count) return;
    EnterCriticalSection(&g_Expect.lock);
    for (Expectation &e : g_Expect.list) {
        if (g_Expect.inOrder && e.met) continue;
        if (Matches(e, kind, text, value)) {
            e.met = true;
            ++g_Expect.metCount;
            ReportMet(TextOf(e.origin));
            break;
        }
        if (g_Expect.inOrder) break;
    }
    bool all = g_Expect.metCount == g_Expect.list.count;
    LeaveCriticalSection(&g_Expect.lock);
    if (all) CloseHostWindow();
}

// Only speech and letter requests pass through the block, and can be lost.
void NoteLost(ExpectKind kind) {
    if (!g_Expect.list.count) return;
    EnterCriticalSection(&g_Expect.lock);
    ++g_Expect.lost[kind == ExpectKind::Speech ? 0 : 1];
    LeaveCriticalSection(&g_Expect.lock);
}

// How many requests of the expectation's kind were lost; 0 for a stop.
uint32_t LostOfKind(const Expectation &e) {
    return e.kind == ExpectKind::Stop ? 0 : g_Expect.lost[e.kind == ExpectKind::Speech ? 0 : 1];
}

// "  FILE:N: LINE" on stderr, and what was lost that it may have been.
void PrintMissing(const Expectation &e) {
    Text line = {};
    Compose(line, "  ", e.origin);
    if (uint32_t lost = LostOfKind(e)) {
        Compose(line, " (", lost, e.kind == ExpectKind::Speech ? " speech" : " letter",
                lost == 1 ? " request was" : " requests were",
                " lost, overwritten by a later request before the host read it: this may be one)");
    }
    AppendPiece(line, "\n");
    WriteStandard(STD_ERROR_HANDLE, line.items, line.count);
    Release(line);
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

void ReleaseExpectation(Expectation &expectation) {
    Release(expectation.text);
    Release(expectation.origin);
}

// Line `number` of `file`, whose text is `line`; false with the message.
bool AddExpectLine(const char *file, int number, Text &line, Text &error) {
    if (number == 1 && StartsWith(TextOf(line), "\xEF\xBB\xBF")) RemoveAt(line, 0, 3);  // a UTF-8 mark
    TrimEnd(line);
    Expectation expectation = {};
    bool isExpectation;
    Text origin = {};
    Compose(origin, file, ":", number);
    bool added = ParseExpectLine(TextOf(line), origin, expectation, isExpectation, error);
    if (!added) Fail(error, origin, ": ", error);
    if (added && isExpectation) {
        Compose(expectation.origin, origin, ": ", SkipBlanks(TextOf(line)));
        added = Append(g_Expect.list, expectation) || Fail(error, origin, ": memory is short");
    }
    if (!added || !isExpectation) ReleaseExpectation(expectation);
    Release(origin);
    return added;
}

}  // namespace

bool LoadExpectations(const char *file, Text &error) {
    Text contents = {};
    if (!ReadTextFile(file, contents)) {
        Release(contents);
        return Fail(error, "cannot open expectations '", file, "'");
    }
    size_t before = g_Expect.list.count;  // --expect may be given more than once
    Text line = {};
    size_t at = 0;
    bool loaded = true;
    for (int number = 1; loaded && NextLine(contents, at, line); ++number)
        loaded = AddExpectLine(file, number, line, error);
    Release(line);
    Release(contents);
    if (!loaded) return false;
    if (g_Expect.list.count == before) return Fail(error, file, ": holds no expectation");
    if (before == 0) InitializeCriticalSection(&g_Expect.lock);
    return true;
}

void StartExpectations() {
    if (!g_Expect.list.count) return;
    g_Expect.finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (g_Expect.finished) g_Expect.clock = CreateThread(nullptr, 0, RunClock, nullptr, 0, nullptr);
    // Without a clock nothing would end the host at the time-out.
    if (!g_Expect.clock) {
        ReportWarning("cannot start the expectations' time-out");
        CloseHostWindow();
    }
}

void NoteSpeech(bool current, const char *text) {
    if (current) return Note(ExpectKind::Speech, text, 0);
    NoteLost(ExpectKind::Speech);
}

void NoteLetter(bool current, uint32_t character) {
    if (current) return Note(ExpectKind::Letter, "", character);
    NoteLost(ExpectKind::Letter);
}

void NoteStop(uint32_t lparam) { Note(ExpectKind::Stop, "", lparam); }

bool FinishExpectations() {
    if (!g_Expect.list.count) return true;
    if (g_Expect.finished) SetEvent(g_Expect.finished);
    if (g_Expect.clock) {
        // Set `finished` ends the clock's one wait, so this returns at once.
        WaitForSingleObject(g_Expect.clock, INFINITE);
        CloseHandle(g_Expect.clock);
    }
    if (g_Expect.finished) CloseHandle(g_Expect.finished);
    EnterCriticalSection(&g_Expect.lock);
    size_t missing = g_Expect.list.count - g_Expect.metCount;
    if (missing) {
        Text when = {};
        if (g_Expect.timedOut) {
            Compose(when, "within ", g_Expect.timeoutMs, " ms");
        } else {
            AppendPiece(when, "before the host ended");
        }
        PrintError((uint32_t)missing, " of ", (uint32_t)g_Expect.list.count, " expectations not met ", when, ":");
        Release(when);
        for (const Expectation &e : g_Expect.list) {
            if (e.met) continue;
            ReportMissing(TextOf(e.origin), LostOfKind(e));
            PrintMissing(e);
        }
    }
    LeaveCriticalSection(&g_Expect.lock);
    return missing == 0;
}
