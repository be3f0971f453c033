// The end of a host while the helper's own threads are held: a reader held
// in a read, a writer held before or in a write. The end keeps its bound,
// and the held thread still finds what it uses when it goes on. And the
// stop of a host slow to quit, whose termination may come after its own end.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "TestHostSupport.h"
// The library's own header of its pieces, which has no C++ guard.
extern "C" {
#include "TestHostInternal.h"
}
#include "support/ImportHook.h"
#include "support/Timing.h"

namespace {

// The first call of a trapped function after arming waits until released,
// on whichever thread of the helper's makes it.
struct Trap {
    std::atomic<bool> armed{false};
    bool holdBeforeCall = true;
    HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE returned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD thread = 0;
    bool handleOpenAtRelease = false;
    void *real = nullptr;  // kernel32's own function
    ~Trap() {
        for (HANDLE event : {entered, release, returned}) CloseHandle(event);
    }
};
Trap *g_Trap;

// Takes the trap if it is armed: holds the caller until released and
// notes whether `file` is still open then. True when it was taken.
bool Hold(HANDLE file) {
    if (!g_Trap->armed.exchange(false)) return false;
    g_Trap->thread = GetCurrentThreadId();
    SetEvent(g_Trap->entered);
    if (g_Trap->holdBeforeCall) WaitForSingleObject(g_Trap->release, 60000);
    DWORD flags;
    g_Trap->handleOpenAtRelease = GetHandleInformation(file, &flags) != 0;
    return true;
}

BOOL WINAPI TrappedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped) {
    bool held = Hold(file);
    BOOL ok = ((decltype(&ReadFile))g_Trap->real)(file, buffer, size, got, overlapped);
    if (held) SetEvent(g_Trap->returned);
    return ok;
}

BOOL WINAPI TrappedWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    bool held = Hold(file);
    BOOL ok = ((decltype(&WriteFile))g_Trap->real)(file, buffer, size, written, overlapped);
    if (held) SetEvent(g_Trap->returned);
    return ok;
}

// Installs the trap over this program's import of `function`; the trap is
// in place before the hook and stays until the hook is gone.
class ArmedTrap {
public:
    ArmedTrap(const char *function, void *replacement) {
        trap_.real = (void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), function);
        g_Trap = &trap_;
        hook_.reset(new ImportHook(GetModuleHandleA(nullptr), "kernel32.dll", function, replacement));
    }
    ~ArmedTrap() {
        hook_.reset();
        g_Trap = nullptr;
    }
    Trap &trap() { return trap_; }
    bool installed() const { return hook_->installed(); }
    void Arm() { trap_.armed = true; }

private:
    Trap trap_;
    std::unique_ptr<ImportHook> hook_;
};

// The bound the header gives Stop and a failing Start beyond their time-out.
constexpr long long EndBoundMs = 2000;

}  // namespace

// The reader is held in a read of the host's output while the host ends:
// the end returns within its bound, the close frees nothing the reader
// still uses, and the reader, let go, ends by itself.
TEST(TestHostEnd, AReaderHeldInAReadKeepsTheEndBoundedAndItsHandles) {
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string neverUp = std::string(system) + "\\cmd.exe";  // writes a banner, never comes up
    struct Case {
        const char *name;
        unsigned timeoutMs;
        bool startFirst;  // the trap is armed once the host is up, else before the start
        int (*end)(LmrTestHost *, unsigned);
    };
    const Case cases[] = {
        {"stop", 1000, true, [](LmrTestHost *h, unsigned ms) { return LmrTestHostStop(h, ms); }},
        // Long enough for the banner to come even from a cold start of cmd.
        {"failing start", 4000, false, [](LmrTestHost *h, unsigned ms) { return LmrTestHostStart(h, ms); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArmedTrap armed("ReadFile", (void *)TrappedReadFile);
        ASSERT_TRUE(armed.installed());
        Trap &trap = armed.trap();
        TestHost host = NewTestHost();
        LmrTestHost *h = host.get();
        if (c.startFirst) {
            ASSERT_EQ(LMR_TH_OK, LmrTestHostStart(h, StartTimeoutMs)) << LmrTestHostMessage(h);
            armed.Arm();
            LmrTestHostSend(h, "speaking 1", 0);  // its answer is output to read
            ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(trap.entered, 10000)) << "the reader read nothing";
        } else {
            ASSERT_EQ(LMR_TH_OK, LmrTestHostSetHostPath(h, neverUp.c_str()));
            armed.Arm();
        }
        Clock::time_point start = Clock::now();
        EXPECT_NE(LMR_TH_OK, c.end(h, c.timeoutMs)) << LmrTestHostMessage(h);
        EXPECT_LT(ElapsedMs(start), (long long)c.timeoutMs + EndBoundMs);
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(trap.entered, 0)) << "the reader was never held";
        HANDLE reader = OpenThread(SYNCHRONIZE, FALSE, trap.thread);
        ASSERT_TRUE(reader);
        host.reset();
        SetEvent(trap.release);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(reader, 5000)) << "the reader did not end once let go";
        CloseHandle(reader);
        EXPECT_TRUE(trap.handleOpenAtRelease) << "the reader's pipe was closed under it";
    }
}

