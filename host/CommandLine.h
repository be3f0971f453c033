// The words of the host's command line, split as CommandLineToArgvW splits
// them (which needs shell32, a DLL the host does without).
#ifndef LMRHOST_COMMAND_LINE_H
#define LMRHOST_COMMAND_LINE_H

#include "Text.h"

// The words of `line`, the program's name first, each as UTF-8 (every
// character kept whatever the ANSI code page). Release each, then the list.
List<Text> SplitCommandLine(const wchar_t *line);
void ReleaseWords(List<Text> &words);

#endif
