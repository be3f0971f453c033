// Applying script lines to the running host, and reading them from stdin.
#ifndef LMRHOST_SCRIPT_INPUT_H
#define LMRHOST_SCRIPT_INPUT_H

#include "HostScript.h"

// On the window thread, like every change of the host's state.
void ApplyDirective(const Directive &directive);
// Parses, applies and reports one line read from stdin.
void ApplyInputLine(const char *line);
// Starts the thread that reads stdin until its end; the host keeps running
// after that.
void StartScriptInput();

#endif
