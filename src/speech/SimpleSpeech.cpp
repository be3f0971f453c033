// One-call speech of a NUL-terminated text: a SpeechRequest filled here.
#include "LMRManip.h"
#include "context/LibraryContext.h"

namespace {

// A simple call can be synchronous or ask for pauses, never for an event.
int SpeakSimply(const void *text, bool isAnsi, DWORD length, int param1, int flags, int param3) {
    SpeechRequest request = {};
    request.Version = 1;
    request.SpeechParam1 = param1;
    request.SpeechParam3 = param3;
    request.Flags = ((unsigned)flags & ~SpeechFlagNotify) | SpeechFlagSimple;
    request.IsAnsi = isAnsi ? 1 : 0;
    request.Length = length;
    request.Text = text;
    return LumeralSpeech(&request);
}

}  // namespace

// A null text is rejected here; everything else LumeralSpeech checks and
// records itself.
extern "C" int WINAPI LumeralSimpleSpeechW(const wchar_t *text, int param1, int flags, int param3) {
    if (!text) {
        RecordFailure(LMR_ERR_INVALID_ARGUMENT);
        return 0;
    }
    return SpeakSimply(text, false, (DWORD)lstrlenW(text), param1, flags, param3);
}

extern "C" int WINAPI LumeralSimpleSpeechA(const char *text, int param1, int flags, int param3) {
    if (!text) {
        RecordFailure(LMR_ERR_INVALID_ARGUMENT);
        return 0;
    }
    return SpeakSimply(text, true, (DWORD)lstrlenA(text), param1, flags, param3);
}
