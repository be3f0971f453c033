// The host's hidden window: the target of the library's messages, and the
// thread on which every script line is applied.
#ifndef LMRHOST_HOST_WINDOW_H
#define LMRHOST_HOST_WINDOW_H

#include <windows.h>

// Applies one script line sent to the window, on the window thread.
using ScriptLineHandler = void (*)(const char *line);

// Registers the host message and the window class and creates the window,
// which hands each line that SendScriptLine sends to `applyLine`.
HWND CreateHostWindow(ScriptLineHandler applyLine);
HWND HostWindowHandle();
// Asks the window to close, ending the message loop; from any thread.
void CloseHostWindow();
// Has the window thread apply the line (see CreateHostWindow); returns once
// it has. A line that
// arrives after the window is gone is dropped.
void SendScriptLine(const char *line);
void RunMessageLoop();

#endif
