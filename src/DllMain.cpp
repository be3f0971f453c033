// Load and unload of the library in a client process: the one place that
// wires the folders of src/ together.
#include <windows.h>

#include "channel/Channel.h"
#include "characters/Characters.h"
#include "context/LibraryContext.h"
#include "context/UserSetting.h"

using namespace channel;

namespace {

// Registering the message is the only step whose failure fails the load.
BOOL AttachProcess() {
    g_Context.HostMessage = RegisterWindowMessageA(HostMessageName);
    if (!g_Context.HostMessage) return FALSE;
    OpenNamedObjects();
    LoadLeadBytes();
    g_Context.PostStopDelay = ReadPostStopDelay(g_Context.PostStopDelay);
    return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH: return AttachProcess();
    case DLL_PROCESS_DETACH: CloseNamedObjects(); return TRUE;
    default: return TRUE;
    }
}
