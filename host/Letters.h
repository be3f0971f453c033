// The host's letter duties: letter requests (message 7510) are shown, and
// reading requests (7511) are answered as the script says, on a thread of
// their own, so that a late or delayed answer never holds up the window.
#ifndef LMRHOST_LETTERS_H
#define LMRHOST_LETTERS_H

#include <stdint.h>

#include "HostScript.h"

// A newer rule for the same character replaces the older one. The rule's
// text is copied; false when memory is short.
bool SetReading(const ReadingRule &rule);
void SetReadingMode(const ReadingMode &mode);

// Message 7510, on the window thread: reads the request and shows it.
void TakeLetterRequest(uint32_t requestId);
// Message 7511, on the window thread: hands the request to the reading thread.
void QueueReadingRequest(uint32_t requestId);

// Does nothing when the request block, BlockMutex or ReplyEvent is missing:
// readings then go unanswered.
void StartReadingServer();
// Ends the thread, cutting short a delay; a late signal still due is dropped.
void StopReadingServer();

#endif
