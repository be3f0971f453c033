// The blank-separated words of a script line, each a C string.
#ifndef LMRHOST_TOKENS_H
#define LMRHOST_TOKENS_H

#include "shared/Text.h"

using Words = List<const char *>;

struct Tokens {
    Text copy;    // the line, a NUL written over the blank after each word
    Words words;  // into `copy`
};

Tokens SplitTokens(const char *line);
void ReleaseTokens(Tokens &tokens);

#endif
