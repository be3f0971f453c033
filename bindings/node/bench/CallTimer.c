/* The C side of the Node binding's benchmark: each call of the benchmark,
 * made from C and timed here, so that the node process can interleave it with
 * the same call through the binding. It measures; it never judges.
 *   double WINAPI TimeCall(int kind): microseconds of one call of `kind`. */
#include <windows.h>

#include "LMRManip.h"

static const wchar_t Text29[] = L"Twenty-nine units of speech..";

static void Call(int kind) {
    wchar_t reading[64];
    unsigned short modifier, key;
    switch (kind) {
        case 0: GetLumeralLastError(); break;
        case 1: IsLumeralAlive(); break;
        case 2: LumeralSimpleSpeechW(Text29, 0, 0, 0); break;
        case 3: GetLumeralStatus(2, 0); break;
        case 4: LumeralSpeechUnicodeLetter(65, 0); break;
        case 5: GetLumeralUnicodeLetterReading(65, 0, reading, 64); break;
        case 6: GetLumeralShortcutKey(700, &modifier, &key, 0); break;
        case 7: GetLumeralShortcutKey(18350, &modifier, &key, 0); break;
        default: break;
    }
}

__declspec(dllexport) double WINAPI TimeCall(int kind) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    Call(kind);
    QueryPerformanceCounter(&end);
    return (double)(end.QuadPart - start.QuadPart) * 1e6 / (double)frequency.QuadPart;
}
