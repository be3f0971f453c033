// Applying script lines to the running host, and reading them from stdin.
#ifndef LMRHOST_SCRIPT_INPUT_H
#define LMRHOST_SCRIPT_INPUT_H

#include "HostScript.h"

// The longest stdin line the host takes, its line end not counted: five
// times the longest that can mean anything (a reading that fills the data
// area, written in \uXXXX escapes, is under 50 KB). A longer one is
// refused with one error and not kept.
constexpr size_t MaxInputLineBytes = 256 * 1024;

// On the window thread, like every change of the host's state.
void ApplyDirective(const Directive &directive);
// Parses, applies and reports one line read from stdin (or refuses one
// that was too long, for which the reader sends a mark of its own).
void ApplyInputLine(const char *line);
// Starts the thread that reads stdin until its end; the host keeps running
// after that.
void StartScriptInput();

#endif
