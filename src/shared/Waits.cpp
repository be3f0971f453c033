#include "shared/Waits.h"

bool AcquireMutex(HANDLE mutex, DWORD timeout) {
    if (!mutex) return false;
    DWORD result = WaitForSingleObject(mutex, timeout);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

bool WaitForEvent(HANDLE event, DWORD timeout) {
    return event && WaitForSingleObject(event, timeout) == WAIT_OBJECT_0;
}
