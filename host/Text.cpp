#include "Text.h"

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

void AppendPiece(Text &text, uint32_t number) { AppendFormatted(text, "%u", number); }

void AppendFormatted(Text &text, const char *format, ...) {
    char formatted[32];
    va_list arguments;
    va_start(arguments, format);
    FormatTextList(formatted, sizeof formatted, format, arguments);
    va_end(arguments);
    AppendPiece(text, formatted);
}

bool AppendUtf8AsUnits(Units &units, const char *utf8, size_t size) {
    if (size == 0) return true;
    int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, (int)size, nullptr, 0);
    if (count <= 0 || !GrowItems((void **)&units.items, &units.room, units.count, (size_t)count, sizeof(wchar_t)))
        return false;
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, (int)size, units.items + units.count, count);
    units.count += (size_t)count;
    units.items[units.count] = 0;
    return true;
}

void AppendUnitsAsUtf8(Text &text, const wchar_t *units, size_t count) {
    if (count == 0) return;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, units, (int)count, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0 || !GrowItems((void **)&text.items, &text.room, text.count, (size_t)bytes, 1)) return;
    WideCharToMultiByte(CP_UTF8, 0, units, (int)count, text.items + text.count, bytes, nullptr, nullptr);
    text.count += (size_t)bytes;
    text.items[text.count] = 0;
}
