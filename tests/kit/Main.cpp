// Test program of what a client developer gets besides the DLL: the tools
// and the version resources.
#include "support/TestMain.h"

int main(int argc, char **argv) { return RunTestProgram(argc, argv, nullptr, 0); }
