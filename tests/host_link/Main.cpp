// Test program of the host link.
#include <windows.h>

#include "shared/ChannelFormat.h"
#include "support/TestMain.h"

namespace {

// A client that takes both shared mutexes and ends without releasing them.
int AbandonMutexes(int, char **) {
    HANDLE transaction = CreateMutexA(nullptr, FALSE, channel::TransactionMutexName);
    HANDLE block = CreateMutexA(nullptr, FALSE, channel::BlockMutexName);
    if (WaitForSingleObject(transaction, 5000) != WAIT_OBJECT_0) return 2;
    if (WaitForSingleObject(block, 5000) != WAIT_OBJECT_0) return 2;
    ExitProcess(0);  // still owning both
}

const ChildMode Modes[] = {{"--abandon-mutexes", AbandonMutexes}};

}  // namespace

int main(int argc, char **argv) { return RunTestProgram(argc, argv, Modes, 1); }
