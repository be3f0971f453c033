/* The same calls the .NET benchmark makes through the binding, made from C
 * in the same process, against the same host: the difference is the cost of
 * the binding and its marshalling. */
#include <windows.h>

#include "LMRManip.h"

static const wchar_t Text[] = L"Hello from the benchmark.";

static void CallOnce(int call, wchar_t *buffer, int units) {
    unsigned short modifier, key;
    SpeechRequest request = {1, 0, 0, 0, 0, 0, NULL, 0, (unsigned)(sizeof Text / sizeof Text[0] - 1), Text};
    switch (call) {
    case 0: IsLumeralAlive(); break;
    case 1: LumeralSpeech(&request); break;
    case 2: LumeralSimpleSpeechW(Text, 0, 0, 0); break;
    case 3: GetLumeralStatus(2, 0); break;
    case 4: LumeralSpeechUnicodeLetter('A', 0); break;
    case 5: GetLumeralUnicodeLetterReading('A', 0, buffer, units); break;
    case 6: GetLumeralShortcutKey(18000, &modifier, &key, 0); break;
    default: break;
    }
}

/* Microseconds per call of `count` calls of one export. */
__declspec(dllexport) double WINAPI LmrBenchCallLoop(int call, int count) {
    enum { Units = 8192 };
    static wchar_t buffer[Units];
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < count; i++) CallOnce(call, buffer, Units);
    QueryPerformanceCounter(&end);
    return (double)(end.QuadPart - start.QuadPart) * 1e6 / (double)frequency.QuadPart / (count > 0 ? count : 1);
}
