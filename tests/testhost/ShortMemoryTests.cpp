// Memory that runs short under a call of the helper: the call says so, with
// its own result, and keeps nothing of what it was given.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "TestHostSupport.h"
#include "support/ImportHook.h"

namespace {

// Fails the nth HeapAlloc the arming thread makes after arming; other
// threads (the helper's reader and writer) allocate as usual.
struct AllocationFault {
    std::atomic<DWORD> thread{0};
    int nth = 0, made = 0;
    bool failed = false;
    // kernel32's own: this program's calls go through the hook.
    decltype(&HeapAlloc) real =
        (decltype(&HeapAlloc))(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), "HeapAlloc");
};
AllocationFault g_Fault;

LPVOID WINAPI FailingHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    if (GetCurrentThreadId() == g_Fault.thread && ++g_Fault.made == g_Fault.nth) {
        g_Fault.thread = 0;
        g_Fault.failed = true;
        return nullptr;
    }
    return g_Fault.real(heap, flags, size);
}

void FailAllocation(int nth) {
    g_Fault.nth = nth;
    g_Fault.made = 0;
    g_Fault.failed = false;
    g_Fault.thread = GetCurrentThreadId();
}

}  // namespace

TEST(TestHostMemory, ARefusedAllocationIsReportedAsShortMemoryAndKeepsNothing) {
    ImportHook hook(GetModuleHandleA(nullptr), "kernel32.dll", "HeapAlloc", (void *)FailingHeapAlloc);
    ASSERT_TRUE(hook.installed());
    TestHost host = NewTestHost();
    LmrTestHost *h = host.get();
    struct Case {
        const char *name;
        int nth;  // the allocation of the call that fails
        int (*call)(LmrTestHost *);
        const char *message;
    };
    // Each line would fail the start if it were kept; the path would name
    // no host.
    const Case cases[] = {
        {"host path", 1, [](LmrTestHost *t) { return LmrTestHostSetHostPath(t, "C:\\no-such-host.exe"); },
         "host path"},
        // The list is empty: the line's copy comes first, then the list.
        {"room for the first script line", 2, [](LmrTestHost *t) { return LmrTestHostAddScriptLine(t, "bogus"); },
         "script line"},
        {"script line's copy", 1, [](LmrTestHost *t) { return LmrTestHostAddScriptLine(t, "speaking soon"); },
         "script line"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FailAllocation(c.nth);
        EXPECT_EQ(LMR_TH_OUT_OF_MEMORY, c.call(h)) << LmrTestHostMessage(h);
        EXPECT_TRUE(g_Fault.failed) << "no allocation failed";
        EXPECT_TRUE(Contains(LmrTestHostMessage(h), "out of memory")) << LmrTestHostMessage(h);
        EXPECT_TRUE(Contains(LmrTestHostMessage(h), c.message)) << LmrTestHostMessage(h);
    }

    // The host is found beside this program without an allocation; its
    // command line comes first, then the list of the handles it inherits.
    for (int nth : {1, 2}) {
        SCOPED_TRACE("start, allocation " + std::to_string(nth));
        FailAllocation(nth);
        EXPECT_EQ(LMR_TH_OUT_OF_MEMORY, LmrTestHostStart(h, StartTimeoutMs)) << LmrTestHostMessage(h);
        EXPECT_TRUE(g_Fault.failed) << "no allocation failed";
        EXPECT_TRUE(Contains(LmrTestHostMessage(h), "out of memory")) << LmrTestHostMessage(h);
    }
    ASSERT_EQ(LMR_TH_OK, LmrTestHostStart(h, StartTimeoutMs)) << LmrTestHostMessage(h);
    FailAllocation(1);
    EXPECT_EQ(LMR_TH_OUT_OF_MEMORY, LmrTestHostSend(h, "speaking soon", 10000)) << LmrTestHostMessage(h);
    EXPECT_TRUE(g_Fault.failed) << "no allocation failed";
    EXPECT_TRUE(Contains(LmrTestHostMessage(h), "out of memory")) << LmrTestHostMessage(h);
    // The line that was not queued takes no answer: the next line gets its own.
    EXPECT_EQ(LMR_TH_OK, LmrTestHostSend(h, "speaking 4", 10000)) << LmrTestHostMessage(h);
    EXPECT_EQ(LMR_TH_OK, LmrTestHostStop(h, 10000)) << LmrTestHostMessage(h);
}
