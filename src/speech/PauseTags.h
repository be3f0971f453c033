// Turning runs of spaces into pause tags for the host. Plain buffers in and
// out, no windows.h, so it also builds natively for tests and fuzzing.
#ifndef LMRMANIP_PAUSE_TAGS_H
#define LMRMANIP_PAUSE_TAGS_H

#include <stdint.h>

// Longest text the rewrite takes: shorter texts only.
constexpr int PauseTextLimit = 2048;

// Output room InsertPauseTags needs for a text of `length` units, terminator
// included.
inline int PauseOutputUnits(int length) { return 3 * length + 1; }

// Rewrites `text` (`length` units, below PauseTextLimit; it may hold a NUL,
// at which copies stop) into `output`, which has PauseOutputUnits(length)
// units and is all zero. Each run of spaces with more text after it becomes
// "\Pau=N\" with N = spaces * pauseUnit, held to 0..60000; a run at the end
// is dropped. Once a segment and its tag would not fit, the rest goes on
// unchanged. True (rewritten) when the text holds a space and the result
// fits; the output is then NUL-terminated and `*outputLength` its length.
bool InsertPauseTags(const uint16_t *text, int length, int pauseUnit, uint16_t *output, int *outputLength);

#endif
