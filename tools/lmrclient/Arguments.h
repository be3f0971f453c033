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

// Reads a 32-bit number: decimal, possibly negative, or 0x-hex. Values
// above 2147483647 keep their bit pattern. False for anything else.
bool ParseNumber(const std::string &text, int &value);

// The number at `index`; throws UsageError if the word is not one.
int NumberAt(const Arguments &args, size_t index);

// Text conversions for the words of the command line, kept as UTF-8.
std::string Utf8FromWide(const wchar_t *text);
std::wstring WideFromUtf8(const std::string &text);
// ANSI text in the process's code page.
std::string AnsiFromWide(const std::wstring &text);
std::wstring WideFromAnsi(const std::string &text);

#endif
