#include "support/TestMain.h"

#include "BurstClient.h"
#include "HostChildren.h"

int main(int argc, char **argv) {
    const ChildMode modes[] = {
        {"burst", RunBurstClient},
        {"start-host", RunHostStarter},
        {"find-host", RunHostFinder},
        {"feed", RunPipeFeeder},
    };
    return RunTestProgram(argc, argv, modes, sizeof modes / sizeof *modes);
}
