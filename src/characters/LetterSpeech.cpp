// Letter speech: one character handed to the host to speak, without waiting
// for it.
#include "LMRManip.h"
#include "channel/Channel.h"
#include "characters/Characters.h"
#include "characters/LetterRequest.h"
#include "context/LibraryContext.h"

using namespace channel;

extern "C" int WINAPI LumeralSpeechUnicodeLetter(int character, int value) {
    LibraryContext &c = g_Context;
    // First and unlocked, so that every call leaves it reset, a failed one too.
    ResetEvent(c.SpeechPostedEvent);
    if (!BeginLetterTransaction()) return 0;
    DWORD requestId = PlaceLetterRequest(c.RequestBlockView, CommandSpeakLetter, 0, character, value);
    ReleaseMutex(c.BlockMutex);
    SetEvent(c.SpeechPostedEvent);
    // A failed post is told by the result alone; LastError stays as it was.
    int posted = PostMessageA(c.HostWindow, c.HostMessage, MessageLetter, (LPARAM)requestId);
    ReleaseMutex(c.TransactionMutex);
    return posted;
}

extern "C" int WINAPI LumeralSpeechAnsiLetter(const char *text, int value) {
    // Before any check, so that even a rejected call settles the resolver.
    UINT codePage = ResolveCodePage();
    if (!text || !text[0]) return LetterFailed(LMR_ERR_INVALID_ARGUMENT);
    int unit;
    if (!FirstCharacterUnit(text, codePage, &unit)) return LetterFailed(LMR_ERR_NOT_INITIALISED);
    return LumeralSpeechUnicodeLetter(unit, value);
}
