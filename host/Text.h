// The host's texts: UTF-8 in a List<char> (Text), UTF-16 in a
// List<wchar_t> (Units), and the few string functions the host needs,
// written here so that the host needs no C or C++ library for them.
#ifndef LMRHOST_TEXT_H
#define LMRHOST_TEXT_H

#include <stddef.h>
#include <stdint.h>

#include "List.h"
#include "shared/FormatText.h"

using Text = List<char>;
using Units = List<wchar_t>;

// The text as a C string, "" when nothing was ever appended.
inline const char *TextOf(const Text &text) { return text.items ? text.items : ""; }

size_t TextLength(const char *text);
bool SameText(const char *a, const char *b);
bool StartsWith(const char *text, const char *prefix);
// True when `part` occurs in `text` (always for an empty `part`).
bool Contains(const char *text, const char *part);

// Appends nothing when memory is short: a report or a message is then cut,
// never overrun.
void AppendBytes(Text &text, const char *bytes, size_t size);
inline void AppendPiece(Text &text, const char *piece) { AppendBytes(text, piece, TextLength(piece)); }
inline void AppendPiece(Text &text, const Text &piece) { AppendBytes(text, piece.items, piece.count); }
// A number in decimal (a size_t is cast to one of these by its caller).
void AppendPiece(Text &text, uint32_t number);
inline void AppendPiece(Text &text, unsigned long number) { AppendPiece(text, (uint32_t)number); }
inline void AppendPiece(Text &text, int number) { AppendPiece(text, (uint32_t)number); }

// Appends each piece (C strings, Texts, numbers) in turn.
template <typename... Pieces>
void Compose(Text &text, const Pieces &...pieces) {
    (AppendPiece(text, pieces), ...);
}

// `format` with its arguments, as FormatText writes it ("%u", "0x%04X",
// ...), up to 31 bytes.
void AppendFormatted(Text &text, const char *format, ...) LMR_FORMAT_CHECKED(2, 3);

// `size` bytes of UTF-8 appended as UTF-16. Strict: false, appending
// nothing, when they are not UTF-8 (or memory is short).
bool AppendUtf8AsUnits(Units &units, const char *utf8, size_t size);
// `count` UTF-16 units appended as UTF-8, a lone surrogate substituted.
void AppendUnitsAsUtf8(Text &text, const wchar_t *units, size_t count);

#endif
