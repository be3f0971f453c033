// Writing to a program's standard output and error with WriteFile: nothing
// is buffered, no C runtime is involved, and no runtime lock is shared with
// a thread that sits in a read of stdin.
#ifndef LMRMANIP_STANDARD_STREAMS_H
#define LMRMANIP_STANDARD_STREAMS_H

#include <windows.h>

#include <stddef.h>

// All of `text`, unless the handle fails (a closed pipe).
void WriteStandard(DWORD which, const char *text, size_t size);

#endif
