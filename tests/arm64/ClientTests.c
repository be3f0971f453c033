/* The ARM64 lmrclient.exe as a script or a person uses it, under the arm64
 * Wine: help for a subcommand, exit codes that tell failures apart, and
 * Unicode text from the command line and from standard input, each checked
 * by what the ARM64 stand-in host received. Each case is one run of the
 * client, its standard output and error caught in files. A C program with
 * no C runtime of its own (see HostAbsentTests.c). */
#include "LMRManip.h"
#include "LMRTestHost.h"
#include "TestOutput.h"

#define WAIT_MS 30000
#define OUTPUT_ROOM 16384

/* U+011A is the bytes 1A 01 in UTF-16: a text-mode read would stop there. */
#define UNICODE_TEXT "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xC4\x9A \xF0\x9D\x84\x9E"
#define UNICODE_UNITS L"Gr\x00FC\x00DF" L"e \x2013 \x65E5\x672C\x8A9E \x011A \xD834\xDD1E"

typedef struct ClientRun {
    int exitCode;
    char out[OUTPUT_ROOM];
    char err[OUTPUT_ROOM];
} ClientRun;

static wchar_t g_Client[MAX_PATH];
static ClientRun g_Run;

static int Contains(const char *text, const char *part) {
    for (; *text; ++text) {
        const char *a = text, *b = part;
        while (*b && *a == *b) ++a, ++b;
        if (!*b) return 1;
    }
    return !*part;
}

static int Equal(const char *a, const char *b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

/* lmrclient.exe beside this program. */
static int FindClient(void) {
    DWORD length = GetModuleFileNameW(NULL, g_Client, MAX_PATH);
    while (length && g_Client[length - 1] != L'\\') --length;
    static const wchar_t name[] = L"lmrclient.exe";
    if (length + sizeof name / sizeof name[0] > MAX_PATH) return 0;
    for (unsigned int i = 0; i < sizeof name / sizeof name[0]; ++i) g_Client[length + i] = name[i];
    return 1;
}

static HANDLE CreateOutputFile(const char *path) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
}

static void ReadOutputFile(const char *path, char *into) {
    DWORD got = 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        if (!ReadFile(file, into, OUTPUT_ROOM - 1, &got, NULL)) got = 0;
        CloseHandle(file);
    }
    into[got] = '\0';
}

/* One run of the client with `arguments` (after its name), `size` bytes of
 * `input` on its standard input; -1 as the exit code when it cannot run. */
static const ClientRun *RunClient(const wchar_t *arguments, const void *input, DWORD size) {
    static wchar_t line[1024];
    g_Run.out[0] = g_Run.err[0] = '\0';
    g_Run.exitCode = -1;
    unsigned int at = 0;
    line[at++] = L'"';
    for (const wchar_t *p = g_Client; *p && at < 1000; ++p) line[at++] = *p;
    line[at++] = L'"';
    line[at++] = L' ';
    for (const wchar_t *p = arguments; *p && at < 1023; ++p) line[at++] = *p;
    line[at] = L'\0';

    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 65536)) return &g_Run;
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE out = CreateOutputFile("client-out.txt"), err = CreateOutputFile("client-err.txt");
    STARTUPINFOW startup;
    for (unsigned int i = 0; i < sizeof startup; ++i) ((char *)&startup)[i] = 0;
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process;
    int started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                  CreateProcessW(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process);
    CloseHandle(readEnd);
    /* The input fits in the pipe's buffer; closing the end is its end. */
    DWORD written;
    if (started && size) WriteFile(writeEnd, input, size, &written, NULL);
    CloseHandle(writeEnd);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
    if (!started) return &g_Run;
    DWORD code = (DWORD)-1;
    if (WaitForSingleObject(process.hProcess, WAIT_MS) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    else TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    g_Run.exitCode = (int)code;
    ReadOutputFile("client-out.txt", g_Run.out);
    ReadOutputFile("client-err.txt", g_Run.err);
    return &g_Run;
}

static void PrintRun(const ClientRun *run) { printf("      stdout: %s\n      stderr: %s\n", run->out, run->err); }

typedef struct ExitCase {
    const wchar_t *arguments;
    const char *name; /* the arguments, for the report */
    int exitCode;
    const char *message; /* in stderr for usage errors, else in stdout */
} ExitCase;

static void CheckExit(const ExitCase *c) {
    const ClientRun *run = RunClient(c->arguments, NULL, 0);
    int passed = run->exitCode == c->exitCode && Contains(c->exitCode == 64 ? run->err : run->out, c->message);
    if (!Check(passed, "%s: exit code %d, and \"%s\"", c->name, c->exitCode, c->message)) PrintRun(run);
}

