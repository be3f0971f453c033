#include "HostObjects.h"

#include "Report.h"
#include "shared/RequestBlockFormat.h"
#include "shared/Waits.h"

using namespace channel;

ChannelObjects g_Channel;

namespace {

constexpr DWORD HostInfoBlockSize = 4096;
constexpr DWORD HostInfoReservedOffset = 0;
constexpr DWORD HostInfoProcessOffset = 8;
constexpr DWORD BlockLockTimeout = 5000;

HANDLE Checked(HANDLE object, const char *what) {
    if (!object) WarnUnavailable(what, GetLastError());
    return object;
}

HANDLE OpenManualEvent(const char *name, BOOL signalled, const char *what) {
    return Checked(CreateEventA(nullptr, TRUE, signalled, name), what);
}

}  // namespace

void WarnUnavailable(const char *what, DWORD error) { ReportWarning(what, " unavailable (error ", error, ")"); }

bool LockBlock(HANDLE stop, const char *skipped) {
    HANDLE mutex = g_Channel.blockMutex;
    if (stop ? AcquireMutexUnless(stop, mutex, BlockLockTimeout) : AcquireMutex(mutex, BlockLockTimeout))
        return true;
    if (!stop || WaitForSingleObject(stop, 0) != WAIT_OBJECT_0)
        ReportWarning("BlockMutex busy: ", skipped);
    return false;
}

void *MapSection(const char *name, DWORD size, HANDLE &mapping, bool &created, DWORD &error) {
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    error = GetLastError();
    if (!mapping) return nullptr;
    created = error != ERROR_ALREADY_EXISTS;
    void *view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size);
    if (!view) {
        error = GetLastError();
        CloseHandle(mapping);
        mapping = nullptr;
    }
    return view;
}

namespace {

void OpenRequestBlock() {
    bool created = false;
    DWORD error;
    void *view = MapSection(RequestBlockName, RequestBlockSize, g_Channel.requestMapping, created, error);
    if (!view) return WarnUnavailable("request block", error);
    g_Channel.block = (RequestBlockHeader *)view;
    if (created) FormatNewRequestBlock(g_Channel.blockMutex, g_Channel.block);
}

// The library reads the window word with a plain 32-bit load.
void WriteInfoWord(DWORD offset, DWORD value) {
    if (g_Channel.info) *(volatile DWORD *)(g_Channel.info + offset) = value;
}

DWORD WindowWord(HWND window) { return WordFromWindow((uintptr_t)window); }

void CloseAndClear(HANDLE &handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

}  // namespace

bool AnotherHostRunning() {
    HANDLE section = OpenFileMappingA(FILE_MAP_READ, FALSE, HostInfoBlockName);
    if (!section) return false;
    const BYTE *view = (const BYTE *)MapViewOfFile(section, FILE_MAP_READ, 0, 0, HostInfoViewSize);
    bool live = false;
    if (view) {
        live = IsWindow((HWND)WindowFromWord(*(const DWORD *)(view + HostInfoWindowOffset))) != FALSE;
        UnmapViewOfFile(view);
    }
    CloseHandle(section);
    return live;
}

void OpenChannelObjects() {
    ChannelObjects &c = g_Channel;
    c.blockMutex = Checked(CreateMutexA(nullptr, FALSE, BlockMutexName), "BlockMutex");
    c.transactionMutex = Checked(CreateMutexA(nullptr, FALSE, TransactionMutexName), "TransactionMutex");
    c.requestEvent = OpenManualEvent(RequestEventName, FALSE, "RequestEvent");
    c.replyEvent = OpenManualEvent(ReplyEventName, FALSE, "ReplyEvent");
    c.syncDoneEvent = OpenManualEvent(SyncDoneEventName, TRUE, "SyncDoneEvent");
    c.speechPostedEvent = OpenManualEvent(SpeechPostedEventName, FALSE, "SpeechPostedEvent");
    c.hostReadyEvent = OpenManualEvent(HostReadyEventName, FALSE, "HostReadyEvent");
    OpenRequestBlock();
}

void PublishHostInfo(HWND window) {
    bool created = false;
    DWORD error;
    void *view = MapSection(HostInfoBlockName, HostInfoBlockSize, g_Channel.infoMapping, created, error);
    if (!view) return WarnUnavailable("HostInfoBlock", error);
    g_Channel.info = (BYTE *)view;
    WriteInfoWord(HostInfoReservedOffset, 0);
    WriteInfoWord(HostInfoProcessOffset, GetCurrentProcessId());
    // The window last: a reader that sees it finds the rest in place.
    WriteInfoWord(HostInfoWindowOffset, WindowWord(window));
}

void PublishWindow(HWND window) { WriteInfoWord(HostInfoWindowOffset, WindowWord(window)); }

void SetHostReady(bool ready) {
    if (!g_Channel.hostReadyEvent) return;
    if (ready) {
        SetEvent(g_Channel.hostReadyEvent);
    } else {
        ResetEvent(g_Channel.hostReadyEvent);
    }
}

void CloseChannelObjects() {
    ChannelObjects &c = g_Channel;
    if (c.block) UnmapViewOfFile(c.block);
    if (c.info) UnmapViewOfFile(c.info);
    c.block = nullptr;
    c.info = nullptr;
    HANDLE *handles[] = {&c.requestMapping, &c.infoMapping, &c.blockMutex, &c.transactionMutex,
                         &c.requestEvent, &c.replyEvent, &c.syncDoneEvent, &c.speechPostedEvent,
                         &c.hostReadyEvent};
    for (HANDLE *handle : handles) CloseAndClear(*handle);
}
