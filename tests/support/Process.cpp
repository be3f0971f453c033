#include "support/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::string BinDir() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dir(path, n);
    return dir.substr(0, dir.find_last_of("\\/") + 1);
}

std::string BinPath(const char *file) { return BinDir() + file; }

std::string OtherBinDir() {
    const char *relative = std::getenv("LMR_OTHER_BIN");
    return relative && *relative ? BinDir() + relative + "\\" : std::string();
}

ChildProcess StartChild(const std::string &commandLine, bool pipes) {
    ChildProcess child;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    HANDLE childIn = nullptr, childOut = nullptr;
    if (pipes) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        CreatePipe(&childIn, &child.stdinWrite, &inherit, 0);
        CreatePipe(&child.stdoutRead, &childOut, &inherit, 0);
        SetHandleInformation(child.stdinWrite, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(child.stdoutRead, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION info = {};
    std::string line = commandLine;
    BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, pipes, 0, nullptr, nullptr,
                                  &startup, &info);
    if (childIn) CloseHandle(childIn);
    if (childOut) CloseHandle(childOut);
    EXPECT_TRUE(started) << "cannot start " << commandLine << ": error " << GetLastError();
    if (started) {
        CloseHandle(info.hThread);
        child.process = info.hProcess;
    }
    return child;
}

int WaitChild(ChildProcess &child, DWORD timeoutMs) {
    if (!child.process || WaitForSingleObject(child.process, timeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(child.process, &code);
    return (int)code;
}

void CloseChild(ChildProcess &child) {
    if (child.process && WaitForSingleObject(child.process, 0) != WAIT_OBJECT_0) {
        TerminateProcess(child.process, 99);
        WaitForSingleObject(child.process, 5000);
    }
    for (HANDLE *h : {&child.process, &child.stdinWrite, &child.stdoutRead}) {
        if (*h) CloseHandle(*h);
        *h = nullptr;
    }
}

int RunChild(const std::string &commandLine, DWORD timeoutMs) {
    ChildProcess child = StartChild(commandLine, false);
    int code = WaitChild(child, timeoutMs);
    CloseChild(child);
    return code;
}

bool ReadAvailable(HANDLE pipe, std::string &into) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    while (available) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &got, nullptr) || !got)
            return false;
        into.append(buffer, got);
        available -= got;
    }
    return true;
}

int RunChildForOutput(const std::string &commandLine, std::string &output, DWORD timeoutMs) {
    ChildProcess child = StartChild(commandLine, true);
    int code = -1;
    for (DWORD waited = 0; child.process && waited <= timeoutMs; waited += 10) {
        bool open = ReadAvailable(child.stdoutRead, output);
        if (WaitForSingleObject(child.process, 10) == WAIT_OBJECT_0) {
            ReadAvailable(child.stdoutRead, output);
            code = WaitChild(child, 0);
            break;
        }
        if (!open) break;
    }
    CloseChild(child);
    return code;
}
