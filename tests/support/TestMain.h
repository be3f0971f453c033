// The main of a test program: its child modes, then the tests, each started
// from a clean slate (no host running, no library loaded anywhere).
#ifndef LMRTEST_TEST_MAIN_H
#define LMRTEST_TEST_MAIN_H

// A test program run as "prog.exe NAME ARGS..." does `run` instead of its
// tests: a second client process for cross-process cases.
struct ChildMode {
    const char *name;
    int (*run)(int argc, char **argv);  // argv[0] is the first word after NAME
};

int RunTestProgram(int argc, char **argv, const ChildMode *modes, int modeCount);

#endif
