// lmrclient: makes one call of LMRManip.dll against the running host and
// prints its answers, so scripts and people can drive the host from a shell.
#include <windows.h>

#include "Arguments.h"
#include "LMRManip.h"
#include "Report.h"
#include "Subcommands.h"
#include "shared/CommandLine.h"
#include "shared/Numbers.h"
#include "shared/StandardStreams.h"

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

void Write(DWORD stream, const Text &text) { WriteStandard(stream, text.items, text.count); }

void AppendOptionsSynopsis(Text &text) {
    for (const GlobalOption &option : GlobalOptions) Compose(text, "[", option.name, " ", option.valueName, "] ");
}

void AppendSignature(Text &text, const char *name, const char *arguments) {
    AppendPiece(text, name);
    if (*arguments) Compose(text, " ", arguments);
}

size_t SignatureSize(const char *name, const char *arguments) {
    return TextLength(name) + (*arguments ? 1 + TextLength(arguments) : 0);
}

void AppendCommandUsage(Text &text, const char *name, const char *arguments) {
    Compose(text, "usage: ", ProgramName, " ");
    AppendOptionsSynopsis(text);
    AppendSignature(text, name, arguments);
    AppendPiece(text, "\n");
}

// `summary` after a column of `width`; its line breaks continue in that
// column.
void AppendEntry(Text &text, const char *left, size_t width, const char *summary) {
    // A left side wider than the column gets a line of its own.
    if (TextLength(left) > width) {
        Compose(text, "  ", left, "\n  ");
        AppendPadded(text, "", width);
    } else {
        AppendPiece(text, "  ");
        AppendPadded(text, left, width);
    }
    AppendPiece(text, "  ");
    for (const char *p = summary; *p; ++p) {
        if (*p == '\n') {
            AppendPiece(text, "\n  ");
            AppendPadded(text, "", width);
            AppendPiece(text, "  ");
        } else {
            AppendBytes(text, p, 1);
        }
    }
    AppendPiece(text, "\n");
}

// The widest signature that still leaves the summaries room on the line.
size_t SubcommandColumnWidth() {
    const size_t widest = 28;
    size_t width = SignatureSize(HelpName, HelpArguments);
    for (const Subcommand &command : AllSubcommands()) {
        size_t size = SignatureSize(command.name, command.arguments);
        if (size > width && size <= widest) width = size;
    }
    return width;
}

void AppendSubcommandEntry(Text &text, const char *name, const char *arguments, size_t width, const char *summary) {
    Text signature = {};
    AppendSignature(signature, name, arguments);
    AppendEntry(text, TextOf(signature), width, summary);
    Release(signature);
}

void PrintUsage(DWORD stream) {
    Text text = {};
    Compose(text, "usage: ", ProgramName, " ");
    AppendOptionsSynopsis(text);
    Compose(text, "SUBCOMMAND [ARGS...]\n", "       ", ProgramName,
            " help [SUBCOMMAND] | SUBCOMMAND --help | --help\n\n",
            "Makes one call of LMRManip.dll against the running host and prints\n"
            "its answers.\n\n",
            "Options, applied to this process's library before the subcommand runs:\n");
    Text left = {};
    for (const GlobalOption &option : GlobalOptions) {
        Truncate(left, 0);
        Compose(left, option.name, " ", option.valueName);
        AppendEntry(text, TextOf(left), 18, option.summary);
    }
    Release(left);
    AppendPiece(text, "\nSubcommands:\n");
    size_t width = SubcommandColumnWidth();
    for (const Subcommand &command : AllSubcommands())
        AppendSubcommandEntry(text, command.name, command.arguments, width, command.summary);
    AppendSubcommandEntry(text, HelpName, HelpArguments, width, "show this text, or the usage of one subcommand");
    Compose(text, "\n", NumbersText, "\n", OutputText, "\n", ExitCodesText);
    AppendErrorCodes(text, "          ");
    Write(stream, text);
    Release(text);
}

int UsageFailure(const char *message) {
    Text text = {};
    Compose(text, ProgramName, ": ", message, "\n");
    Write(STD_ERROR_HANDLE, text);
    Release(text);
    PrintUsage(STD_ERROR_HANDLE);
    return UsageExitCode;
}

// The pieces composed into the message, as Compose takes them.
template <typename... Pieces>
int UsageFailureOf(const Pieces &...pieces) {
    Text message = {};
    Compose(message, pieces...);
    int code = UsageFailure(TextOf(message));
    Release(message);
    return code;
}

