// Test program of the host link. Run with --abandon-mutexes it is instead a
// client that takes both shared mutexes and ends without releasing them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "channel/ChannelFormat.h"
#include "support/SharedObjects.h"

namespace {

int AbandonMutexes() {
    HANDLE transaction = CreateMutexA(nullptr, FALSE, channel::TransactionMutexName);
    HANDLE block = CreateMutexA(nullptr, FALSE, channel::BlockMutexName);
    if (WaitForSingleObject(transaction, 5000) != WAIT_OBJECT_0) return 2;
    if (WaitForSingleObject(block, 5000) != WAIT_OBJECT_0) return 2;
    ExitProcess(0);  // still owning both
}

// Every case starts with no host and no library loaded anywhere: the shared
// objects exist only while someone holds them.
class CleanSlate : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override {
        EXPECT_FALSE(SectionExists(channel::RequestBlockName)) << "a request block is left over";
        EXPECT_FALSE(SectionExists(channel::HostInfoBlockName)) << "a host is still running";
    }
};

}  // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--abandon-mutexes") == 0) return AbandonMutexes();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return RUN_ALL_TESTS();
}
