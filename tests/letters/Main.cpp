// Test program of the letter calls. The SystemCodePage932 cases need the
// system ANSI code page 932, which Wine takes from LC_ALL when a program
// starts (a child started from a Wine process keeps its parent's), so ctest
// runs them in a second run under LC_ALL=ja_JP.UTF-8; elsewhere they skip.
#include "support/TestMain.h"

int main(int argc, char **argv) { return RunTestProgram(argc, argv, nullptr, 0); }
