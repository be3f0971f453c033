// The host's error lines on stderr.
#ifndef LMRHOST_STANDARD_STREAMS_H
#define LMRHOST_STANDARD_STREAMS_H

#include "shared/StandardStreams.h"
#include "shared/Text.h"

// "lmrhost: " and the pieces as one line on stderr.
template <typename... Pieces>
void PrintError(const Pieces &...pieces) {
    Text line = {};
    Compose(line, "lmrhost: ", pieces..., "\n");
    WriteStandard(STD_ERROR_HANDLE, line.items, line.count);
    Release(line);
}

#endif
