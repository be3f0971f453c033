#include "HostChildren.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "TestHostSupport.h"

int RunHostStarter(int argc, char **argv) {
    if (argc < 1) return 100;
    LmrTestHost *host = LmrTestHostCreate();
    if (LmrTestHostStart(host, StartTimeoutMs) != LMR_TH_OK) {
        std::fprintf(stderr, "start-host: %s\n", LmrTestHostMessage(host));
        return 101;
    }
    std::printf("%u\n", LmrTestHostReport(host, 0)->pid);
    std::fflush(stdout);
    if (std::strcmp(argv[0], "exit") == 0) ExitProcess(0);
    Sleep(60000);
    return 102;
}

int RunHostFinder(int, char **) {
    LmrTestHost *host = LmrTestHostCreate();
    int result = LmrTestHostStart(host, StartTimeoutMs);
    if (result != LMR_TH_OK) std::fprintf(stderr, "find-host: %s\n", LmrTestHostMessage(host));
    LmrTestHostClose(host);
    return result;
}
