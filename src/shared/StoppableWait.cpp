// Apart from Waits.cpp so that the library, which never waits on two
// objects, does not import WaitForMultipleObjects through it.
#include "shared/Waits.h"

bool AcquireMutexUnless(HANDLE stop, HANDLE mutex, DWORD timeout) {
    if (!mutex) return false;
    HANDLE waits[2] = {stop, mutex};
    DWORD result = WaitForMultipleObjects(2, waits, FALSE, timeout);
    return result == WAIT_OBJECT_0 + 1 || result == WAIT_ABANDONED_0 + 1;
}

bool PauseUnless(HANDLE stop, DWORD ms) { return !ms || WaitForSingleObject(stop, ms) == WAIT_TIMEOUT; }
