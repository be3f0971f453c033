// lmrclient: makes one call of LMRManip.dll against the running host and
// prints its answers, so scripts and people can drive the host from a shell.
#include <windows.h>

#include <cstdio>
#include <string>

#include "Arguments.h"
#include "LMRManip.h"
#include "Report.h"
#include "Subcommands.h"
#include "shared/Numbers.h"
#include "shared/TextCodec.h"

namespace {

const char ProgramName[] = "lmrclient.exe";
const char HelpName[] = "help";
const char HelpArguments[] = "[SUBCOMMAND]";

struct GlobalOption {
    const char *name;
    int attribute;
    const char *valueName;
    const char *summary;
};

const GlobalOption GlobalOptions[] = {
    {"--reply-timeout", LMR_ATTR_REPLY_TIMEOUT, "MS",
     "wait up to MS for the host's reply (default 3500, low 16 bits kept)"},
    {"--lock-timeout", LMR_ATTR_LOCK_TIMEOUT, "MS",
     "wait up to MS for the request block (default 2500, low 16 bits kept)"},
    {"--pause-unit", LMR_ATTR_PAUSE_UNIT, "N", "ms of pause per space (default 20, 0..10000)"},
};

const char NumbersText[] =
    "Numbers are decimal, possibly negative, or 0x-hex, and must fit in 32 bits:\n"
    "-2147483648 to 4294967295, or 0x0 to 0xFFFFFFFF. Values above 2147483647\n"
    "are passed as their bit pattern (4294967295 and 0xFFFFFFFF both mean -1).\n";

const char OutputText[] =
    "Output on stdout:\n"
    "  result: N                  the answer of the call\n"
    "  second: N                  voice-stopped only: the second answer\n"
    "  notified: yes|no           say --notify (or --param2): whether the event was set\n"
    "  match I: modifier M key K  key only: one line per match, from 0\n"
    "  reading: TEXT              reading only: the reading, in UTF-8\n"
    "  last error: CODE (...)     GetLumeralLastError() after the call\n";

const char ExitCodesText[] =
    "Exit codes:\n"
    "  0     the call succeeded\n"
    "  1     alive, ready, subscribe, unsubscribe, say, sync-done, letter or\n"
    "        reading answered 0\n"
    "        (1 is also ErrHostNotFound, below)\n"
    "  64    usage error; the message and the usage go to stderr\n"
    "  CODE  the call failed: the non-zero LastError code, one of\n";

std::string OptionsSynopsis() {
    std::string text;
    for (const GlobalOption &option : GlobalOptions)
        text += std::string("[") + option.name + " " + option.valueName + "] ";
    return text;
}

std::string Signature(const char *name, const char *arguments) {
    std::string text = name;
    if (*arguments) text += std::string(" ") + arguments;
    return text;
}

void PrintCommandUsage(FILE *out, const char *name, const char *arguments) {
    std::fprintf(out, "usage: %s %s%s\n", ProgramName, OptionsSynopsis().c_str(),
                 Signature(name, arguments).c_str());
}

// Prints `summary` after a column of `width`; its line breaks continue in
// that column.
void PrintEntry(FILE *out, const std::string &left, size_t width, const char *summary) {
    // A left side wider than the column gets a line of its own.
    if (left.size() > width) std::fprintf(out, "  %s\n  %-*s  ", left.c_str(), (int)width, "");
    else std::fprintf(out, "  %-*s  ", (int)width, left.c_str());
    for (const char *p = summary; *p; ++p) {
        if (*p == '\n') std::fprintf(out, "\n  %-*s  ", (int)width, "");
        else std::fputc(*p, out);
    }
    std::fputc('\n', out);
}

// The widest signature that still leaves the summaries room on the line.
size_t SubcommandColumnWidth() {
    const size_t widest = 28;
    size_t width = Signature(HelpName, HelpArguments).size();
    for (const Subcommand &command : AllSubcommands()) {
        size_t size = Signature(command.name, command.arguments).size();
        if (size > width && size <= widest) width = size;
    }
    return width;
}

void PrintUsage(FILE *out) {
    std::fprintf(out, "usage: %s %sSUBCOMMAND [ARGS...]\n", ProgramName, OptionsSynopsis().c_str());
    std::fprintf(out, "       %s help [SUBCOMMAND] | SUBCOMMAND --help | --help\n\n", ProgramName);
    std::fprintf(out, "Makes one call of LMRManip.dll against the running host and prints\n"
                      "its answers.\n\n");
    std::fprintf(out, "Options, applied to this process's library before the subcommand runs:\n");
    for (const GlobalOption &option : GlobalOptions)
        PrintEntry(out, std::string(option.name) + " " + option.valueName, 18, option.summary);
    std::fprintf(out, "\nSubcommands:\n");
    size_t width = SubcommandColumnWidth();
    for (const Subcommand &command : AllSubcommands())
        PrintEntry(out, Signature(command.name, command.arguments), width, command.summary);
    PrintEntry(out, Signature(HelpName, HelpArguments), width,
               "show this text, or the usage of one subcommand");
    std::fprintf(out, "\n%s\n%s\n%s", NumbersText, OutputText, ExitCodesText);
    ListErrorCodes(out, "          ");
}

int UsageFailure(const std::string &message) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, message.c_str());
    PrintUsage(stderr);
    return UsageExitCode;
}

