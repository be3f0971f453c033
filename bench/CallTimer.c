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
 *   9  LumeralSimpleSpeechA(text in the thread's ANSI code page, 0, 0, 0)
 *  10  LumeralSpeech(version 1 ANSI request of that text, no flags)
 *  11  LumeralSpeechAnsiLetter("A", 0)
 *  12  GetLumeralAnsiLetterReading("A", 0, buffer, 2 * readingUnits + 1)
 *  13  StopLumeralSpeech(0)
 *  14  IsLumeralSpeakingNow()
 *  15  GetLumeralAttribute(7)                      a command exchange
 *  16  IsLumeralVoiceStopped(&second)              a command exchange
 *  17  SetLumeralStatus(2, 0, 0)                   a command exchange
 *  18  RegisterEventMessage(0, 0)
 *  19  UnregisterEventMessage(0, 0)
 *  20  GetLumeralStatus(1, 0)                      readiness, no exchange
 *  21  HasSyncSpeechDone()
 *  22  GetLMDllAttributeInt(1000)                  no host involved
 *  23  SetLMDllAttributeInt(1000, 3500)            no host involved
 *  24  LumeralSpeech(Sync | Notify request of text with an event), then
 *      a wait until the library sets the event: speech to its end
 * The ANSI text is converted once, before the timed calls, as a C client
 * holds its text ready.
 */
#include <windows.h>

#include "LMRManip.h"

enum { ReadingUnitsMax = 8193, AnsiTextMax = 1024 };

static wchar_t reading[ReadingUnitsMax];
static char ansiReading[2 * ReadingUnitsMax + 1];

/* The requests and text of one timing run. */
typedef struct TimedRequests {
    SpeechRequest wide;
    SpeechRequest ansi;
    SpeechRequest toEnd;
    char ansiText[AnsiTextMax];
} TimedRequests;

static void SpeakToEnd(SpeechRequest *request) {
    ResetEvent(request->NotifyEvent);
    if (LumeralSpeech(request)) WaitForSingleObject(request->NotifyEvent, INFINITE);
}

static void CallOnce(int kind, TimedRequests *timed, int readingUnits) {
    SpeechRequest *request = &timed->wide;
    unsigned short modifier, key;
    int second;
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
    case 9: LumeralSimpleSpeechA(timed->ansiText, 0, 0, 0); break;
    case 10: LumeralSpeech(&timed->ansi); break;
    case 11: LumeralSpeechAnsiLetter("A", 0); break;
    case 12: GetLumeralAnsiLetterReading("A", 0, ansiReading, 2 * readingUnits + 1); break;
    case 13: StopLumeralSpeech(0); break;
    case 14: IsLumeralSpeakingNow(); break;
    case 15: GetLumeralAttribute(7); break;
    case 16: IsLumeralVoiceStopped(&second); break;
    case 17: SetLumeralStatus(2, 0, 0); break;
    case 18: RegisterEventMessage(0, 0); break;
    case 19: UnregisterEventMessage(0, 0); break;
    case 20: GetLumeralStatus(1, 0); break;
    case 21: HasSyncSpeechDone(); break;
    case 22: GetLMDllAttributeInt(1000); break;
    case 23: SetLMDllAttributeInt(1000, 3500); break;
    case 24: SpeakToEnd(&timed->toEnd); break;
    default: break;
    }
}

__declspec(dllexport) void WINAPI LmrTimeCalls(int kind, int count, const wchar_t *text, int readingUnits,
                                               double *microseconds) {
    SpeechRequest request = {1, 0, 0, 0, 0, 0, NULL, 0, text ? (unsigned)lstrlenW(text) : 0, text};
    TimedRequests timed = {request, request, request, ""};
    LARGE_INTEGER frequency, start, end;
    if (readingUnits > ReadingUnitsMax) readingUnits = ReadingUnitsMax;
    if (count < 1) count = 1;
    if (text) WideCharToMultiByte(CP_THREAD_ACP, 0, text, -1, timed.ansiText, AnsiTextMax - 1, NULL, NULL);
    timed.ansi.IsAnsi = TRUE;
    timed.ansi.Length = (unsigned)lstrlenA(timed.ansiText);
    timed.ansi.Text = timed.ansiText;
    timed.toEnd.Flags = SpeechFlagSync | SpeechFlagNotify;
    timed.toEnd.NotifyEvent = kind == 24 ? CreateEventW(NULL, TRUE, FALSE, NULL) : NULL;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < count; i++) CallOnce(kind, &timed, readingUnits);
    QueryPerformanceCounter(&end);
    if (timed.toEnd.NotifyEvent) CloseHandle(timed.toEnd.NotifyEvent);
    *microseconds = (double)(end.QuadPart - start.QuadPart) * 1e6 / (double)frequency.QuadPart / count;
}
