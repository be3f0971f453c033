// Command-line words of a subcommand and their reading as numbers. Bad
// command-line use is a false return with its message in an `error` text;
// main reports it with the usage and exits 64.
#ifndef LMRCLIENT_ARGUMENTS_H
#define LMRCLIENT_ARGUMENTS_H

#include <stddef.h>

#include "shared/Text.h"

// The words after the subcommand's name, in the command line's list.
struct Arguments {
    const Text *words;
    size_t count;

    const char *operator[](size_t at) const { return TextOf(words[at]); }
};

// The number at `index`: decimal, possibly negative, or 0x-hex, in 32 bits;
// values above 2147483647 keep their bit pattern. False, with the message,
// if the word is not one.
bool NumberAt(const Arguments &args, size_t index, int &number, Text &error);

#endif
