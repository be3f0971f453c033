// The thread that answers the library's command exchanges.
#ifndef LMRHOST_COMMAND_SERVER_H
#define LMRHOST_COMMAND_SERVER_H

// Does nothing when the request block or its mutex and events are missing:
// exchanges then go unanswered, as with no host at all.
void StartCommandServer();
// Ends the thread, cutting short any delay or hold it is in.
void StopCommandServer();

#endif