int CommandUsageFailure(const char *message, const char *name, const char *arguments) {
    Text text = {};
    Compose(text, ProgramName, ": ", name, ": ", message, "\n");
    AppendCommandUsage(text, name, arguments);
    Write(STD_ERROR_HANDLE, text);
    Release(text);
    return UsageExitCode;
}

const GlobalOption *FindGlobalOption(const char *name) {
    for (const GlobalOption &option : GlobalOptions)
        if (SameText(name, option.name)) return &option;
    return nullptr;
}

bool ArgumentCountFits(size_t count, size_t minArgs, size_t maxArgs) {
    return count >= minArgs && count <= maxArgs;
}

int PrintSubcommandHelp(const Subcommand &command) {
    Text text = {};
    AppendCommandUsage(text, command.name, command.arguments);
    AppendEntry(text, "", 0, command.summary);
    Write(STD_OUTPUT_HANDLE, text);
    Release(text);
    return 0;
}

int RunHelp(const Arguments &args) {
    if (!ArgumentCountFits(args.count, 0, 1))
        return CommandUsageFailure("wrong number of arguments", HelpName, HelpArguments);
    if (args.count == 0) {
        PrintUsage(STD_OUTPUT_HANDLE);
        return 0;
    }
    if (SameText(args[0], HelpName)) {
        Text text = {};
        AppendCommandUsage(text, HelpName, HelpArguments);
        Write(STD_OUTPUT_HANDLE, text);
        Release(text);
        return 0;
    }
    const Subcommand *command = FindSubcommand(args[0]);
    if (!command) return UsageFailureOf("no subcommand '", args[0], "'");
    return PrintSubcommandHelp(*command);
}

int RunSubcommand(const Subcommand &command, const Arguments &args) {
    // "say --help" too: a text that reads "--help" can come from stdin.
    if (args.count == 1 && SameText(args[0], "--help")) return PrintSubcommandHelp(command);
    if (!ArgumentCountFits(args.count, command.minArgs, command.maxArgs))
        return CommandUsageFailure("wrong number of arguments", command.name, command.arguments);
    Reply reply = {};
    Text error = {};
    int exitCode;
    if (!command.run(args, reply, error)) {
        exitCode = CommandUsageFailure(TextOf(error), command.name, command.arguments);
    } else {
        // LastError starts at 0 and no call clears it, so non-zero now means
        // this run's call failed.
        int lastError = GetLumeralLastError();
        PrintReply(reply, lastError);
        exitCode = ExitCodeFor(reply, lastError);
    }
    Release(error);
    Release(reply.note);
    return exitCode;
}

int Run(const Arguments &words) {
    size_t next = 0;
    while (next < words.count && StartsWith(words[next], "--")) {
        const char *name = words[next++];
        if (SameText(name, "--help")) {
            PrintUsage(STD_OUTPUT_HANDLE);
            return 0;
        }
        const GlobalOption *option = FindGlobalOption(name);
        if (!option) return UsageFailureOf("unknown option '", name, "'");
        if (next == words.count) return UsageFailureOf(name, " needs a value");
        uint32_t value;
        if (!ParseNumber32(words[next], &value))
            return UsageFailureOf(name, ": not a 32-bit number: '", words[next], "'");
        SetLMDllAttributeInt(option->attribute, (int)value);
        ++next;
    }
    if (next == words.count) return UsageFailure("no subcommand given");
    const char *name = words[next];
    Arguments args = {words.words + next + 1, words.count - next - 1};
    if (SameText(name, HelpName)) return RunHelp(args);
    const Subcommand *command = FindSubcommand(name);
    if (!command) return UsageFailureOf("unknown subcommand '", name, "'");
    return RunSubcommand(*command, args);
}

// The words come from the wide command line, as UTF-8, so that a text to
// speak keeps every character whatever the ANSI code page.
int RunProgram() {
    List<Text> words = SplitCommandLine(GetCommandLineW());
    // The program's name first.
    Arguments args = {words.count ? words.items + 1 : nullptr, words.count ? words.count - 1 : 0};
    int exitCode = Run(args);
    ReleaseWords(words);
    return exitCode;
}

}  // namespace

// The program's entry point in every build: no C runtime starts it, so it
// is the same program whatever runtime a toolchain has, or none.
extern "C" void __stdcall ClientEntry() { ExitProcess((UINT)RunProgram()); }
