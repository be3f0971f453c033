/* The call-cost benchmark's kinds from C, for a tree with no C++ runtime
 * (ARM64): each call timed one at a time by the bindings' call timer
 * (CallTimer.c) against the stand-in host, started through the test-host
 * library with the key tables of call_cost. It prints medians and p99s; it
 * measures and never fails on a figure.
 *   call_kinds.exe [ITERATIONS]
 * No C runtime: the output goes through the test-host library's formatter
 * (an emulated Wine's built-in msvcrt misreads an ARM64 caller's variadic
 * arguments). */
#include <windows.h>

#include "LMRManip.h"
#include "TestHostInternal.h"

void WINAPI LmrTimeCalls(int kind, int count, const wchar_t *text, int readingUnits, double *microseconds);

enum { MaxIterations = 5000 };

/* Command 700 in 12 of the 18 tables (the search still reads all 18), and
 * command 18350 in the first assignment list, as call_cost has them. */
static const char *const KeyTableScript[] = {
    "keytable version 3", "key 0 65 700", "key 1 66 700", "key 2 67 700", "key 3 68 700",
    "key 4 69 700", "key 5 70 700", "key 6 71 700", "key 7 72 700", "key 8 73 700",
    "key 9 74 700", "key 10 75 700", "key 17 76 700", "assign 1 49 18350 3 88",
};

/* The kinds of call_cost, by CallTimer.c's numbers. */
static const struct {
    const char *name;
    int kind;
} Kinds[] = {
    {"IsLumeralAlive", 1},
    {"LumeralSimpleSpeechW, 29 units", 3},
    {"GetLumeralStatus(2) exchange", 4},
    {"LumeralSpeechUnicodeLetter", 5},
    {"GetLumeralUnicodeLetterReading", 6},
    {"GetLumeralShortcutKey, 18 tables", 7},
    {"GetLumeralShortcutKey, list", 8},
};

static unsigned int g_Nanoseconds[MaxIterations];

static void Print(const char *text) {
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)lstrlenA(text), &written, NULL);
}

static void Sort(unsigned int *values, int count) {
    for (int i = 1; i < count; ++i) {
        unsigned int v = values[i];
        int j = i;
        for (; j > 0 && values[j - 1] > v; --j) values[j] = values[j - 1];
        values[j] = v;
    }
}

static int Iterations(void) {
    const wchar_t *at = GetCommandLineW();
    /* The first argument after the program's own name, if any. */
    int quoted = 0;
    for (; *at && (quoted || *at != L' '); ++at)
        if (*at == L'"') quoted = !quoted;
    while (*at == L' ') ++at;
    int n = 0;
    for (; *at >= L'0' && *at <= L'9'; ++at) n = n * 10 + (*at - L'0');
    if (n < 1) n = 2000;
    return n > MaxIterations ? MaxIterations : n;
}

/* Microseconds with one decimal, from nanoseconds. */
static void PutMicroseconds(char *out, size_t room, unsigned int ns) {
    FormatText(out, room, "%u.%u us", ns / 1000, ns / 100 % 10);
}

static void Measure(const char *name, int kind, int iterations) {
    static const wchar_t text[] = L"Focus moved to the OK button.";
    for (int i = 0; i < iterations; ++i) {
        double microseconds = 0;
        LmrTimeCalls(kind, 1, text, 64, &microseconds);
        g_Nanoseconds[i] = (unsigned int)(microseconds * 1000.0);
    }
    Sort(g_Nanoseconds, iterations);
    char median[32], p99[32], line[160];
    PutMicroseconds(median, sizeof median, g_Nanoseconds[iterations / 2]);
    PutMicroseconds(p99, sizeof p99, g_Nanoseconds[iterations * 99 / 100]);
    FormatText(line, sizeof line, "| %s | %d | %s | %s |\n", name, iterations, median, p99);
    Print(line);
}

void __cdecl CallKindsEntry(void) {
    int iterations = Iterations();
    LmrTestHost *host = LmrTestHostCreate();
    if (!host) ExitProcess(1);
    for (unsigned int i = 0; i < sizeof KeyTableScript / sizeof KeyTableScript[0]; ++i)
        LmrTestHostAddScriptLine(host, KeyTableScript[i]);
    if (LmrTestHostStart(host, 60000) != LMR_TH_OK) {
        Print("call_kinds: no host to measure against: ");
        Print(LmrTestHostMessage(host));
        Print("\n");
        LmrTestHostClose(host);
        ExitProcess(1);
    }
    Print("| kind | calls | median | p99 |\n|---|---|---|---|\n");
    for (unsigned int i = 0; i < sizeof Kinds / sizeof Kinds[0]; ++i) Measure(Kinds[i].name, Kinds[i].kind, iterations);
    LmrTestHostClose(host);
    ExitProcess(0);
}
