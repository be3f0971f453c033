#include "support/TestMain.h"

#include "BurstClient.h"
#include "HostChildren.h"

int main(int argc, char **argv) {
    const ChildMode modes[] = {
        {"burst", RunBurstClient}, {"start-host", RunHostStarter}, {"find-host", RunHostFinder}};
    return RunTestProgram(argc, argv, modes, 3);
}
