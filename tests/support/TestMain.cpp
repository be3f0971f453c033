#include "support/TestMain.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "support/SharedObjects.h"

namespace {

// The shared objects exist only while someone holds them, so a case that
// finds them left over would see another case's host or block.
class CleanSlate : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override {
        EXPECT_FALSE(SectionExists(channel::RequestBlockName)) << "a request block is left over";
        EXPECT_FALSE(SectionExists(channel::HostInfoBlockName)) << "a host is still running";
        EXPECT_FALSE(SectionExists(channel::KeyTableBlockName)) << "a key table is left over";
    }
};

// A crash must fail the run at once: under Wine an unhandled fault would
// otherwise wait in the debugger until the test's time-out.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS *exception) {
    std::fprintf(stderr, "crashed: exception 0x%08lx at %p\n", exception->ExceptionRecord->ExceptionCode,
                 exception->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int RunTestProgram(int argc, char **argv, const ChildMode *modes, int modeCount) {
    SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
    SetUnhandledExceptionFilter(EndOnCrash);
    for (int i = 0; argc >= 2 && i < modeCount; ++i)
        if (std::strcmp(argv[1], modes[i].name) == 0) return modes[i].run(argc - 2, argv + 2);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return RUN_ALL_TESTS();
}
