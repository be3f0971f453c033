// Bounded waits on the named objects, as the library and the host both make
// them. An abandoned mutex counts as acquired: every request rewrites the
// fields it uses, so a dead owner's half-written block does no harm, and the
// caller then releases it like any other.
#ifndef LMRMANIP_WAITS_H
#define LMRMANIP_WAITS_H

#include <windows.h>

// True with `mutex` held, taken within `timeout` ms; false for a null handle.
bool AcquireMutex(HANDLE mutex, DWORD timeout);
// As AcquireMutex, unless `stop` is set first; `stop` wins when both are.
// For the host's threads (StoppableWait.cpp).
bool AcquireMutexUnless(HANDLE stop, HANDLE mutex, DWORD timeout);
// Waits `ms` ms unless `stop` is set first: false when it was (or when
// there is no `stop` to wait on); true at once for 0 ms. For the host's
// threads (StoppableWait.cpp).
bool PauseUnless(HANDLE stop, DWORD ms);
// True when the event is signalled within `timeout` ms.
bool WaitForEvent(HANDLE event, DWORD timeout);

#endif
