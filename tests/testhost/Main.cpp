#include "support/TestMain.h"

#include "BurstClient.h"

int main(int argc, char **argv) {
    const ChildMode modes[] = {{"burst", RunBurstClient}};
    return RunTestProgram(argc, argv, modes, 1);
}
