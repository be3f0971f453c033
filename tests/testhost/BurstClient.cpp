#include "BurstClient.h"

#include <windows.h>

#include <cstdlib>

#include "support/Library.h"

unsigned BurstValue(unsigned client, unsigned sequence) { return (client + 1) << 16 | sequence; }

std::string BurstText(unsigned client, unsigned sequence) {
    return "client " + std::to_string(client) + " line " + std::to_string(sequence) + " " +
           std::string((client * 997 + sequence * 389) % 3000, 'x');
}

int RunBurstClient(int argc, char **argv) {
    if (argc < 2) return 2;
    unsigned client = (unsigned)std::atoi(argv[0]);
    unsigned count = (unsigned)std::atoi(argv[1]);
    Library lib;
    if (!lib.module) return 3;
    HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, BurstStartEvent);
    HANDLE ready = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, BurstReadySemaphore);
    bool released = ready && ReleaseSemaphore(ready, 1, nullptr);
    if (ready) CloseHandle(ready);
    bool go = start && released && WaitForSingleObject(start, 30000) == WAIT_OBJECT_0;
    if (start) CloseHandle(start);
    if (!go) return 4;
    int wrong = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (lib.GetLumeralStatus(2, (int)BurstValue(client, i)) != (int)BurstValue(client, i)) ++wrong;
        std::string text = BurstText(client, i);
        std::wstring wide(text.begin(), text.end());
        lib.LumeralSimpleSpeechW(wide.c_str(), 0, 0, 0);
    }
    return wrong ? 1 : 0;
}
