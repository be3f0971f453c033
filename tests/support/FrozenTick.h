// The DLL's tick count held at a value the test sets, through its import of
// GetTickCount: requests then fall within one tick, as they do on Windows
// between two steps of its 15.6 ms clock, however long they take here.
#ifndef LMRTEST_FROZEN_TICK_H
#define LMRTEST_FROZEN_TICK_H

#include <windows.h>

#include "support/ImportHook.h"

class FrozenTick {
public:
    FrozenTick(HMODULE library, DWORD tick) : hook_(library, "kernel32.dll", "GetTickCount", (void *)Now) {
        Set(tick);
    }
    bool installed() const { return hook_.installed(); }
    static void Set(DWORD tick) { tick_ = tick; }

private:
    static DWORD WINAPI Now() { return tick_; }
    static inline volatile DWORD tick_ = 0;
    ImportHook hook_;
};

#endif
