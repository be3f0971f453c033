#include "HostChildren.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

int RunPipeFeeder(int argc, char **argv) {
    const std::string line = std::string(FedLine) + "\n";
    HANDLE standard[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                         GetStdHandle(STD_ERROR_HANDLE)};
    for (UINT_PTR value = 4; value < 4096; value += 4) {
        HANDLE handle = (HANDLE)value;
        if (handle == standard[0] || handle == standard[1] || handle == standard[2]) continue;
        if (GetFileType(handle) != FILE_TYPE_PIPE) continue;
        DWORD written;
        WriteFile(handle, line.data(), (DWORD)line.size(), &written, nullptr);
    }
    Sleep(argc >= 1 ? (DWORD)std::strtoul(argv[0], nullptr, 10) : 0);
    return 0;
}
