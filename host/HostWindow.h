// The host's hidden window: the target of the library's messages, and the
// thread on which every script line is applied.
#ifndef LMRHOST_HOST_WINDOW_H
#define LMRHOST_HOST_WINDOW_H

#include <windows.h>

#include <string>

// Registers the host message and the window class and creates the window.
HWND CreateHostWindow();
HWND HostWindowHandle();
// Asks the window to close, ending the message loop; from any thread.
void CloseHostWindow();
// Has the window thread apply the line; returns once it has. A line that
// arrives after the window is gone is dropped.
void SendScriptLine(const std::string &line);
void RunMessageLoop();

#endif
