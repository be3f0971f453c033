// Letter speech: one character handed to the host to speak, without waiting
// for it.
#include "LMRManip.h"
#include "channel/Channel.h"
#include "characters/Characters.h"
#include "context/LibraryContext.h"

using namespace channel;

namespace {

// 0 with the post's result in `posted`, else the LastError code. A failed
// post is told by the result alone.
LONG SpeakLetter(int character, int value, int *posted) {
    LibraryContext &c = g_Context;
    HWND host;
    LONG failure = BeginTransaction(0, RequestBlockLockTimeout, &host);
    if (failure) return failure;
    DWORD requestId = PlaceRequest(c.RequestBlockView, CommandSpeakLetter, 0, (uint32_t)character, (uint32_t)value);
    EndPlacement();
    SetEvent(c.SpeechPostedEvent);
    *posted = PostMessageA(host, c.HostMessage, MessageLetter, (LPARAM)requestId);
    EndTransaction();
    return 0;
}

}  // namespace

extern "C" int WINAPI LumeralSpeechUnicodeLetter(int character, int value) {
    // First and unlocked, so that every call leaves it reset, a failed one too.
    ResetEvent(g_Context.SpeechPostedEvent);
    int posted = 0;
    RecordFailure(SpeakLetter(character, value, &posted));
    return posted;
}

extern "C" int WINAPI LumeralSpeechAnsiLetter(const char *text, int value) {
    // Before any check, so that even a rejected call settles the resolver.
    UINT codePage = ResolveCodePage();
    int unit;
    LONG failure = FirstCharacterUnit(text, codePage, &unit);
    if (!failure) return LumeralSpeechUnicodeLetter(unit, value);
    RecordFailure(failure);
    return 0;
}
