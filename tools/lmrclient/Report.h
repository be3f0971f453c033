// What a subcommand printed and how the process ends.
#ifndef LMRCLIENT_REPORT_H
#define LMRCLIENT_REPORT_H

#include "shared/Text.h"

// Exit code for bad command-line use. It is none of the LastError codes the
// library sets (1 to 6, 10, 11, 100, 101), so the two never mix.
constexpr int UsageExitCode = 64;

// The answers of one library call; zero-initialised, its note released by
// whoever printed it.
struct Reply {
    int result;
    bool hasSecond;
    int second;
    bool zeroIsFailure;  // yes/no questions: a "no" fails the run
    Text note;           // further lines, e.g. "notified: yes"
};

// "0 (none)", "4 (ErrNoReply: the host did not reply in time)".
void AppendErrorDescription(Text &text, int code);

// Every LastError code with its name and meaning, one per line.
void AppendErrorCodes(Text &text, const char *indent);

void PrintReply(const Reply &reply, int lastError);

int ExitCodeFor(const Reply &reply, int lastError);

#endif
