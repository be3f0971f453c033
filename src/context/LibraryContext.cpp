#include "context/LibraryContext.h"

#include "LMRManip.h"

// Constant-initialised: no constructor runs at load.
LibraryContext g_Context = {
    0, nullptr, 0,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
    2500, 3500, 20, 10,
    nullptr, {},
};

extern "C" int WINAPI GetLumeralLastError(void) { return g_Context.LastError; }
