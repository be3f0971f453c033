// The test-host library as a test program uses it: one object per host,
// closed at the end of the case.
#ifndef LMRTEST_TESTHOST_SUPPORT_H
#define LMRTEST_TESTHOST_SUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "LMRTestHost.h"
#include "kit/ToolRun.h"
#include "support/Process.h"
#include "support/Timing.h"

using TestHost = std::unique_ptr<LmrTestHost, void (*)(LmrTestHost *)>;

// A fresh Wine prefix takes seconds to show the first window.
constexpr unsigned StartTimeoutMs = 30000;

inline TestHost NewTestHost(const std::vector<std::string> &script = {}) {
    TestHost host(LmrTestHostCreate(), LmrTestHostClose);
    for (const std::string &line : script) LmrTestHostAddScriptLine(host.get(), line.c_str());
    return host;
}

// Runs lmrclient.exe beside the test with these arguments (UTF-8) to its
// end; its exit code.
inline int RunClient(const std::string &arguments) {
    return RunTool(ToolCommand("lmrclient.exe", arguments)).exitCode;
}

// Holds the host's window thread, which also applies script lines, for as
// long as the host was scripted "speaking N hang=MS": a client's speaking
// query, started here into `client` (wait for it and close it). True once
// a message to the window goes unanswered, that is, the query holds it.
inline bool HoldHostWindow(LmrTestHost *host, ChildProcess &client) {
    HWND window = (HWND)(LONG_PTR)(LONG)LmrTestHostReport(host, 0)->window;
    client = StartChild(BinPath("lmrclient.exe") + " --reply-timeout 10000 speaking", false);
    for (Clock::time_point start = Clock::now(); ElapsedMs(start) < 10000; Sleep(20)) {
        DWORD_PTR result;
        if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 50, &result)) return true;
    }
    return false;
}

#endif
