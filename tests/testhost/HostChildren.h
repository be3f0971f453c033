// Test processes that run a host of their own through the helper:
// "prog.exe start-host HOW" and "prog.exe find-host"; and one that would
// feed a host's input through a handle it inherited: "prog.exe feed MS".
#ifndef LMRTEST_HOST_CHILDREN_H
#define LMRTEST_HOST_CHILDREN_H

// Starts a host, writes its pid and a line end to stdout, then ends as HOW
// says without stopping it: "wait" (until it is killed) or "exit" (ends
// itself, the host object left open).
int RunHostStarter(int argc, char **argv);

// Starts a host found by the default search, stops it, and exits with the
// start's result (an LMR_TH_* code); the helper's message on stderr.
int RunHostFinder(int argc, char **argv);

// Writes a script line, FedLine, into every pipe it inherited that takes
// it (its standard handles aside), then lives on for MS ms: a process that
// another thread of a test starts while the helper starts a host.
constexpr const char FedLine[] = "speaking 4242";
int RunPipeFeeder(int argc, char **argv);

#endif