// A write held by a host that reads nothing: the end cancels it, whether
// the write was already under way or the writer had taken its line and
// began the write only after the end had come.
TEST(TestHostEnd, TheEndCancelsTheWriteWheneverItBegins) {
    struct Case {
        const char *name;
        bool beginsAfterTheEnd;
    };
    const Case cases[] = {{"under way", false}, {"begun after the end", true}};
    const std::string line(4 * 65536, 'x');  // far more than the pipe holds
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArmedTrap armed("WriteFile", (void *)TrappedWriteFile);
        ASSERT_TRUE(armed.installed());
        Trap &trap = armed.trap();
        trap.holdBeforeCall = c.beginsAfterTheEnd;
        HANDLE ours = nullptr, theirs = nullptr;
        ASSERT_TRUE(MakeInputPipe(&ours, &theirs, 4096));
        armed.Arm();
        InputWriter *writer = StartInputWriter(ours);
        ASSERT_TRUE(writer);
        ASSERT_NE(0u, QueueInputLine(writer, line.c_str()));
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(trap.entered, 5000)) << "the writer wrote nothing";
        if (!c.beginsAfterTheEnd) Sleep(200);  // into the write, which blocks
        EndInputWriter(writer, 100);
        SetEvent(trap.release);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(trap.returned, 3000)) << "the write went on after the end";
        // A write still blocked fails once the pipe has no reader.
        CloseHandle(theirs);
        WaitForSingleObject(trap.returned, 5000);
    }
}

namespace {

// What the helper's TerminateProcess does to the host while armed.
enum class Termination {
    Real,        // not trapped
    EndsFirst,   // the host ends by itself first, then the real call comes
    Lingers,     // the call succeeds and the host runs on, as one slow to die
};

struct TerminateTrap {
    std::atomic<bool> armed{false};
    Termination how = Termination::Real;
    void *real = (void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), "TerminateProcess");
    std::atomic<int> taken{0};
};
TerminateTrap *g_Terminate;

BOOL WINAPI TrappedTerminateProcess(HANDLE process, UINT code) {
    if (g_Terminate->armed.exchange(false)) {
        ++g_Terminate->taken;
        if (g_Terminate->how == Termination::Lingers) return TRUE;
        WaitForSingleObject(process, 10000);
    }
    return ((decltype(&TerminateProcess))g_Terminate->real)(process, code);
}

}  // namespace

// A host slow to quit, held by a speaking query that hangs (the quit waits
// for the window thread), stopped with a time-out that it outlasts or not,
// while its termination races its own end or leaves it running on: the
// stop names what happened and the exit code is the host's own, or none
// while it has not ended.
TEST(TestHostEnd, AStopOfAHostSlowToQuitSaysHowItEnded) {
    struct Case {
        const char *name;
        unsigned hangMs, stopMs;
        Termination how;
        int result;
    };
    const Case cases[] = {
        {"it quits within the stop's time-out, after half a second", 1500, 10000, Termination::Real, LMR_TH_OK},
        {"it quits by itself before the termination reaches it", 1500, 200, Termination::EndsFirst, LMR_TH_OK},
        // Longer than the whole stop, so the host still runs when it returns.
        {"it lingers after its termination", 5000, 200, Termination::Lingers, LMR_TH_STOP_FORCED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TerminateTrap trap;
        trap.how = c.how;
        g_Terminate = &trap;
        ImportHook hook(GetModuleHandleA(nullptr), "kernel32.dll", "TerminateProcess", (void *)TrappedTerminateProcess);
        ASSERT_TRUE(hook.installed());
        TestHost host = NewTestHost({"speaking 1 hang=" + std::to_string(c.hangMs)});
        LmrTestHost *h = host.get();
        ASSERT_EQ(LMR_TH_OK, LmrTestHostStart(h, StartTimeoutMs)) << LmrTestHostMessage(h);
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                     LmrTestHostReport(h, 0)->pid);
        ASSERT_TRUE(process);
        ChildProcess client;
        ASSERT_TRUE(HoldHostWindow(h, client)) << "the speaking query did not hold the host's window";
        trap.armed = c.how != Termination::Real;

        Clock::time_point start = Clock::now();
        EXPECT_EQ(c.result, LmrTestHostStop(h, c.stopMs)) << LmrTestHostMessage(h);
        long long took = ElapsedMs(start);
        EXPECT_EQ(c.how == Termination::Real ? 0 : 1, trap.taken.load()) << "the stop's termination";
        if (c.how == Termination::Real) {
            EXPECT_GT(took, 500);
        }
        if (c.how != Termination::EndsFirst) {
            EXPECT_LT(took, (long long)c.stopMs + EndBoundMs);
        }

        if (c.result == LMR_TH_OK) {
            EXPECT_EQ(0, LmrTestHostExitCode(h));
        } else {
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 10000)) << "the host outlived its job";
            DWORD own = 0;
            GetExitCodeProcess(process, &own);
            // -1 until the end is seen, then the host's own code.
            int code = LmrTestHostExitCode(h);
            EXPECT_TRUE(code == -1 || code == (int)own) << code;
        }
        CloseHandle(process);
        WaitChild(client, 15000);
        CloseChild(client);
    }
}
