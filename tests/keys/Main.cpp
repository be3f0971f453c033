// Test program of the key-assignment lookup.
#include "support/TestMain.h"

int main(int argc, char **argv) { return RunTestProgram(argc, argv, nullptr, 0); }
