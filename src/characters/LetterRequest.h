// What letter speech and letter reading share: opening the transaction,
// placing the request fields and taking the first character of ANSI text.
#ifndef LMRMANIP_LETTER_REQUEST_H
#define LMRMANIP_LETTER_REQUEST_H

#include <windows.h>

#include "channel/ChannelFormat.h"

// Letter requests wait this long for BlockMutex, whatever LockTimeout says.
constexpr DWORD LetterBlockLockTimeout = 30;

// Sets LastError to `code`; gives the failure result 0.
int LetterFailed(LONG code);

// Finds the host and takes TransactionMutex, then BlockMutex. True with
// both held; false with LastError set and neither held.
bool BeginLetterTransaction();

// Under BlockMutex: writes the request fields in their fixed order and
// resets ReplyEvent, so that no earlier reply counts for this request.
// Gives the RequestId.
DWORD PlaceLetterRequest(channel::RequestBlockHeader *block, WORD command, WORD status, int character,
                         int value);

// The first character of a non-empty ANSI string as one UTF-16 unit,
// zero-extended; only the first unit of a character that converts to two.
// False when it does not convert.
bool FirstCharacterUnit(const char *text, UINT codePage, int *unit);

#endif
