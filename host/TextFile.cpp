#include "TextFile.h"

#include <windows.h>

namespace {

bool ReadAll(HANDLE file, Text &contents) {
    char buffer[4096];
    DWORD got;
    for (;;) {
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return false;
        if (!got) return true;
        if (!Append(contents, buffer, got)) return false;
    }
}

}  // namespace

bool ReadTextFile(const char *path, Text &contents) {
    Units widePath = {};
    bool read = false;
    if (AppendUtf8AsUnits(widePath, path, TextLength(path))) {
        HANDLE file = CreateFileW(widePath.items, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            read = ReadAll(file, contents);
            CloseHandle(file);
        }
    }
    Release(widePath);
    return read;
}

bool NextLine(const Text &contents, size_t &at, Text &line) {
    Truncate(line, 0);
    if (at >= contents.count) return false;
    size_t end = at;
    while (end < contents.count && contents.items[end] != '\n') ++end;
    AppendBytes(line, contents.items + at, end - at);
    at = end < contents.count ? end + 1 : end;
    return true;
}
