// Command-line words of a subcommand and their reading as numbers.
#ifndef LMRCLIENT_ARGUMENTS_H
#define LMRCLIENT_ARGUMENTS_H

#include <stdexcept>
#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

// Bad command-line use; main reports it with the usage and exits 64.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The number at `index`: decimal, possibly negative, or 0x-hex, in 32 bits;
// values above 2147483647 keep their bit pattern. Throws UsageError if the
// word is not one.
int NumberAt(const Arguments &args, size_t index);

#endif
