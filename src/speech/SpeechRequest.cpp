// LumeralSpeech: a text and its options placed in the request block and
// announced to the host, with the wait for a synchronous request and the
// thread that reports its completion.
#include <string.h>

#include "LMRManip.h"
#include "channel/Channel.h"
#include "channel/DataArea.h"
#include "characters/Characters.h"
#include "characters/CopyText.h"
#include "context/LibraryContext.h"
#include "speech/PauseTags.h"

using namespace channel;

namespace {

constexpr DWORD AnsiStackBytes = 2048;
// Longer texts are cut here before they reach the block.
constexpr DWORD MaxTextUnits = 32000;

// The UTF-16 text that goes into the block, and the heap memory behind it.
struct PreparedText {
    const wchar_t *text;
    DWORD length;
    wchar_t shortText[AnsiStackBytes];  // a short ANSI text, converted
    wchar_t *longText;                  // a long text: cut copy or converted ANSI
    uint16_t *pauseOutput;              // output of pause insertion
};

void *HeapZeroed(SIZE_T bytes) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes); }

void HeapRelease(void *memory) {
    if (memory) HeapFree(GetProcessHeap(), 0, memory);
}

// The ANSI text up to Length bytes or its first NUL, cut at MaxTextUnits
// bytes, converted with `codePage`. A short text stays on the stack; a long
// one is converted on the heap, so that no call needs a large stack frame.
void PrepareAnsiText(const SpeechRequest *request, UINT codePage, PreparedText *prepared) {
    const char *text = (const char *)request->Text;
    DWORD length = request->Length;
    if (!length || !text) return;
    char stackCopy[AnsiStackBytes] = {};
    char *ansi = stackCopy;
    DWORD kept = length;
    if (length >= AnsiStackBytes) {
        // Only the first MaxTextUnits bytes go on, so no more is copied (and
        // a Length near 4 GiB cannot wrap the buffer size).
        if (kept > MaxTextUnits) kept = MaxTextUnits;
        ansi = (char *)HeapZeroed(kept + 1);
        if (!ansi) return;
    }
    DWORD n = CopyUpToNul(ansi, text, kept);
    ansi[n] = 0;
    wchar_t *wide = prepared->shortText;
    if (ansi != stackCopy) wide = prepared->longText = (wchar_t *)HeapZeroed((n + 1) * sizeof(wchar_t));
    if (wide && AnsiToWide(wide, ansi, (int)n + 1, codePage)) {
        prepared->text = wide;
        prepared->length = (DWORD)lstrlenW(wide);
    }
    if (ansi != stackCopy) HeapRelease(ansi);
}

void PrepareWideText(const SpeechRequest *request, PreparedText *prepared) {
    const wchar_t *text = (const wchar_t *)request->Text;
    prepared->text = text;
    prepared->length = request->Length;
    if (request->Length <= MaxTextUnits) return;
    wchar_t *copy = (wchar_t *)HeapZeroed((MaxTextUnits + 1) * sizeof(wchar_t));
    if (!copy) return;  // the caller's text is used as it is
    CopyUpToNul(copy, text, MaxTextUnits);
    prepared->text = prepared->longText = copy;
}

// Pause insertion on a short text; true when the text was rewritten.
bool InsertPauses(PreparedText *prepared) {
    if (!prepared->text || prepared->length >= (DWORD)PauseTextLimit) return false;
    int length = (int)prepared->length;
    uint16_t *output = (uint16_t *)HeapZeroed(PauseOutputUnits(length) * sizeof(uint16_t));
    if (!output) return false;
    prepared->pauseOutput = output;
    int outputLength;
    if (!InsertPauseTags((const uint16_t *)prepared->text, length, g_Context.PauseUnit, output, &outputLength))
        return false;
    prepared->text = (const wchar_t *)output;
    prepared->length = (DWORD)outputLength;
    return true;
}

// At most capacity - 1 units, stopping before a NUL, so the zeroed area
// keeps a terminator.
void CopyIntoDataArea(const PreparedText &prepared, unsigned char *area, uint32_t bytes) {
    if (!prepared.text) return;
    DWORD room = bytes / sizeof(wchar_t) - 1;
    DWORD count = prepared.length < room ? prepared.length : room;
    for (DWORD i = 0; i < count && prepared.text[i]; ++i) StoreUnit(area, i, (uint16_t)prepared.text[i]);
}

// This DLL's module handle, noted when a notifier takes its reference: the
// notifier gives that reference back without a lookup that could fail.
HMODULE volatile g_NotifierModule;

