// Code pages of ANSI text and the conversions to and from UTF-16.
#ifndef LMRMANIP_CHARACTERS_H
#define LMRMANIP_CHARACTERS_H

#include <windows.h>

// The code page for the calling thread's ANSI text, through the context's
// resolver slot.
UINT ResolveCodePage();

// Takes the lead-byte set of the system ANSI code page (load).
void LoadLeadBytes();

// Converts a whole NUL-terminated string, terminator included; `capacity`
// counts the output's room with its terminator. Null on any failure.
wchar_t *AnsiToWide(wchar_t *output, const char *input, int capacity, UINT codePage);
char *WideToAnsi(char *output, const wchar_t *input, int capacity, UINT codePage);

// The first character of an ANSI string as one UTF-16 unit, zero-extended;
// only the first unit of a character that converts to two. 0, or the
// LastError code: LMR_ERR_INVALID_ARGUMENT for a null or empty text,
// LMR_ERR_NOT_INITIALISED when the character does not convert.
LONG FirstCharacterUnit(const char *text, UINT codePage, int *unit);

#endif
