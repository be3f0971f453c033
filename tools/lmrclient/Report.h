// What a subcommand printed and how the process ends.
#ifndef LMRCLIENT_REPORT_H
#define LMRCLIENT_REPORT_H

#include <cstdio>
#include <string>

// Exit code for bad command-line use. It is none of the LastError codes the
// library sets (1 to 6, 10, 11, 100, 101), so the two never mix.
constexpr int UsageExitCode = 64;

// The answers of one library call.
struct Reply {
    int result = 0;
    bool hasSecond = false;
    int second = 0;
    bool zeroIsFailure = false;  // yes/no questions: a "no" fails the run
    std::string note;            // further lines, e.g. "notified: yes"
};

// "0 (none)", "4 (ErrNoReply: the host did not reply in time)".
std::string DescribeError(int code);

// Lists every LastError code with its name and meaning, one per line.
void ListErrorCodes(FILE *out, const char *indent);

void PrintReply(const Reply &reply, int lastError);

int ExitCodeFor(const Reply &reply, int lastError);

#endif
