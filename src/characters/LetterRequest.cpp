#include "characters/LetterRequest.h"

#include "LMRManip.h"
#include "channel/Channel.h"
#include "characters/Characters.h"
#include "context/LibraryContext.h"

using namespace channel;

int LetterFailed(LONG code) {
    SetLastErrorCode(code);
    return 0;
}

bool BeginLetterTransaction() {
    LibraryContext &c = g_Context;
    if (!EnsureHost()) return LetterFailed(LMR_ERR_HOST_NOT_FOUND);
    if (!c.HostMessage || !c.RequestBlockView) return LetterFailed(LMR_ERR_NOT_INITIALISED);
    if (!AcquireMutex(c.TransactionMutex, c.LockTimeout)) return LetterFailed(LMR_ERR_BUSY);
    if (AcquireMutex(c.BlockMutex, LetterBlockLockTimeout)) return true;
    ReleaseMutex(c.TransactionMutex);
    return LetterFailed(LMR_ERR_BLOCK_BUSY);
}

DWORD PlaceLetterRequest(RequestBlockHeader *block, WORD command, WORD status, int character, int value) {
    DWORD requestId = GetTickCount();
    block->Command = command;
    block->ResultLength = 0;
    block->AuxWord1 = 0;
    block->RequestId = requestId;
    block->Character = (uint32_t)character;
    block->Flags = (uint32_t)value;
    block->Status = status;
    block->AuxWord2 = 0;
    ResetEvent(g_Context.ReplyEvent);
    return requestId;
}

bool FirstCharacterUnit(const char *text, UINT codePage, int *unit) {
    char first[3];
    TakeFirstCharacter(text, first);
    // Room for one unit per byte and the terminator.
    wchar_t wide[3];
    if (!AnsiToWide(wide, first, lstrlenA(first) + 1, codePage)) return false;
    *unit = (int)(WORD)wide[0];
    return true;
}
