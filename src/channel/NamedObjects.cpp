#include "channel/Channel.h"
#include "context/LibraryContext.h"

using namespace channel;

namespace {

HANDLE CreateManualEvent(const char *name, BOOL signalled) {
    return CreateEventA(nullptr, TRUE, signalled, name);
}

void CloseAndClear(HANDLE &handle) {
    if (handle) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

}  // namespace

// An object that already exists keeps its state; a creation that fails leaves
// its field null and the operations that need it fail as a time-out would.
void OpenNamedObjects() {
    LibraryContext &c = g_Context;
    c.BlockMutex = CreateMutexA(nullptr, FALSE, BlockMutexName);
    OpenRequestBlock();
    c.TransactionMutex = CreateMutexA(nullptr, FALSE, TransactionMutexName);
    c.RequestEvent = CreateManualEvent(RequestEventName, FALSE);
    c.ReplyEvent = CreateManualEvent(ReplyEventName, FALSE);
    c.SyncDoneEvent = CreateManualEvent(SyncDoneEventName, TRUE);
    c.SpeechPostedEvent = CreateManualEvent(SpeechPostedEventName, FALSE);
    c.HostReadyEvent = CreateManualEvent(HostReadyEventName, FALSE);
}

void CloseNamedObjects() {
    LibraryContext &c = g_Context;
    if (c.RequestBlockView) {
        UnmapViewOfFile(c.RequestBlockView);
        c.RequestBlockView = nullptr;
    }
    CloseAndClear(c.RequestBlockMapping);
    HANDLE keyTable = InterlockedExchangePointer((PVOID volatile *)&c.KeyTableMapping, nullptr);
    if (keyTable) CloseHandle(keyTable);
    CloseAndClear(c.BlockMutex);
    CloseAndClear(c.TransactionMutex);
    CloseAndClear(c.RequestEvent);
    CloseAndClear(c.ReplyEvent);
    CloseAndClear(c.SyncDoneEvent);
    CloseAndClear(c.SpeechPostedEvent);
    CloseAndClear(c.HostReadyEvent);
}
