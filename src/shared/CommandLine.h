// The words of a program's command line, split as CommandLineToArgvW splits
// them (which needs shell32, a DLL the host and the client do without).
#ifndef LMRMANIP_COMMAND_LINE_H
#define LMRMANIP_COMMAND_LINE_H

#include "shared/Text.h"

// The words of `line`, the program's name first, each as UTF-8 (every
// character kept whatever the ANSI code page). Release each, then the list.
List<Text> SplitCommandLine(const wchar_t *line);
void ReleaseWords(List<Text> &words);

#endif
