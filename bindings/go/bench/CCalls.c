/* The calls the Go benchmark times, made from C in the same process, each
 * timed on its own so that the Go side can alternate them with its own. */
#include <LMRManip.h>

enum { ReadingUnits = 8193 }; /* the buffer the Go binding passes */

static void CallKind(int kind) {
    static wchar_t reading[ReadingUnits];
    unsigned short modifier, key;
    switch (kind) {
    case 0: IsLumeralAlive(); break;
    case 1: LumeralSimpleSpeechW(L"Benchmark text of 29 units...", 0, 0, 0); break;
    case 2: GetLumeralStatus(2, 0); break;
    case 3: LumeralSpeechUnicodeLetter('a', 0); break;
    case 4: GetLumeralUnicodeLetterReading('a', 0, reading, ReadingUnits); break;
    case 5: GetLumeralShortcutKey(18350, &modifier, &key, 0); break;
    }
}

/* Performance-counter ticks of one call of `kind`. */
__declspec(dllexport) void WINAPI TimeCCall(int kind, long long *ticks) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    CallKind(kind);
    QueryPerformanceCounter(&end);
    *ticks = end.QuadPart - start.QuadPart;
}
