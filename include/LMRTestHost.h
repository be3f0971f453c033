/*
 * LMRTestHost.h - run the stand-in host (lmrhost.exe) from an application's
 * own tests and check what the application sent it.
 *
 * A static library (CMake: LMRManip::TestHost) with a C interface, usable
 * from C and C++ test code of any framework, in 32-bit and 64-bit programs:
 * libLMRTestHost.a for MinGW-built tests, LMRTestHost.lib for tests linked
 * MSVC-style (MSVC, clang-cl, lld-link). It calls only kernel32 and the C
 * library's string functions, which every C runtime has, and names no
 * runtime library of its own. It does not need LMRManip.dll: the
 * application under test loads that. Typical use:
 *
 *     LmrTestHost *host = LmrTestHostCreate();
 *     LmrTestHostAddScriptLine(host, "speaking 1");
 *     if (LmrTestHostStart(host, 30000) != LMR_TH_OK) fail(LmrTestHostMessage(host));
 *     ... run the application ...
 *     if (LmrTestHostWaitForSpeech(host, "File saved", 0, 5000, NULL) != LMR_TH_OK)
 *         fail(LmrTestHostMessage(host));
 *     LmrTestHostClose(host);
 *
 * Every call that waits is bounded by the time-out it is given; a stop, and
 * a start that fails, end the host and return within two seconds after it.
 * A started host is tied to the calling process by a job object that ends
 * it when the process ends, however it ends (a crash, TerminateProcess, a
 * test runner's time-out kill), so a test that dies leaves no host behind;
 * the host inherits its standard input, output and error and no other
 * handle of the process. Calls that fail return an LMR_TH_* code and leave
 * a message naming the cause, read with LmrTestHostMessage (one per
 * thread). Script lines reach the host through a thread of the helper's
 * own, so a host that reads nothing (hung) can make a call time out, never
 * block it. One host runs in a Windows session (or a Wine prefix) at a
 * time, so only one started LmrTestHost can run at a time; a second one
 * fails with LMR_TH_HOST_RUNNING. The functions may be called from any
 * thread; one host object is not meant to be started, stopped or closed
 * from two threads at once.
 */
#ifndef LMRTESTHOST_H
#define LMRTESTHOST_H

