#include "HostWindow.h"

#include "Letters.h"
#include "Report.h"
#include "Speech.h"
#include "shared/ChannelFormat.h"

using namespace channel;

namespace {

constexpr const char *WindowClassName = "LumeralStandInHost";
constexpr UINT ScriptLineMessage = WM_APP + 1;

UINT g_HostMessage;
HWND g_Window;
ScriptLineHandler g_ApplyLine;
// The line being sent; the message's pointer is trusted only if it is this
// one, as any process can send the message number.
const char *volatile g_SentLine;

// The registered host message, by its code in wParam.
LRESULT HandleHostMessage(HWND window, WPARAM code, LPARAM lparam) {
    switch (code) {
    case MessageSpeech: TakeSpeechRequest(window, (uint32_t)lparam); return 0;
    case MessageStop: StopSpeaking((uint32_t)lparam); return 0;
    case MessageSpeakingQuery: return AnswerSpeakingQuery();
    case MessageLetter: TakeLetterRequest((uint32_t)lparam); return 0;
    case MessageReading: QueueReadingRequest((uint32_t)lparam); return 0;
    default: ReportHostMessage((uint32_t)code, (uint32_t)lparam); return 0;
    }
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == g_HostMessage) return HandleHostMessage(window, wparam, lparam);
    switch (message) {
    case SubscribeMessage: ReportSubscribe((uint32_t)wparam, (uint32_t)lparam); return 0;
    case UnsubscribeMessage: ReportUnsubscribe((uint32_t)wparam, (uint32_t)lparam); return 0;
    case ScriptLineMessage:
        if (lparam && (const char *)lparam == g_SentLine) g_ApplyLine(g_SentLine);
        return 0;
    case WM_TIMER:
        if (wparam == SyncDoneTimer) FinishSyncSpeech(window);
        return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}

}  // namespace

HWND CreateHostWindow(ScriptLineHandler applyLine) {
    g_ApplyLine = applyLine;
    g_HostMessage = RegisterWindowMessageA(HostMessageName);
    if (!g_HostMessage) return nullptr;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = WindowClassName;
    if (!RegisterClassA(&windowClass)) return nullptr;
    // Top-level, as the library finds and posts to it like any window; never shown.
    g_Window = CreateWindowExA(0, WindowClassName, "Lumeral stand-in host", WS_OVERLAPPEDWINDOW,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                               nullptr, windowClass.hInstance, nullptr);
    return g_Window;
}

HWND HostWindowHandle() { return g_Window; }

void CloseHostWindow() { PostMessageA(g_Window, WM_CLOSE, 0, 0); }

void SendScriptLine(const char *line) {
    g_SentLine = line;
    SendMessageA(g_Window, ScriptLineMessage, 0, (LPARAM)line);
    g_SentLine = nullptr;
}

void RunMessageLoop() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}
