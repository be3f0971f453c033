// Test program of the host link. Run with --abandon-mutexes it is instead a
// client that takes both shared mutexes and ends without releasing them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "channel/ChannelFormat.h"
#include "support/CleanSlate.h"

namespace {

int AbandonMutexes() {
    HANDLE transaction = CreateMutexA(nullptr, FALSE, channel::TransactionMutexName);
    HANDLE block = CreateMutexA(nullptr, FALSE, channel::BlockMutexName);
    if (WaitForSingleObject(transaction, 5000) != WAIT_OBJECT_0) return 2;
    if (WaitForSingleObject(block, 5000) != WAIT_OBJECT_0) return 2;
    ExitProcess(0);  // still owning both
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--abandon-mutexes") == 0) return AbandonMutexes();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CleanSlate);
    return RUN_ALL_TESTS();
}
