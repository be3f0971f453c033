// The library's one process-wide state record.
#ifndef LMRMANIP_LIBRARY_CONTEXT_H
#define LMRMANIP_LIBRARY_CONTEXT_H

#include <windows.h>

#include "shared/ChannelFormat.h"

// Gives the code page of ANSI text from the calling thread.
typedef UINT (*CodePageFunction)();

struct LibraryContext {
    // Host link.
    UINT HostMessage;
    HWND volatile HostWindow;
    LONG volatile LastError;

    // Named objects shared with the host and the other clients.
    HANDLE BlockMutex;
    HANDLE RequestBlockMapping;
    channel::RequestBlockHeader *RequestBlockView;
    HANDLE TransactionMutex;
    HANDLE RequestEvent;
    HANDLE ReplyEvent;
    HANDLE SyncDoneEvent;
    HANDLE SpeechPostedEvent;
    HANDLE HostReadyEvent;
    HANDLE volatile KeyTableMapping;
    // Stops and subscriptions this process posted to the host since the last
    // wait for a posted request: messages that such a request may stand
    // behind in the host's queue.
    LONG volatile PostedAhead;

    // Settings, in milliseconds. The time-outs are 16-bit cells so that no
    // value can make a wait unbounded.
    WORD volatile LockTimeout;
    WORD volatile ReplyTimeout;
    LONG volatile PauseUnit;
    LONG PostStopDelay;

    // Null until the first call that needs it chooses one, atomically.
    CodePageFunction volatile CodePageResolver;
    // Lead bytes of the system ANSI code page as it was at load.
    bool LeadByte[256];
};

// Constants of the library.
constexpr int FixedAttributeValue = 5;
constexpr DWORD NotifyWaitTimeout = 60000;

extern LibraryContext g_Context;

// Each export's one place for LastError: internal steps give back a code (0
// for success), and the export records it. Success never clears the cell.
inline void RecordFailure(LONG code) {
    if (code) g_Context.LastError = code;
}

#endif
