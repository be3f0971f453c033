// The named objects the host shares with the library, and the HostInfoBlock
// through which the library finds the host's window.
#ifndef LMRHOST_HOST_OBJECTS_H
#define LMRHOST_HOST_OBJECTS_H

#include <windows.h>

#include "shared/ChannelFormat.h"

// A null member is an object that could not be created or opened.
struct ChannelObjects {
    HANDLE blockMutex;
    HANDLE transactionMutex;
    HANDLE requestEvent;
    HANDLE replyEvent;
    HANDLE syncDoneEvent;
    HANDLE speechPostedEvent;
    HANDLE hostReadyEvent;
    HANDLE requestMapping;
    channel::RequestBlockHeader *block;
    HANDLE infoMapping;
    BYTE *info;
};

extern ChannelObjects g_Channel;

// Reports "WHAT unavailable (error N)" as a warning.
void WarnUnavailable(const char *what, DWORD error);

// True when a HostInfoBlock exists and names a live window.
bool AnotherHostRunning();

// Waits up to 5 s for BlockMutex, or until `stop` is set (null: no stop
// event), which wins when both are. An abandoned BlockMutex counts as
// acquired: every request rewrites the fields it uses. A wait that times out
// is reported as a warning naming what was `skipped`.
bool LockBlock(HANDLE stop, const char *skipped);

// Creates or opens a paging-file section and maps all of it read-write.
// Null on failure, with the error in `error`.
void *MapSection(const char *name, DWORD size, HANDLE &mapping, bool &created, DWORD &error);

// Creates or opens the mutexes, events and request block; reports a warning
// for each that is unavailable and goes on without it.
void OpenChannelObjects();
// Creates the HostInfoBlock and fills it in with `window` (null: unpublished).
void PublishHostInfo(HWND window);
// Rewrites only the window word of the HostInfoBlock.
void PublishWindow(HWND window);
void SetHostReady(bool ready);
void CloseChannelObjects();

#endif
