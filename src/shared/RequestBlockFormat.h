// Formatting a request block that this process has just created: the
// library and the host each format one the same way, so that clients find
// the same layout whichever side came first.
#ifndef LMRMANIP_REQUEST_BLOCK_FORMAT_H
#define LMRMANIP_REQUEST_BLOCK_FORMAT_H

#include <windows.h>

#include "shared/ChannelFormat.h"

// Under `blockMutex`, taken within 1 s: zeroes the block and writes Magic,
// DataOffset and DataSize. Without the mutex in time the block stays all
// zero, as the system created it.
void FormatNewRequestBlock(HANDLE blockMutex, channel::RequestBlockHeader *block);

#endif
