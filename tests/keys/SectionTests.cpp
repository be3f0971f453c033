// How GetLumeralShortcutKey opens, keeps and maps the KeyTableBlock, its
// null outputs, and the command-line client's listing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "keys/SectionWatch.h"
#include "keys/ShortcutLookup.h"
#include "support/HostProcess.h"

namespace {

const Found None = {0, 0, 0};

// Everything the client printed, once it has ended.
std::string ClientOutput(const std::string &arguments) {
    ChildProcess child = StartChild("\"" + BinPath("lmrclient.exe") + "\" " + arguments, true);
    EXPECT_EQ(0, WaitChild(child, 30000));
    std::string output;
    char buffer[4096];
    DWORD available = 0, got = 0;
    while (PeekNamedPipe(child.stdoutRead, nullptr, 0, nullptr, &available, nullptr) && available &&
           ReadFile(child.stdoutRead, buffer, sizeof buffer, &got, nullptr) && got)
        output.append(buffer, got);
    CloseChild(child);
    for (size_t at; (at = output.find('\r')) != std::string::npos;) output.erase(at, 1);
    return output;
}

}  // namespace

TEST(ShortcutKeySection, HostAbsentOpensNothing) {
    HostProcess host({"keytable version 2", "key 0 65 700", "publish off"});
    Library lib;
    SectionWatch watch(lib.module);
    MarkLastError(lib);
    EXPECT_EQ(None, LookUp(lib, 700));
    EXPECT_EQ(101, lib.GetLumeralLastError());
    EXPECT_EQ(0, watch.calls().keyTableOpens);
    // The table was there all along.
    ASSERT_TRUE(host.Send("publish on"));
    EXPECT_EQ((Found{1, 0, 65}), LookUp(lib, 700));
}

TEST(ShortcutKeySection, OpenedOnceItIsPublishedThenKept) {
    HostProcess host;
    Library lib;
    SectionWatch watch(lib.module);
    EXPECT_EQ(None, LookUp(lib, 700));
    ASSERT_TRUE(host.Send("keytable version 2"));
    ASSERT_TRUE(host.Send("key 0 65 700"));
    EXPECT_EQ((Found{1, 0, 65}), LookUp(lib, 700));
    // Withdrawn by the host, the section lives on through the handle kept.
    ASSERT_TRUE(host.Send("keytable off"));
    EXPECT_EQ((Found{1, 0, 65}), LookUp(lib, 700));
    SectionCalls calls = watch.calls();
    EXPECT_EQ(2, calls.keyTableOpens) << "a failed open must be retried, a successful one not";
    EXPECT_EQ(1, calls.keyTableHandles);
    EXPECT_EQ(0, calls.keyTableCloses);
}

TEST(ShortcutKeySection, ThousandListLookupsLeaveNoViewMapped) {
    HostProcess host({"keytable version 2", "assign 1 0 18301 1 70", "assign 2 0 19100 2 0",
                      "assign 3 0 18550 0 112"});
    const struct {
        unsigned command;
        Found expected;
    } lookups[] = {{18301, {1, 1, 70}}, {19100, None}, {18550, {1, 0, 112}}, {18399, None}};
    Library lib;
    SectionWatch watch(lib.module);
    int wrong = 0;
    for (int i = 0; i < 1000; ++i) {
        const auto &l = lookups[i % 4];
        if (!(LookUp(lib, l.command) == l.expected)) ++wrong;
    }
    EXPECT_EQ(0, wrong);
    SectionCalls calls = watch.calls();
    EXPECT_EQ(1000, calls.keyTableViews);
    EXPECT_EQ(0, calls.viewsLeftMapped);
    EXPECT_EQ(0, calls.strayUnmaps);
    EXPECT_EQ(1, calls.keyTableOpens);
}

TEST(ShortcutKeySection, RacingFirstCallsKeepOneHandle) {
    const int threadCount = 8;
    HostProcess host({"keytable version 2", "key 0 65 700"});
    Library lib;
    SectionWatch watch(lib.module, 200);
    HANDLE start = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> right{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&] {
            WaitForSingleObject(start, 10000);
            if (LookUp(lib, 700) == Found{1, 0, 65}) ++right;
        });
    }
    SetEvent(start);
    for (std::thread &thread : threads) thread.join();
    CloseHandle(start);
    EXPECT_EQ(threadCount, right.load());
    SectionCalls calls = watch.calls();
    ASSERT_GT(calls.keyTableHandles, 1) << "the first calls did not overlap";
    EXPECT_EQ(calls.keyTableHandles - 1, calls.keyTableCloses) << "not exactly one handle kept";
    // Later calls use the one kept.
    EXPECT_EQ((Found{1, 0, 65}), LookUp(lib, 700));
    EXPECT_EQ(calls.keyTableOpens, watch.calls().keyTableOpens);
}

TEST(ShortcutKeySection, NullOutputsAreNotWritten) {
    HostProcess host({"keytable version 2", "key 0 65 700", "key 4 66 700"});
    Library lib;
    EXPECT_EQ(2, lib.GetLumeralShortcutKey(700, nullptr, nullptr, 1));
    unsigned short cell = 0xAAAA;
    EXPECT_EQ(2, lib.GetLumeralShortcutKey(700, &cell, nullptr, 1));
    EXPECT_EQ(3, cell);
    cell = 0xAAAA;
    EXPECT_EQ(2, lib.GetLumeralShortcutKey(700, nullptr, &cell, 1));
    EXPECT_EQ(66, cell);
}

TEST(ShortcutKeyClient, ListsEveryMatch) {
    HostProcess host({"keytable version 2", "key 0 65 700", "key 4 65 700", "key 3 66 700"});
    EXPECT_EQ("result: 3\n"
              "match 0: modifier 0 key 65\n"
              "match 1: modifier 4 key 66\n"
              "match 2: modifier 3 key 65\n"
              "last error: 0 (none)\n",
              ClientOutput("key 700"));
}
