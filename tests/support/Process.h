// Child processes for cross-process tests.
#ifndef LMRTEST_PROCESS_H
#define LMRTEST_PROCESS_H

#include <windows.h>

#include <string>

// Folder of the running test program; the DLL and the tools sit beside it.
std::string BinDir();
std::string BinPath(const char *file);
// Folder of the build of the other width (32-bit beside 64-bit), given to the
// run in LMR_OTHER_BIN relative to BinDir(); "" when there is none.
std::string OtherBinDir();

struct ChildProcess {
    HANDLE process = nullptr;
    HANDLE stdinWrite = nullptr;
    HANDLE stdoutRead = nullptr;
};

// Starts `commandLine`; with `pipes` its stdin and stdout are pipes to us.
ChildProcess StartChild(const std::string &commandLine, bool pipes);
// Waits up to `timeoutMs` for the child to end; its exit code, or -1.
int WaitChild(ChildProcess &child, DWORD timeoutMs);
// Ends a child that is still running and closes its handles.
void CloseChild(ChildProcess &child);

// Runs a program to its end (bounded) and gives its exit code, or -1.
int RunChild(const std::string &commandLine, DWORD timeoutMs = 30000);

// As RunChild, collecting what the program writes to its stdout.
int RunChildForOutput(const std::string &commandLine, std::string &output, DWORD timeoutMs = 30000);

// Reads what is in the pipe now; false once it is closed.
bool ReadAvailable(HANDLE pipe, std::string &into);

#endif
