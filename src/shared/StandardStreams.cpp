#include "shared/StandardStreams.h"

void WriteStandard(DWORD which, const char *text, size_t size) {
    HANDLE out = GetStdHandle(which);
    DWORD written;
    for (size_t at = 0; at < size; at += written) {
        if (!WriteFile(out, text + at, (DWORD)(size - at), &written, nullptr) || !written) break;
    }
}
