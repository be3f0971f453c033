// Reading a script or expectation file whole, then line by line.
#ifndef LMRHOST_TEXT_FILE_H
#define LMRHOST_TEXT_FILE_H

#include "shared/Text.h"

// The file's bytes; false when it cannot be opened or read. `path` is UTF-8.
bool ReadTextFile(const char *path, Text &contents);
// The next line from `at` into `line` (without its '\n'; a '\r' stays),
// moving `at` past it. False at the end: a last line with no '\n' still
// counts, an empty one after the last '\n' does not.
bool NextLine(const Text &contents, size_t &at, Text &line);

#endif
