// Clients competing for the host: 1, 2, 4 and 8 processes making requests as
// fast as they can for a bounded time. Prints calls per second, the spread
// between the fastest and the slowest client, failures by LastError code,
// and the letters the host saw overwritten before it read them (lost).
// It measures and prints; it never fails on a figure.
//   contention.exe [MILLISECONDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/HostProcess.h"
#include "support/Library.h"

namespace {

const char StartEventName[] = "LMRManipContentionStart";

// One client: waits for the start, then alternates letter speech and command
// exchanges until the time is up, and prints "calls code:count...", where a
// count is of calls that failed with that LastError code.
int RunClient(DWORD milliseconds) {
    HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, StartEventName);
    Library lib;
    if (!start || WaitForSingleObject(start, 30000) != WAIT_OBJECT_0) return 2;
    std::map<int, int> failures;
    int calls = 0, lastError = 0;
    DWORD begin = GetTickCount();
    while (GetTickCount() - begin < milliseconds) {
        bool ok = (calls % 2 == 0) ? lib.LumeralSpeechUnicodeLetter('a', 0) != 0 : lib.GetLumeralStatus(2, 0) != -1;
        ++calls;
        int error = lib.GetLumeralLastError();
        if (!ok || error != lastError) ++failures[error];
        lastError = error;
    }
    std::printf("%d", calls);
    for (const auto &f : failures) std::printf(" %d:%d", f.first, f.second);
    std::printf("\n");
    return 0;
}

struct Outcome {
    int calls = 0;
    std::string failures;
};

Outcome ParseOutcome(const std::string &line) {
    Outcome outcome;
    outcome.calls = std::atoi(line.c_str());
    size_t space = line.find(' ');
    if (space != std::string::npos) outcome.failures = line.substr(space + 1);
    while (!outcome.failures.empty() && (outcome.failures.back() == '\n' || outcome.failures.back() == '\r'))
        outcome.failures.pop_back();
    return outcome;
}

void RunRound(HostProcess &host, int clients, DWORD milliseconds) {
    HANDLE start = CreateEventA(nullptr, TRUE, FALSE, StartEventName);
    std::vector<ChildProcess> children;
    std::string command = "\"" + BinPath("contention.exe") + "\" --client " + std::to_string(milliseconds);
    for (int i = 0; i < clients; ++i) children.push_back(StartChild(command, true));
    Sleep(1500);  // every client has loaded the library
    SetEvent(start);
    std::vector<Outcome> outcomes;
    for (ChildProcess &child : children) {
        std::string output;
        while (WaitForSingleObject(child.process, 10) != WAIT_OBJECT_0) ReadAvailable(child.stdoutRead, output);
        ReadAvailable(child.stdoutRead, output);
        outcomes.push_back(ParseOutcome(output));
        CloseChild(child);
    }
    CloseHandle(start);
    int total = 0, fastest = 0, slowest = 1 << 30;
    std::string failures;
    for (const Outcome &o : outcomes) {
        total += o.calls;
        fastest = std::max(fastest, o.calls);
        slowest = std::min(slowest, o.calls);
        if (!o.failures.empty()) failures += (failures.empty() ? "" : " ") + o.failures;
    }
    int letters = 0, lost = 0;
    for (std::string seen; !(seen = host.Next("letter", 200)).empty(); ++letters)
        if (JsonNumber(seen, "current") != 1) ++lost;
    std::printf("%7d %12.0f %10d %10d %8.2f %8d %6d  %s\n", clients, total * 1000.0 / milliseconds, fastest,
                slowest, slowest ? (double)fastest / slowest : 0.0, letters, lost,
                failures.empty() ? "none" : failures.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--client") == 0) return RunClient((DWORD)std::atoi(argv[2]));
    DWORD milliseconds = argc > 1 ? (DWORD)std::atoi(argv[1]) : 5000;
    HostProcess host;
    std::printf("%7s %12s %10s %10s %8s %8s %6s  %s\n", "clients", "calls/s", "fastest", "slowest", "spread",
                "letters", "lost", "failures (LastError:count)");
    for (int clients : {1, 2, 4, 8}) RunRound(host, clients, milliseconds);
    return 0;
}
