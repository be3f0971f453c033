// Expectations (--expect FILE): what the host must receive before a time-out
// passes. Once all are met the host ends with exit code 0; at the time-out,
// or when it ends first, it names what is missing and ends with its own code.
#ifndef LMRHOST_EXPECTATIONS_H
#define LMRHOST_EXPECTATIONS_H

#include <stdint.h>

#include "shared/Text.h"

// Reads and checks the whole file; false with a message naming the line
// ("FILE:N: ...") in `error`.
bool LoadExpectations(const char *file, Text &error);
// Starts the time-out; nothing happens when no file was loaded.
void StartExpectations();
// What the host received, as reported: a request that is not current was
// lost, and a missing expectation of its kind names how many were.
void NoteSpeech(bool current, const char *text);
void NoteLetter(bool current, uint32_t character);
void NoteStop(uint32_t lparam);
// Ends the time-out and reports each expectation still missing; true when
// none is (or none was loaded).
bool FinishExpectations();

#endif