int CommandUsageFailure(const std::string &message, const char *name, const char *arguments) {
    std::fprintf(stderr, "%s: %s: %s\n", ProgramName, name, message.c_str());
    PrintCommandUsage(stderr, name, arguments);
    return UsageExitCode;
}

const GlobalOption *FindGlobalOption(const std::string &name) {
    for (const GlobalOption &option : GlobalOptions)
        if (name == option.name) return &option;
    return nullptr;
}

bool ArgumentCountFits(size_t count, size_t minArgs, size_t maxArgs) {
    return count >= minArgs && count <= maxArgs;
}

int PrintSubcommandHelp(const Subcommand &command) {
    PrintCommandUsage(stdout, command.name, command.arguments);
    PrintEntry(stdout, "", 0, command.summary);
    return 0;
}

int RunHelp(const Arguments &args) {
    if (!ArgumentCountFits(args.size(), 0, 1))
        return CommandUsageFailure("wrong number of arguments", HelpName, HelpArguments);
    if (args.empty()) {
        PrintUsage(stdout);
        return 0;
    }
    if (args[0] == HelpName) {
        PrintCommandUsage(stdout, HelpName, HelpArguments);
        return 0;
    }
    const Subcommand *command = FindSubcommand(args[0]);
    if (!command) return UsageFailure("no subcommand '" + args[0] + "'");
    return PrintSubcommandHelp(*command);
}

int RunSubcommand(const Subcommand &command, const Arguments &args) {
    // "say --help" too: a text that reads "--help" can come from stdin.
    if (args.size() == 1 && args[0] == "--help") return PrintSubcommandHelp(command);
    if (!ArgumentCountFits(args.size(), command.minArgs, command.maxArgs))
        return CommandUsageFailure("wrong number of arguments", command.name, command.arguments);
    Reply reply;
    try {
        reply = command.run(args);
    } catch (const UsageError &error) {
        return CommandUsageFailure(error.what(), command.name, command.arguments);
    }
    // LastError starts at 0 and no call clears it, so non-zero now means
    // this run's call failed.
    int lastError = GetLumeralLastError();
    PrintReply(reply, lastError);
    return ExitCodeFor(reply, lastError);
}

int Run(const Arguments &words) {
    size_t next = 0;
    while (next < words.size() && words[next].compare(0, 2, "--") == 0) {
        const std::string &name = words[next++];
        if (name == "--help") {
            PrintUsage(stdout);
            return 0;
        }
        const GlobalOption *option = FindGlobalOption(name);
        if (!option) return UsageFailure("unknown option '" + name + "'");
        if (next == words.size()) return UsageFailure(name + " needs a value");
        uint32_t value;
        if (!ParseNumber32(words[next].c_str(), &value))
            return UsageFailure(name + ": not a 32-bit number: '" + words[next] + "'");
        SetLMDllAttributeInt(option->attribute, (int)value);
        ++next;
    }
    if (next == words.size()) return UsageFailure("no subcommand given");
    const std::string &name = words[next];
    Arguments args(words.begin() + next + 1, words.end());
    if (name == HelpName) return RunHelp(args);
    const Subcommand *command = FindSubcommand(name);
    if (!command) return UsageFailure("unknown subcommand '" + name + "'");
    return RunSubcommand(*command, args);
}

}  // namespace

// The words come from the wide command line, as UTF-8, so that a text to
// speak keeps every character whatever the ANSI code page.
int main() {
    Arguments words = CommandLineWords();
    if (!words.empty()) words.erase(words.begin());  // the program's name
    return Run(words);
}
