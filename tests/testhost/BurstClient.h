// A client process of the burst test: "prog.exe burst CLIENT COUNT".
#ifndef LMRTEST_BURST_CLIENT_H
#define LMRTEST_BURST_CLIENT_H

#include <string>

// Named event on which every client starts at once.
constexpr const char BurstStartEvent[] = "LMRTestHostBurstStart";

// The value client C sends in its exchange I, and the text it speaks then;
// texts grow and shrink so that report lines of many lengths cross the pipe.
unsigned BurstValue(unsigned client, unsigned sequence);
std::string BurstText(unsigned client, unsigned sequence);

// Exit code 0 when every exchange came back with its own value.
int RunBurstClient(int argc, char **argv);

#endif
