#include "ToolRun.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/Process.h"

namespace {

std::wstring Wide(const std::string &utf8) {
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], units);
    return wide;
}

// Our end of each pipe stays out of the child.
void OpenPipe(HANDLE &read, HANDLE &write, bool childReads) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    CreatePipe(&read, &write, &inherit, 0);
    SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

ToolRun RunTool(const std::string &commandLine, const std::string &input, DWORD timeoutMs) {
    HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
    OpenPipe(inRead, inWrite, true);
    OpenPipe(outRead, outWrite, false);
    OpenPipe(errRead, errWrite, false);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION info = {};
    std::wstring line = Wide(commandLine);
    BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
    EXPECT_TRUE(started) << "cannot start " << commandLine << ": error " << GetLastError();
    for (HANDLE childEnd : {inRead, outWrite, errWrite}) CloseHandle(childEnd);
    ToolRun run;
    if (started) {
        DWORD written;
        if (!input.empty()) WriteFile(inWrite, input.data(), (DWORD)input.size(), &written, nullptr);
        CloseHandle(inWrite);
        inWrite = nullptr;
        // Polled: Wine's helper processes may hold the pipes open past the
        // program's end.
        for (DWORD waited = 0; waited <= timeoutMs; waited += 10) {
            ReadAvailable(outRead, run.out);
            ReadAvailable(errRead, run.err);
            if (WaitForSingleObject(info.hProcess, 10) != WAIT_OBJECT_0) continue;
            ReadAvailable(outRead, run.out);
            ReadAvailable(errRead, run.err);
            DWORD code;
            GetExitCodeProcess(info.hProcess, &code);
            run.exitCode = (int)code;
            break;
        }
        if (run.exitCode == -1) TerminateProcess(info.hProcess, 99);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    for (HANDLE ours : {inWrite, outRead, errRead}) {
        if (ours) CloseHandle(ours);
    }
    return run;
}

std::string ToolCommand(const char *program, const std::string &arguments) {
    return "\"" + BinPath(program) + "\" " + arguments;
}

std::string TempFile(const char *name, const std::string &content) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}
