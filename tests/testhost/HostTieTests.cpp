// What ties a started host to its test and nothing else: it ends with the
// test process however that ends, it is found only where the header says,
// and it holds no handle of the test but its own three.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "HostChildren.h"
#include "TestHostSupport.h"
#include "support/Process.h"
#include "support/Timing.h"

namespace {

std::string ThisProgram() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// The number the child writes on its first line, 0 if none comes in time.
DWORD ReadNumberLine(ChildProcess &child, long long timeoutMs) {
    std::string out;
    for (Clock::time_point start = Clock::now(); ElapsedMs(start) < timeoutMs; Sleep(20)) {
        bool open = ReadAvailable(child.stdoutRead, out);
        if (out.find('\n') != std::string::npos) return std::strtoul(out.c_str(), nullptr, 10);
        if (!open) break;
    }
    return 0;
}

void ExpectNextStartSucceeds() {
    TestHost next = NewTestHost();
    EXPECT_EQ(LMR_TH_OK, LmrTestHostStart(next.get(), StartTimeoutMs)) << LmrTestHostMessage(next.get());
    EXPECT_EQ(LMR_TH_OK, LmrTestHostStop(next.get(), 10000)) << LmrTestHostMessage(next.get());
}

// A folder of the temporary folder, removed with what was put in it.
class TempFolder {
public:
    explicit TempFolder(const std::string &name) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        for (auto it = files_.rbegin(); it != files_.rend(); ++it)
            if (!DeleteFileA(it->c_str())) RemoveDirectoryA(it->c_str());
        RemoveDirectoryA(path_.c_str());
    }
    std::string Folder(const char *name) {
        std::string folder = path_ + "\\" + name;
        CreateDirectoryA(folder.c_str(), nullptr);
        files_.push_back(folder);
        return folder;
    }
    bool Copy(const std::string &from, const std::string &to) {
        files_.push_back(to);
        return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// This process's environment with PATH replaced.
std::string EnvironmentWithPath(const std::string &path) {
    std::string block;
    char *all = GetEnvironmentStringsA();
    for (const char *entry = all; *entry; entry += std::strlen(entry) + 1)
        if (_strnicmp(entry, "PATH=", 5) != 0) block.append(entry, std::strlen(entry) + 1);
    FreeEnvironmentStringsA(all);
    block += "PATH=" + path;
    block.push_back('\0');
    return block;
}

// Runs `program find-host` in `folder` with PATH set; its exit code.
int FindHostFrom(const std::string &program, const std::string &folder, const std::string &path) {
    std::string line = "\"" + program + "\" find-host";
    std::string environment = EnvironmentWithPath(path);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, &environment[0], folder.c_str(),
                        &startup, &info))
        return -1;
    ChildProcess child;
    child.process = info.hProcess;
    CloseHandle(info.hThread);
    int code = WaitChild(child, StartTimeoutMs + 20000);
    CloseChild(child);
    return code;
}

}  // namespace

// The host goes with the test process that started it, and the next start
// finds the session free.
TEST(TestHostTie, AHostNeverOutlivesItsTestProcess) {
    struct Way {
        const char *name;
        const char *how;
        bool kill;
    };
    const Way ways[] = {
        {"test process terminated from outside", "wait", true},
        {"test process ends itself, its host object open", "exit", false},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        ChildProcess test = StartChild("\"" + ThisProgram() + "\" start-host " + way.how, true);
        DWORD pid = ReadNumberLine(test, StartTimeoutMs + 5000);
        ASSERT_NE(0u, pid) << "the test process did not start its host";
        HANDLE host = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
        ASSERT_TRUE(host) << "cannot open the host, pid " << pid;
        if (way.kill) TerminateProcess(test.process, 9);
        EXPECT_NE(-1, WaitChild(test, 10000)) << "the test process did not end";
        CloseChild(test);
        bool gone = WaitForSingleObject(host, 5000) == WAIT_OBJECT_0;
        EXPECT_TRUE(gone) << "the host outlived its test process by 5 s";
        if (!gone) {
            TerminateProcess(host, 1);
            WaitForSingleObject(host, 5000);
        }
        CloseHandle(host);
        ExpectNextStartSucceeds();
    }
}

