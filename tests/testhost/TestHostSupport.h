// The test-host library as a test program uses it: one object per host,
// closed at the end of the case.
#ifndef LMRTEST_TESTHOST_SUPPORT_H
#define LMRTEST_TESTHOST_SUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "LMRTestHost.h"

using TestHost = std::unique_ptr<LmrTestHost, void (*)(LmrTestHost *)>;

// A fresh Wine prefix takes seconds to show the first window.
constexpr unsigned StartTimeoutMs = 30000;

inline TestHost NewTestHost(const std::vector<std::string> &script = {}) {
    TestHost host(LmrTestHostCreate(), LmrTestHostClose);
    for (const std::string &line : script) LmrTestHostAddScriptLine(host.get(), line.c_str());
    return host;
}

// The reports of one kind received so far.
inline std::vector<const LmrReport *> ReportsOf(LmrTestHost *host, LmrReportKind kind) {
    std::vector<const LmrReport *> found;
    for (unsigned i = 0, n = LmrTestHostReportCount(host); i < n; ++i) {
        const LmrReport *report = LmrTestHostReport(host, i);
        if (report->kind == kind) found.push_back(report);
    }
    return found;
}

// Runs lmrclient.exe beside the test with these arguments (UTF-8) to its
// end; its exit code.
int RunClient(const std::string &arguments);

#endif