#ifdef __cplusplus
extern "C" {
#endif

/* Results. */
#define LMR_TH_OK                0
#define LMR_TH_TIMEOUT           1  /* nothing matching arrived within the time-out */
#define LMR_TH_HOST_NOT_FOUND    2  /* no lmrhost.exe at the given path or in the places searched */
#define LMR_TH_HOST_RUNNING      3  /* another host is already running in this session */
#define LMR_TH_BAD_SCRIPT        4  /* the host refused a script line (the message is the host's) */
#define LMR_TH_CANNOT_START      5  /* the host could not be started, tied to this process or up in time */
#define LMR_TH_HOST_ENDED        6  /* the host ended while it was expected to run (killed, crashed) */
#define LMR_TH_NOT_RUNNING       7  /* the host is not started, or already stopped */
#define LMR_TH_INVALID_ARGUMENT  8  /* a null object or text, or a start after the first */
#define LMR_TH_STOP_FORCED       9  /* the host did not end cleanly in time and was terminated */
#define LMR_TH_OUT_OF_MEMORY    10  /* memory ran short; nothing was changed */

/* The events the host reports. LMR_REPORT_OTHER is a line this version does
 * not know; its text is in `json`. */
typedef enum LmrReportKind {
    LMR_REPORT_OTHER = 0,
    LMR_REPORT_STARTED,     /* window, pid */
    LMR_REPORT_SPEECH,      /* text, flags, param1..3, length, requestId, current, lost, ... */
    LMR_REPORT_SYNC_DONE,   /* a synchronous speech finished */
    LMR_REPORT_LETTER,      /* character, value, letter, requestId, current, lost, ... */
    LMR_REPORT_READING,     /* as LETTER, and mode, status, length, reading (the reply) */
    LMR_REPORT_STOP,        /* lparam: the client's stop value */
    LMR_REPORT_SPEAKING,    /* answer given to the speaking query */
    LMR_REPORT_COMMAND,     /* command, param1, param2, status, words, replied, replyStatus, replyWords */
    LMR_REPORT_SUBSCRIBE,   /* wparam, lparam */
    LMR_REPORT_UNSUBSCRIBE, /* wparam, lparam */
    LMR_REPORT_MESSAGE,     /* code, lparam: a host message the host does not know */
    LMR_REPORT_APPLIED,     /* line: a script line applied while running */
    LMR_REPORT_ERROR,       /* message: a script line refused while running */
    LMR_REPORT_WARNING,     /* message: something the host could not do */
    LMR_REPORT_STOPPED      /* the host is ending */
} LmrReportKind;

/* One report, as the host wrote it with --json. Each member holds the JSON
 * member of the same name (0 or NULL where the event has none); texts are
 * UTF-8 and never NULL for the events that carry them; a text ends at its
 * first U+0000 (`json` keeps the whole line). A report lives as long as its
 * LmrTestHost object. */
typedef struct LmrReport {
    LmrReportKind kind;
    unsigned int index;     /* its place among the reports, from 0, in the order written */
    const char *event;      /* the event's name, e.g. "speech" */
    const char *json;       /* the whole line */

    const char *text;       /* speech */
    const char *letter;     /* letter, reading: the character as text */
    const char *reading;    /* reading: the reading written back */
    const char *mode;       /* reading: answer, late, delay, fail or never */
    const char *line;       /* applied */
    const char *message;    /* error, warning */

    unsigned int requestId, current, lparam, wparam;
    unsigned int flags, param1, param2, param3, length;
    unsigned int command, status, requestStatus, resultLength, auxWord1, auxWord2;
    unsigned int character, value;
    unsigned int words[4];
    unsigned int replied;          /* command: 1 when answered (reply is not null) */
    unsigned int replyStatus;      /* command: reply.status */
    unsigned int replyWords[4];    /* command: reply.words */
    unsigned int answer, code, window, pid;
    /* speech, letter, reading: 1 when the request was lost, overwritten by
     * a later request before the host read it (current is then 0, and the
     * other members are the request the block held instead). */
    unsigned int lost;
} LmrReport;

typedef struct LmrTestHost LmrTestHost;

/* Null only when memory is short. */
LmrTestHost *LmrTestHostCreate(void);
/* Stops the host if it runs (as LmrTestHostStop) and frees everything,
 * reports included. Null is allowed. */
void LmrTestHostClose(LmrTestHost *host);

/* Before the start: the path of lmrhost.exe (UTF-8). Without one the host
 * is looked for beside the running program, then beside the LMRManip.dll the
 * process has loaded, then in the absolute folders named on PATH, in order
 * (a relative entry such as "." is skipped). The current directory is never
 * searched. */
int LmrTestHostSetHostPath(LmrTestHost *host, const char *path);
/* Before the start: one script line for the host to apply at start (an -e
 * option; UTF-8). The host checks every line before it starts. */
int LmrTestHostAddScriptLine(LmrTestHost *host, const char *line);

/* Starts lmrhost.exe --json with the script lines, in a job that ends it
 * with this process, and waits up to timeoutMs until it is up (its window
 * published); a host not up by then is ended. LMR_TH_CANNOT_START also when
 * the host cannot be tied to the job (a system that does not nest jobs,
 * inside a job that forbids it). The first window in a fresh Wine prefix
 * can take several seconds: 30000 is a safe time-out there. */
int LmrTestHostStart(LmrTestHost *host, unsigned int timeoutMs);

/* Applies one more script line in the running host and waits up to
 * timeoutMs for its answer: LMR_TH_OK when applied, LMR_TH_BAD_SCRIPT with
 * the host's message when refused. */
int LmrTestHostSend(LmrTestHost *host, const char *line, unsigned int timeoutMs);

/* The reports received so far, in the order the host wrote them. Report
 * `index` stays where it is once received; null past the count. */
unsigned int LmrTestHostReportCount(LmrTestHost *host);
const LmrReport *LmrTestHostReport(LmrTestHost *host, unsigned int index);

/* Non-zero when the report is the one waited for. Called with the host's
 * report lock held: it must not call back into the same host. */
typedef int (*LmrReportMatch)(const LmrReport *report, void *context);

/* Waits up to timeoutMs for the first report at index `from` or later that
 * `match` accepts, the ones already received included; LMR_TH_OK and the
 * report in *found (found may be null). Ends early with LMR_TH_HOST_ENDED
 * once the host has ended and nothing matched. Pass the found report's
 * index + 1 as `from` to look for the next one. The message of a time-out
 * says how many requests from `from` on were lost, as the one waited for
 * may be among them. */
int LmrTestHostWaitFor(LmrTestHost *host, LmrReportMatch match, void *context, unsigned int from,
                       unsigned int timeoutMs, const LmrReport **found);
/* As LmrTestHostWaitFor, for a speech request the host took as current
 * (current = 1) whose text contains `part` (UTF-8). A time-out names the
 * speech requests lost meanwhile. */
int LmrTestHostWaitForSpeech(LmrTestHost *host, const char *part, unsigned int from, unsigned int timeoutMs,
                             const LmrReport **found);
/* As LmrTestHostWaitFor, for a report of that kind. */
int LmrTestHostWaitForKind(LmrTestHost *host, LmrReportKind kind, unsigned int from, unsigned int timeoutMs,
                           const LmrReport **found);

/* Ends the host the clean way (the script line quit), waits up to timeoutMs
 * for it to exit, and terminates it if it has not: LMR_TH_STOP_FORCED then
 * (a host that ends by itself before the termination reaches it has
 * stopped, not been forced).
 * Returns within two seconds after timeoutMs. LMR_TH_HOST_ENDED when it had
 * already ended by itself. The reports stay. */
int LmrTestHostStop(LmrTestHost *host, unsigned int timeoutMs);

/* The host's exit code once it has ended, -1 while it runs or before the
 * start, and -1 for a host that a stop terminated but that had not yet
 * ended when the stop returned. */
int LmrTestHostExitCode(LmrTestHost *host);

/* The message of the last call on this host that failed in the calling
 * thread, "" after none: each thread has its own, so one thread's failure
 * never changes the text another is reading. Valid until the calling
 * thread's next call on this host, or the close. */
const char *LmrTestHostMessage(LmrTestHost *host);

#ifdef __cplusplus
}
#endif

#endif