// A copy of this program in a folder of its own, so that nothing is beside
// it, started in a folder that holds an lmrhost.exe.
TEST(TestHostSearch, TheCurrentDirectoryIsNeverSearched) {
    TempFolder temp("lmrtesthost-search");
    std::string alone = temp.Folder("alone"), current = temp.Folder("current"), onPath = temp.Folder("onpath");
    std::string program = alone + "\\testhost_tests.exe";
    ASSERT_TRUE(temp.Copy(ThisProgram(), program));
    ASSERT_TRUE(temp.Copy(BinPath("lmrhost.exe"), current + "\\lmrhost.exe"));
    ASSERT_TRUE(temp.Copy(BinPath("lmrhost.exe"), onPath + "\\lmrhost.exe"));
    char system[MAX_PATH], windows[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string systemPath = std::string(system) + ";" + windows;
    struct Case {
        const char *name;
        std::string pathEntry;
        int result;
    };
    const Case cases[] = {
        {"only the current directory has it", "", LMR_TH_HOST_NOT_FOUND},
        {"PATH names the current directory as '.'", ".", LMR_TH_HOST_NOT_FOUND},
        {"PATH names a folder relative to it", "..\\onpath", LMR_TH_HOST_NOT_FOUND},
        {"PATH names an absolute folder", onPath, LMR_TH_OK},
        {"PATH names it in quotes with a slash at its end", "\"" + onPath + "\\\"", LMR_TH_OK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, FindHostFrom(program, current, systemPath + ";" + c.pathEntry));
    }
}

// A handle the test made inheritable (a pipe to the application under
// test, say) stays the test's: the host is given its own three only.
TEST(TestHostHandles, TheHostInheritsNoHandleButItsOwn) {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, &inheritable, 0));
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    TestHost host = NewTestHost();
    ASSERT_EQ(LMR_TH_OK, LmrTestHostStart(host.get(), StartTimeoutMs)) << LmrTestHostMessage(host.get());
    CloseHandle(write);
    DWORD available = 0;
    EXPECT_FALSE(PeekNamedPipe(read, nullptr, 0, nullptr, &available, nullptr))
        << "the pipe stays open: the host holds its write end";
    EXPECT_EQ((DWORD)ERROR_BROKEN_PIPE, GetLastError());
    CloseHandle(read);
    EXPECT_EQ(LMR_TH_OK, LmrTestHostStop(host.get(), 10000)) << LmrTestHostMessage(host.get());
}

namespace {

int IsFedLine(const LmrReport *report, void *) {
    return report->kind == LMR_REPORT_APPLIED && std::strcmp(report->line, FedLine) == 0;
}

}  // namespace

// Another thread of the test starts processes that inherit what they can
// while the helper starts and stops hosts: none of them gets the host's
// input (they would feed it a line, and the host's answers would no longer
// pair with the helper's lines), and each stop ends the host while they live.
TEST(TestHostHandles, AProcessStartedMeanwhileGetsNoneOfTheHelpersEnds) {
    std::atomic<bool> going{true};
    std::thread starter([&] {
        std::vector<ChildProcess> feeders;
        while (going) {
            ChildProcess feeder;
            STARTUPINFOA startup = {};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION info = {};
            std::string line = "\"" + ThisProgram() + "\" feed 1500";
            if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
                CloseHandle(info.hThread);
                feeder.process = info.hProcess;
                feeders.push_back(feeder);
            }
        }
        for (ChildProcess &feeder : feeders) {
            WaitChild(feeder, 10000);
            CloseChild(feeder);
        }
    });
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        TestHost host = NewTestHost();
        LmrTestHost *h = host.get();
        ASSERT_EQ(LMR_TH_OK, LmrTestHostStart(h, StartTimeoutMs)) << LmrTestHostMessage(h);
        EXPECT_EQ(LMR_TH_OK, LmrTestHostSend(h, "speaking 1", 10000)) << LmrTestHostMessage(h);
        Clock::time_point stop = Clock::now();
        EXPECT_EQ(LMR_TH_OK, LmrTestHostStop(h, 10000)) << LmrTestHostMessage(h);
        EXPECT_LT(ElapsedMs(stop), 10000);
        EXPECT_NE(LMR_TH_OK, LmrTestHostWaitFor(h, IsFedLine, nullptr, 0, 0, nullptr))
            << "a process started meanwhile wrote to the host's input";
    }
    going = false;
    starter.join();
}
