#include "shared/Text.h"

#include <windows.h>

size_t TextLength(const char *text) {
    size_t length = 0;
    while (text[length]) ++length;
    return length;
}

bool SameText(const char *a, const char *b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

bool StartsWith(const char *text, const char *prefix) {
    while (*prefix && *text == *prefix) ++text, ++prefix;
    return !*prefix;
}

bool Contains(const char *text, const char *part) {
    for (;; ++text) {
        if (StartsWith(text, part)) return true;
        if (!*text) return false;
    }
}

void AppendBytes(Text &text, const char *bytes, size_t size) {
    if (size) Append(text, bytes, size);
}

void AppendPadded(Text &text, const char *piece, size_t width) {
    size_t length = TextLength(piece);
    AppendBytes(text, piece, length);
    for (; length < width; ++length) AppendBytes(text, " ", 1);
}

void AppendPiece(Text &text, uint32_t number) { AppendFormatted(text, "%u", number); }

void AppendFormatted(Text &text, const char *format, ...) {
    char formatted[32];
    va_list arguments;
    va_start(arguments, format);
    FormatTextList(formatted, sizeof formatted, format, arguments);
    va_end(arguments);
    AppendPiece(text, formatted);
}

namespace {

bool AppendConvertedUnits(Units &units, const char *bytes, size_t size, UINT codePage, DWORD flags) {
    if (size == 0) return true;
    int count = MultiByteToWideChar(codePage, flags, bytes, (int)size, nullptr, 0);
    if (count <= 0 || !GrowItems((void **)&units.items, &units.room, units.count, (size_t)count, sizeof(wchar_t)))
        return false;
    MultiByteToWideChar(codePage, flags, bytes, (int)size, units.items + units.count, count);
    units.count += (size_t)count;
    units.items[units.count] = 0;
    return true;
}

}  // namespace

bool AppendUtf8AsUnits(Units &units, const char *utf8, size_t size) {
    return AppendConvertedUnits(units, utf8, size, CP_UTF8, MB_ERR_INVALID_CHARS);
}

void AppendBytesAsUnits(Units &units, const char *bytes, size_t size, unsigned codePage) {
    AppendConvertedUnits(units, bytes, size, codePage, 0);
}

void AppendUnitsAsUtf8(Text &text, const wchar_t *units, size_t count) { AppendUnitsAsBytes(text, units, count, CP_UTF8); }

void AppendUnitsAsBytes(Text &text, const wchar_t *units, size_t count, unsigned codePage) {
    if (count == 0) return;
    int bytes = WideCharToMultiByte(codePage, 0, units, (int)count, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0 || !GrowItems((void **)&text.items, &text.room, text.count, (size_t)bytes, 1)) return;
    WideCharToMultiByte(codePage, 0, units, (int)count, text.items + text.count, bytes, nullptr, nullptr);
    text.count += (size_t)bytes;
    text.items[text.count] = 0;
}
