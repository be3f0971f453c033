// Writing to the host's standard output and error with WriteFile: nothing
// is buffered, no C runtime is involved, and no runtime lock is shared with
// the thread that sits in a read of stdin.
#ifndef LMRHOST_STANDARD_STREAMS_H
#define LMRHOST_STANDARD_STREAMS_H

#include <windows.h>

#include "Text.h"

// All of `text`, unless the handle fails (a closed pipe).
void WriteStandard(DWORD which, const char *text, size_t size);

// "lmrhost: " and the pieces as one line on stderr.
template <typename... Pieces>
void PrintError(const Pieces &...pieces) {
    Text line = {};
    Compose(line, "lmrhost: ", pieces..., "\n");
    WriteStandard(STD_ERROR_HANDLE, line.items, line.count);
    Release(line);
}

#endif
