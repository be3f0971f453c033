// Test program of speech.
#include "support/TestMain.h"

int SayAnsiChild(int argc, char **argv);

namespace {

const ChildMode Modes[] = {{"--say-ansi", SayAnsiChild}};

}  // namespace

int main(int argc, char **argv) { return RunTestProgram(argc, argv, Modes, 1); }
