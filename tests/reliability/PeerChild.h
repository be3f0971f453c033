// The child modes of the reliability tests: peers that crash.
#ifndef LMRTEST_PEER_CHILD_H
#define LMRTEST_PEER_CHILD_H

// "hold READY-EVENT MUTEX...": takes the named mutexes in the order given,
// sets the named event and waits to be terminated.
int HoldMutexesChild(int argc, char **argv);

#endif
