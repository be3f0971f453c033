// The test-host library as a test program uses it: one object per host,
// closed at the end of the case.
#ifndef LMRTEST_TESTHOST_SUPPORT_H
#define LMRTEST_TESTHOST_SUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "LMRTestHost.h"
#include "kit/ToolRun.h"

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

#endif
