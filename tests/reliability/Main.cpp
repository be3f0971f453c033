// Test program of the library's behaviour under faults: failed system calls,
// crashed and hung peers, and hostile shared memory.
#include "reliability/PeerChild.h"
#include "support/TestMain.h"

int main(int argc, char **argv) {
    const ChildMode modes[] = {{"hold", HoldMutexesChild}};
    return RunTestProgram(argc, argv, modes, 1);
}