// Sets the client's event once the host has finished the speech, or after
// NotifyWaitTimeout. The thread holds its own reference on this DLL, so a
// client may unload the library while it waits.
DWORD WINAPI CompletionNotifier(void *notifyEvent) {
    WaitForSingleObject(g_Context.SyncDoneEvent, NotifyWaitTimeout);
    SetEvent((HANDLE)notifyEvent);
    FreeLibraryAndExitThread(g_NotifierModule, 1);
}

bool StartCompletionNotifier(HANDLE notifyEvent) {
    HMODULE self;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, (LPCSTR)&CompletionNotifier, &self))
        return false;
    g_NotifierModule = self;
    HANDLE thread = CreateThread(nullptr, 0, CompletionNotifier, notifyEvent, 0, nullptr);
    if (!thread) {
        FreeLibrary(self);
        return false;
    }
    CloseHandle(thread);
    return true;
}

// Steps after the request is posted: the acknowledgement of a synchronous
// request and the completion notifier. Gives the call's result.
int AwaitAcknowledgement(const SpeechRequest *request) {
    bool acknowledged = WaitForEvent(g_Context.ReplyEvent, g_Context.ReplyTimeout);
    if (!(request->Flags & SpeechFlagNotify) || !request->NotifyEvent) return acknowledged ? 1 : 0;
    if (acknowledged && StartCompletionNotifier(request->NotifyEvent)) return 1;
    SetEvent(request->NotifyEvent);
    return 0;
}

// What the request itself can get wrong, before any lock is taken.
LONG RequestFault(const SpeechRequest *request) {
    if (!request) return LMR_ERR_INVALID_ARGUMENT;
    if (request->Version != 1) return LMR_ERR_BAD_REQUEST_VERSION;
    return 0;
}

// Under BlockMutex: the fields and the text of the request. False, with
// nothing written, when the header describes no data area inside the block.
bool PlaceSpeech(const SpeechRequest *request, UINT codePage, PreparedText *prepared, DWORD *requestId) {
    LibraryContext &c = g_Context;
    RequestBlockHeader *block = c.RequestBlockView;
    unsigned char *area;
    uint32_t areaBytes;
    if (!LocateDataArea(block, &area, &areaBytes)) return false;
    memset(area, 0, areaBytes);
    *requestId = PlaceRequest(block, CommandSpeak, 0, 0, request->Flags);
    block->SpeechParam1 = (uint32_t)request->SpeechParam1;
    block->SpeechParam2 = (uint32_t)request->SpeechParam2;
    block->SpeechParam3 = (uint32_t)request->SpeechParam3;
    if (request->Flags & SpeechFlagSync) ResetEvent(c.SyncDoneEvent);

    if (request->IsAnsi || !request->Text)
        PrepareAnsiText(request, codePage, prepared);
    else
        PrepareWideText(request, prepared);
    if ((request->Flags & SpeechFlagInsertPauses) && InsertPauses(prepared)) block->Flags |= SpeechFlagTagged;
    CopyIntoDataArea(*prepared, area, areaBytes);
    return true;
}

// Places and announces the request; 0 with the call's result in `result`,
// else the LastError code.
LONG Speak(const SpeechRequest *request, UINT codePage, int *result) {
    LibraryContext &c = g_Context;
    HWND host;
    LONG failure = BeginTransaction(RequestFault(request), RequestBlockLockTimeout, &host);
    if (failure) return failure;
    PreparedText prepared = {};
    DWORD requestId;
    bool placed = PlaceSpeech(request, codePage, &prepared, &requestId);
    EndPlacement();
    if (placed) {
        SetEvent(c.SpeechPostedEvent);
        PostMessageA(host, c.HostMessage, MessageSpeech, (LPARAM)requestId);
    }
    HeapRelease(prepared.longText);
    HeapRelease(prepared.pauseOutput);
    EndTransaction();
    if (!placed) return LMR_ERR_NOT_INITIALISED;
    *result = (request->Flags & SpeechFlagSync) ? AwaitAcknowledgement(request) : 1;
    return 0;
}

}  // namespace

extern "C" int WINAPI LumeralSpeech(const SpeechRequest *request) {
    // Before any check, so that even a rejected call settles the resolver
    // and leaves SpeechPostedEvent reset.
    UINT codePage = ResolveCodePage();
    ResetEvent(g_Context.SpeechPostedEvent);
    int result = 0;
    RecordFailure(Speak(request, codePage, &result));
    return result;
}
