// Finding the host's window, the presence tests and event subscription.
#include "LMRManip.h"
#include "channel/Channel.h"
#include "context/LibraryContext.h"

using namespace channel;

namespace {

// Posts a subscription message; the first value travels as lParam.
int PostSubscription(UINT message, int first, int second) {
    HWND host = EnsureHost();
    if (!host) return 0;
    BOOL posted = PostMessageA(host, message, (WPARAM)(DWORD)second, (LPARAM)first);
    if (posted) NotePostedAhead();
    return posted;
}

}  // namespace

HWND FindHost() {
    HANDLE section = OpenFileMappingA(FILE_MAP_READ, FALSE, HostInfoBlockName);
    if (!section) return nullptr;
    const BYTE *view = (const BYTE *)MapViewOfFile(section, FILE_MAP_READ, 0, 0, HostInfoViewSize);
    if (!view) {
        CloseHandle(section);
        return nullptr;
    }
    HWND window = (HWND)WindowFromWord(*(const DWORD *)(view + HostInfoWindowOffset));
    g_Context.HostWindow = window;
    UnmapViewOfFile(view);
    CloseHandle(section);
    return window;
}

HWND EnsureHost() {
    HWND window = g_Context.HostWindow;
    if (window && IsWindow(window)) return window;
    g_Context.HostWindow = nullptr;
    return FindHost();
}

extern "C" int WINAPI IsLumeralAlive(void) { return EnsureHost() ? 1 : 0; }

// GetLumeralStatus with id 1: readiness is answered here, without the host.
int HostReadiness() {
    if (!WaitForEvent(g_Context.HostReadyEvent, 0)) return 0;
    return EnsureHost() ? 1 : 0;
}

extern "C" int WINAPI RegisterEventMessage(int first, int second) {
    return PostSubscription(SubscribeMessage, first, second);
}

extern "C" int WINAPI UnregisterEventMessage(int first, int second) {
    return PostSubscription(UnsubscribeMessage, first, second);
}

extern "C" void WINAPI LumeralCommand(int, int) {}
