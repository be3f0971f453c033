// Test program of the library's behaviour under faults: failed system calls,
// crashed and hung peers, and hostile shared memory.
#include "support/TestMain.h"

int main(int argc, char **argv) { return RunTestProgram(argc, argv, nullptr, 0); }