static void CheckHelp(void) {
    const ClientRun *run = RunClient(L"--help", NULL, 0);
    Check(run->exitCode == 0 && Contains(run->out, "\nSubcommands:\n  alive ") &&
              Contains(run->out, "\n          4    ErrNoReply            the host did not reply in time\n"),
          "--help lists the subcommands and the error codes in their columns");
    static char help[OUTPUT_ROOM];
    run = RunClient(L"help say", NULL, 0);
    lstrcpyA(help, run->out);
    Check(run->exitCode == 0 && Contains(help, "usage: lmrclient.exe [--reply-timeout MS] ") &&
              Contains(help, " say [--ansi] "),
          "help say gives the usage of say");
    run = RunClient(L"say --help", NULL, 0);
    Check(run->exitCode == 0 && Equal(run->out, help), "say --help gives the same");
}

static void CheckExitCodes(void) {
    static const ExitCase cases[] = {
        {L"attribute 7", "attribute 7", 0, "result: 42"},
        {L"attribute 8", "attribute 8", 6, "last error: 6 (ErrReplyErrorMarked"},
        {L"--reply-timeout 200 attribute 9", "--reply-timeout 200 attribute 9", 4, "last error: 4 (ErrNoReply"},
        {L"attribute 11", "attribute 11", 0, "result: -5"},
        {L"voice-stopped", "voice-stopped", 0, "second: "},
        {L"reading 65", "reading 65", 0, "reading: Ay"},
        {L"lib-set 2 5", "lib-set 2 5", 101, "last error: 101 (ErrInvalidArgument"},
        {L"attribute seven", "attribute seven", 64, "attribute: not a 32-bit number: 'seven'"},
        {L"set-status 4 7", "set-status 4 7", 64, "wrong number of arguments"},
        {L"say --flags 3", "say --flags 3", 64, "the text must come last"},
        {L"reading --room 70000 65", "reading --room 70000 65", 64, "--room is at most 65536"},
        {L"frobnicate", "frobnicate", 64, "unknown subcommand 'frobnicate'"},
        {L"help frobnicate", "help frobnicate", 64, "no subcommand 'frobnicate'"},
        {L"--pause-unit", "--pause-unit", 64, "--pause-unit needs a value"},
    };
    for (unsigned int i = 0; i < sizeof cases / sizeof cases[0]; ++i) CheckExit(&cases[i]);
}

static void CheckUnicodeText(LmrTestHost *host) {
    static const char utf8Input[] = UNICODE_TEXT "\r\n";
    static const char markedInput[] = "\xEF\xBB\xBF" UNICODE_TEXT "\n";
    static const wchar_t utf16Input[] = L"\xFEFF" UNICODE_UNITS L"\r\n";
    const struct {
        const char *what;
        const wchar_t *arguments;
        const void *input;
        DWORD size;
    } cases[] = {
        {"from the command line", L"say \"" UNICODE_UNITS L"\"", NULL, 0},
        {"from stdin, UTF-8", L"say -", utf8Input, sizeof utf8Input - 1},
        {"from stdin, UTF-8 with its mark", L"say -", markedInput, sizeof markedInput - 1},
        {"from stdin, UTF-16LE with its mark", L"say -", utf16Input, sizeof utf16Input - sizeof(wchar_t)},
    };
    for (unsigned int i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        unsigned int from = LmrTestHostReportCount(host);
        const ClientRun *run = RunClient(cases[i].arguments, cases[i].input, cases[i].size);
        const LmrReport *speech = NULL;
        LmrTestHostWaitForKind(host, LMR_REPORT_SPEECH, from, 10000, &speech);
        int passed = run->exitCode == 0 && speech && Equal(speech->text, UNICODE_TEXT);
        if (!Check(passed, "a Unicode text %s reaches the host whole", cases[i].what)) PrintRun(run);
    }
}

/* The entry point itself: there is no C runtime to call main. */
void __cdecl ClientTestsEntry(void) {
    Check(FindClient(), "lmrclient.exe is beside this program");
    static const ExitCase absent[] = {
        {L"attribute 7", "attribute 7 with no host", 1, "last error: 1 (ErrHostNotFound"},
        /* A request never placed sets no completion event: nothing to wait for. */
        {L"say --notify hello", "say --notify with no host", 1, "notified: no"},
    };
    for (unsigned int i = 0; i < sizeof absent / sizeof absent[0]; ++i) CheckExit(&absent[i]);
    CheckHelp();

    LmrTestHost *host = LmrTestHostCreate();
    if (!host) exit(1);
    static const char *const script[] = {"reply attribute 7 words=42", "reply attribute 8 status=0xC000",
                                         "reply attribute 9 silent", "reply attribute 11 words=-5",
                                         "reading 65 Ay"};
    for (unsigned int i = 0; i < sizeof script / sizeof script[0]; ++i) LmrTestHostAddScriptLine(host, script[i]);
    int started = LmrTestHostStart(host, 60000) == LMR_TH_OK;
    Check(started, "the ARM64 host starts");
    if (started) {
        CheckExitCodes();
        CheckUnicodeText(host);
        Check(LmrTestHostStop(host, 10000) == LMR_TH_OK, "the host stops cleanly");
    }
    LmrTestHostClose(host);
    Finish();
}
