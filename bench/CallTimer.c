/* The C side of the bindings' benchmarks: the library's calls made from C
 * and timed here, in the benchmark's own process and against its host, so
 * that a binding's call can be set beside the same call without a binding.
 * It measures; it never judges.
 *
 *   void WINAPI LmrTimeCalls(int kind, int count, const wchar_t *text,
 *                            int readingUnits, double *microseconds)
 *
 * makes `count` calls of `kind` back to back and stores the mean
 * microseconds per call in *microseconds (an out-pointer, since Go's
 * system calls cannot read a floating-point result). `text` is the speech
 * of the two speech kinds, `readingUnits` the size of the reading buffer
 * (at most ReadingUnitsMax; larger is cut to it): each binding passes the
 * text and buffer size its own call uses.
 *
 * The kinds (the host scripts of the benchmarks put command 700 in their
 * key tables and 18350 in an assignment list):
 *   0  GetLumeralLastError()                       no host involved
 *   1  IsLumeralAlive()
 *   2  LumeralSpeech(version 1 request of text, no flags)
 *   3  LumeralSimpleSpeechW(text, 0, 0, 0)
 *   4  GetLumeralStatus(2, 0)                      a command exchange
 *   5  LumeralSpeechUnicodeLetter('A', 0)
 *   6  GetLumeralUnicodeLetterReading('A', 0, buffer, readingUnits)
 *   7  GetLumeralShortcutKey(700, ...)             a search of the key tables
 *   8  GetLumeralShortcutKey(18350, ...)           an assignment-list lookup
 */
#include <windows.h>

#include "LMRManip.h"

enum { ReadingUnitsMax = 8193 };

static wchar_t reading[ReadingUnitsMax];

static void CallOnce(int kind, SpeechRequest *request, int readingUnits) {
    unsigned short modifier, key;
    switch (kind) {
    case 0: GetLumeralLastError(); break;
    case 1: IsLumeralAlive(); break;
    case 2: LumeralSpeech(request); break;
    case 3: LumeralSimpleSpeechW(request->Text, 0, 0, 0); break;
    case 4: GetLumeralStatus(2, 0); break;
    case 5: LumeralSpeechUnicodeLetter('A', 0); break;
    case 6: GetLumeralUnicodeLetterReading('A', 0, reading, readingUnits); break;
    case 7: GetLumeralShortcutKey(700, &modifier, &key, 0); break;
    case 8: GetLumeralShortcutKey(18350, &modifier, &key, 0); break;
    default: break;
    }
}

__declspec(dllexport) void WINAPI LmrTimeCalls(int kind, int count, const wchar_t *text, int readingUnits,
                                               double *microseconds) {
    SpeechRequest request = {1, 0, 0, 0, 0, 0, NULL, 0, text ? (unsigned)lstrlenW(text) : 0, text};
    LARGE_INTEGER frequency, start, end;
    if (readingUnits > ReadingUnitsMax) readingUnits = ReadingUnitsMax;
    if (count < 1) count = 1;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < count; i++) CallOnce(kind, &request, readingUnits);
    QueryPerformanceCounter(&end);
    *microseconds = (double)(end.QuadPart - start.QuadPart) * 1e6 / (double)frequency.QuadPart / count;
}
