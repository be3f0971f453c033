// Test processes that run a host of their own through the helper:
// "prog.exe start-host HOW" and "prog.exe find-host".
#ifndef LMRTEST_HOST_CHILDREN_H
#define LMRTEST_HOST_CHILDREN_H

// Starts a host, writes its pid and a line end to stdout, then ends as HOW
// says without stopping it: "wait" (until it is killed) or "exit" (ends
// itself, the host object left open).
int RunHostStarter(int argc, char **argv);

// Starts a host found by the default search, stops it, and exits with the
// start's result (an LMR_TH_* code); the helper's message on stderr.
int RunHostFinder(int argc, char **argv);

#endif
