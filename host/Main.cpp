// lmrhost: a stand-in for the Lumeral host that plays the host's side of the
// channel as a script says, and reports what the library sends it.
#include <windows.h>

#include "shared/CommandLine.h"
#include "CommandServer.h"
#include "Expectations.h"
#include "HostObjects.h"
#include "HostScript.h"
#include "HostWindow.h"
#include "Letters.h"
#include "Report.h"
#include "ScriptInput.h"
#include "StandardStreams.h"
#include "TextFile.h"

namespace {

enum ExitCode { ExitStopped = 0, ExitCannotStart = 1, ExitBadStart = 2, ExitHostRunning = 3, ExitUnmet = 4 };

constexpr const char *Usage =
    "Usage: lmrhost.exe [--json] [--script FILE]... [-e LINE]... [--expect FILE]... [--help]\n"
    "\n"
    "Stands in for the Lumeral host: publishes a window, answers command\n"
    "exchanges as its script says and reports what it receives on stdout.\n"
    "\n"
    "  --json          write each report as one JSON object per line\n"
    "  --script FILE   apply the lines of FILE at start (repeatable, in order)\n"
    "  -e LINE         apply one line at start, after the script files (repeatable)\n"
    "  --expect FILE   end with code 0 once every expectation in FILE is met,\n"
    "                  or with code 4, naming what is missing, at its time-out\n"
    "  --help          show this text\n"
    "\n"
    "While running, each line read from stdin is applied at once and answered\n"
    "with an 'applied' or an 'error' report; the end of stdin does not end the\n"
    "host. Ctrl+C, closing the console or 'quit' ends it.\n"
    "\n"
    "Script lines ('#' starts a comment line; blank lines are ignored):\n"
    "  ready on|off        set (on, the default) or clear HostReadyEvent\n"
    "  publish on|off      show the window in the HostInfoBlock (on, the default) or 0\n"
    "  reply COMMAND ID [words=W0,W1,W2,W3] [status=S] [delay=MS] [hold=MS] [silent] [echo]\n"
    "                      answer the exchanges of COMMAND whose Param2 is ID:\n"
    "                      COMMAND is 1000..1003, attribute, voice-stopped,\n"
    "                      get-status, set-status or * (any); ID is a number or *.\n"
    "                      words: up to 4 reply words, missing ones 0;\n"
    "                      status: the Status written back (0 success, 0x8000\n"
    "                      failure, 0xC000 marked failure); delay: ms before\n"
    "                      answering; hold: ms BlockMutex stays held after the\n"
    "                      reply is signalled; silent: never answer;\n"
    "                      echo: words 0 and 1 are the request's Param1 and\n"
    "                      Param2 (so each client can tell its own answer).\n"
    "                      The newest matching rule wins; with none the answer is\n"
    "                      words 0,0,0,0 and status 0 at once.\n"
    "  reset               remove all reply rules\n"
    "  speaking VALUE [hang=MS]\n"
    "                      answer the speaking query (message 7512) with VALUE\n"
    "                      (default 0), after keeping the window busy MS ms\n"
    "  sync [ack=on|off] [done=MS|never]\n"
    "                      a synchronous speech request is acknowledged on\n"
    "                      ReplyEvent (ack=on, the default) and SyncDoneEvent is\n"
    "                      set MS ms later (default 0), or never; a stop\n"
    "                      finishes it at once\n"
    "  keytable version 2|3 [offset=N] [size=N]\n"
    "                      (re)publish the KeyTableBlock: a valid header of that\n"
    "                      version with TablesOffset N (default 64), in a section\n"
    "                      of N bytes (default: the offset plus the tables area,\n"
    "                      9168 bytes in version 2, 11216 in version 3), every\n"
    "                      entry and record 0. No key table is published until\n"
    "                      this line is given.\n"
    "  keytable off        withdraw it (a client holding it open keeps it alive)\n"
    "  key POSITION KEYCODE COMMAND\n"
    "                      key table POSITION (0..17; 14..17 belong to version 3)\n"
    "                      runs COMMAND (0..65535) on KEYCODE (0..255)\n"
    "  assign LIST RECORD COMMAND MODIFIER KEYCODE\n"
    "                      fill record RECORD (from 0) of assignment list LIST:\n"
    "                      1 has 100 records (ids 18301..18399), 2 has 50\n"
    "                      (19100..19149), 3 has 100 (18500..18599); values\n"
    "                      0..65535, KEYCODE 0 meaning no key\n"
    "  keytable-raw OFFSET VALUE WIDTH\n"
    "                      write VALUE as WIDTH (1, 2 or 4) little-endian bytes at\n"
    "                      byte OFFSET of the block, e.g. to damage the header\n"
    "                      (TablesOffset 0, FormatVersion 4, EntryBytes 8,\n"
    "                      EntriesPerTable 10, BaseTableCount 14)\n"
    "  reading CHAR TEXT [length=N]\n"
    "                      the reading of character CHAR (a number) is TEXT, in\n"
    "                      UTF-8, where \\uXXXX is any UTF-16 unit (\\u0000 a zero\n"
    "                      unit, \\u0020 a blank) and \\\\ a backslash; ResultLength\n"
    "                      is N (default: the text's length in UTF-16 units).\n"
    "                      Without a rule a character reads as itself.\n"
    "  reading-mode answer|late=MS|delay=MS|fail|never\n"
    "                      answer readings at once (the default); write the\n"
    "                      reply at once but set ReplyEvent MS ms later; write\n"
    "                      and signal it MS ms later; write it with Status bit\n"
    "                      15 left set (failure); or never answer\n"
    "  quit                end the host\n"
    "Numbers are decimal or 0x-hex; reply words may also be negative decimal.\n"
    "key and assign write relative to the TablesOffset that the table was\n"
    "published with; key-table writes outside the section are refused with a\n"
    "warning.\n"
    "\n"
    "Expectation lines ('#' starts a comment line; blank lines are ignored):\n"
    "  speech TEXT         a current speech request whose text contains TEXT (UTF-8)\n"
    "  letter CHAR         a current letter request of character CHAR (a number)\n"
    "  stop [VALUE]        a stop request (with that stop value)\n"
    "  order listed|any    met in the order listed (the default) or in any order\n"
    "  timeout MS          ms from the start before what is missing is named\n"
    "                      (default 10000)\n"
    "Only current requests count: a lost one (overwritten by a later request\n"
    "before the host read it) meets nothing, and an expectation still missing\n"
    "names how many of its kind were lost. order and timeout are set once, in\n"
    "any one of the files.\n"
    "\n"
    "Exit codes: 0 ended normally (with --expect: every expectation met), 1 could\n"
    "not start, 2 bad option, script line or expectation line, 3 another host is\n"
    "running, 4 expectations not met.\n";

struct Options {
    bool json;
    List<Directive> script;
};

// `origin` names the line in the message: "FILE:N" or "-e #N".
bool AddScriptLine(const Text &origin, const char *line, Options &options) {
    Directive directive;
    Text error = {};
    bool added = ParseDirective(line, directive, error);
    if (!added) PrintError(origin, ": ", error);
    if (added && !Append(options.script, directive)) {
        PrintError(origin, ": memory is short");
        added = false;
    }
    if (!added) ReleaseDirective(directive);
    Release(error);
    return added;
}

bool LoadScriptFile(const char *file, Options &options) {
    Text contents = {};
    bool loaded = ReadTextFile(file, contents);
    if (!loaded) PrintError("cannot open script '", file, "'");
    Text line = {}, origin = {};
    size_t at = 0;
    for (int number = 1; loaded && NextLine(contents, at, line); ++number) {
        Truncate(origin, 0);
        Compose(origin, file, ":", number);
        loaded = AddScriptLine(origin, TextOf(line), options);
    }
    Release(origin);
    Release(line);
    Release(contents);
    return loaded;
}

bool BadOption(const char *message, const char *option) {
    PrintError(message, " '", option, "' (see --help)");
    return false;
}

// False with the exit code when the host is not to run. The files and
// lines are applied after every option has been read.
bool ReadOptions(const List<Text> &words, List<const char *> &files, List<const char *> &lines,
                 Options &options, int &exitCode) {
    for (size_t i = 1; i < words.count; ++i) {
        const char *option = TextOf(words[i]);
        bool takesValue = SameText(option, "--script") || SameText(option, "-e") || SameText(option, "--expect");
        if (takesValue && i + 1 == words.count) return BadOption("missing value after", option);
        if (SameText(option, "--help")) {
            WriteStandard(STD_OUTPUT_HANDLE, Usage, TextLength(Usage));
            exitCode = ExitStopped;
            return false;
        } else if (SameText(option, "--json")) {
            options.json = true;
        } else if (SameText(option, "--script")) {
            Append(files, TextOf(words[++i]));
        } else if (SameText(option, "-e")) {
            Append(lines, TextOf(words[++i]));
        } else if (SameText(option, "--expect")) {
            Text error = {};
            bool loaded = LoadExpectations(TextOf(words[++i]), error);
            if (!loaded) PrintError(error);
            Release(error);
            if (!loaded) return false;
        } else {
            return BadOption("unknown option", option);
        }
    }
    return true;
}

bool ReadCommandLine(const List<Text> &words, Options &options, int &exitCode) {
    List<const char *> files = {}, lines = {};
    exitCode = ExitBadStart;
    bool read = ReadOptions(words, files, lines, options, exitCode);
    for (size_t i = 0; read && i < files.count; ++i) read = LoadScriptFile(files[i], options);
    Text origin = {};
    for (size_t i = 0; read && i < lines.count; ++i) {
        Truncate(origin, 0);
        Compose(origin, "-e #", (uint32_t)(i + 1));
        read = AddScriptLine(origin, lines[i], options);
    }
    Release(origin);
    Release(files);
    Release(lines);
    return read;
}

struct StartState {
    bool ready = true;
    bool publish = true;
};

// Readiness and publication are settled for the whole script before either
// is shown, so a script that turns one off never shows it on.
StartState ApplyStartScript(const List<Directive> &script) {
    StartState state;
    for (const Directive &directive : script) {
        if (directive.kind == DirectiveKind::Ready) {
            state.ready = directive.on;
        } else if (directive.kind == DirectiveKind::Publish) {
            state.publish = directive.on;
        } else {
            ApplyDirective(directive);
        }
    }
    return state;
}

BOOL WINAPI OnConsoleControl(DWORD) {
    CloseHostWindow();
    return TRUE;
}

int RunHost(const Options &options) {
    InitReports(options.json);
    InitReplyRules();
    OpenChannelObjects();
    HWND window = CreateHostWindow(ApplyInputLine);
    if (!window) {
        // What headless Wine gives (1400, an invalid window handle): it has
        // no display to make windows on.
        PrintError("cannot create the host window (error ", GetLastError(),
                   "): it needs a desktop. Run it with a display, or, under Wine with none (as on a CI "
                   "machine), give its prefix Wine's null graphics driver first: "
                   "wine reg add 'HKCU\\Software\\Wine\\Drivers' /v Graphics /d null /f");
        CloseChannelObjects();
        return ExitCannotStart;
    }
    StartState state = ApplyStartScript(options.script);
    StartCommandServer();
    StartReadingServer();
    PublishHostInfo(state.publish ? window : nullptr);
    SetHostReady(state.ready);
    ReportStarted(channel::WordFromWindow((uintptr_t)window), GetCurrentProcessId());
    StartScriptInput();
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    StartExpectations();

    RunMessageLoop();
    bool met = FinishExpectations();

    PublishWindow(nullptr);
    SetHostReady(false);
    StopCommandServer();
    WithdrawKeyTable();
    StopReadingServer();
    CloseChannelObjects();
    ReportStopped();
    return met ? ExitStopped : ExitUnmet;
}

void ReleaseScript(List<Directive> &script) {
    for (Directive &directive : script) ReleaseDirective(directive);
    Release(script);
}

// The words come from the wide command line, as UTF-8, so that a script
// line given with -e keeps every character whatever the ANSI code page.
int RunProgram() {
    List<Text> words = SplitCommandLine(GetCommandLineW());
    Options options = {};
    int exitCode;
    if (ReadCommandLine(words, options, exitCode)) {
        if (AnotherHostRunning()) {
            PrintError("another host is running");
            exitCode = ExitHostRunning;
        } else {
            exitCode = RunHost(options);
        }
    }
    ReleaseScript(options.script);
    ReleaseWords(words);
    return exitCode;
}

}  // namespace

// The program's entry point in every build: no C runtime starts it, so it
// is the same program whatever runtime a toolchain has, or none.
extern "C" void __stdcall HostEntry() { ExitProcess((UINT)RunProgram()); }
