// A client process of the burst test: "prog.exe burst CLIENT COUNT".
#ifndef LMRTEST_BURST_CLIENT_H
#define LMRTEST_BURST_CLIENT_H

#include <string>

// Named event on which every client starts at once, and the semaphore
// each releases once it has loaded the DLL and waits on that event.
constexpr const char BurstStartEvent[] = "LMRTestHostBurstStart";
constexpr const char BurstReadySemaphore[] = "LMRTestHostBurstReady";

// The value client C sends in its exchange I, and the text it speaks then;
// texts grow and shrink so that report lines of many lengths cross the pipe.
unsigned BurstValue(unsigned client, unsigned sequence);
std::string BurstText(unsigned client, unsigned sequence);

// Exit code 0 when every exchange came back with its own value.
int RunBurstClient(int argc, char **argv);

#endif
