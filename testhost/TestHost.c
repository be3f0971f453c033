/* A started lmrhost.exe, its reports read on a background thread into a
 * list that only grows, and the bounded waits over that list. */
#include "TestHostInternal.h"

#include <string.h>

/* Room of the host's input pipe. While the host reads nothing, the lines
 * past it wait in the input writer's queue. */
enum { InputPipeRoom = 65536, StderrKept = 2048, MessageRoom = 1024 };

/* The end's waits beyond the caller's time-out, which together stay under
 * the two seconds the header allows: for a terminated host to be gone, for
 * the reader (which ends within a tick of the host) and for the writer
 * (whose write under way is cancelled). A reader still busy after that is
 * left to finish on its own; it holds the object until then. */
enum { TerminateEndMs = 500, ReaderEndMs = 1000, WriterEndMs = 200 };

/* The exit code a terminated host is given: none of the host's own. */
enum { TerminatedExitCode = 255 };

/* Polling interval of the reader: under Wine a helper process can inherit
 * the write end of the host's stdout, so the pipe need not close when the
 * host ends; the reader watches the process instead. */
enum { ReaderTickMs = 5 };

/* The message of the last failed call of one thread. */
typedef struct ThreadMessage {
    DWORD thread;
    char text[MessageRoom];
} ThreadMessage;

typedef struct Bytes {
    char *data;
    size_t size, room;
} Bytes;

struct LmrTestHost {
    /* The caller and, while it runs, the reader thread; the last to let go
     * frees the object. */
    volatile LONG holders;
    char *hostPath;  /* UTF-8, or null: search */
    char **lines;
    unsigned int lineCount, lineRoom;
    int started;  /* LmrTestHostStart was called */
    int joined;   /* the host has ended and the reader is done */
    int forced;   /* Stop terminated it */
    HostChild child;
    HANDLE reader;
    volatile LONG stopReading; /* the end gave up waiting for the process */

    CRITICAL_SECTION lock;
    CONDITION_VARIABLE changed;
    /* Under `lock`. */
    LmrReport **reports;
    unsigned int count, room;
    unsigned int *answers; /* indexes of the applied and error reports, in order */
    unsigned int answerCount, answerRoom;
    InputWriter *writer; /* null once the host has been joined */
    ThreadMessage **messages;
    unsigned int messageCount, messageRoom;
    int up, stoppedReport, ended, exitCode;
    char errorOutput[StderrKept + 1]; /* the start of what the host wrote to stderr */
    size_t errorLength;
};

static int Grow(void **items, unsigned int *room, unsigned int needed, size_t itemSize) {
    if (needed <= *room) return 1;
    unsigned int newRoom = *room ? *room * 2 : 64;
    while (newRoom < needed) newRoom *= 2;
    void *grown = *items ? HeapReAlloc(GetProcessHeap(), 0, *items, newRoom * itemSize)
                         : HeapAlloc(GetProcessHeap(), 0, newRoom * itemSize);
    if (!grown) return 0;
    *items = grown;
    *room = newRoom;
    return 1;
}

static char *CopyText(const char *text) {
    size_t n = strlen(text) + 1;
    char *copy = (char *)HeapAlloc(GetProcessHeap(), 0, n);
    if (copy) memcpy(copy, text, n);
    return copy;
}

/* The calling thread's message, made when `make` is set; null when there is
 * none. Called with `lock` held. */
static char *ThreadMessageText(LmrTestHost *host, int make) {
    DWORD thread = GetCurrentThreadId();
    for (unsigned int i = 0; i < host->messageCount; ++i)
        if (host->messages[i]->thread == thread) return host->messages[i]->text;
    if (!make || !Grow((void **)&host->messages, &host->messageRoom, host->messageCount + 1, sizeof *host->messages))
        return NULL;
    ThreadMessage *message = (ThreadMessage *)HeapAlloc(GetProcessHeap(), 0, sizeof *message);
    if (!message) return NULL;
    message->thread = thread;
    host->messages[host->messageCount++] = message;
    return message->text;
}

static int Fail(LmrTestHost *host, int code, const char *format, ...) LMR_FORMAT_CHECKED(3, 4);
static int Fail(LmrTestHost *host, int code, const char *format, ...) {
    EnterCriticalSection(&host->lock);
    char *text = ThreadMessageText(host, 1);
    if (text) {
        va_list args;
        va_start(args, format);
        FormatTextList(text, MessageRoom, format, args);
        va_end(args);
    }
    LeaveCriticalSection(&host->lock);
    return code;
}

static ULONGLONG DeadlineAfter(unsigned int ms) { return GetTickCount64() + ms; }

/* Sleeps on `changed` until the deadline; false once it has passed. Called
 * with `lock` held. */
static int WaitForChange(LmrTestHost *host, ULONGLONG deadline) {
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return 0;
    ULONGLONG left = deadline - now;
    SleepConditionVariableCS(&host->changed, &host->lock, left > 0xFFFFFFF0u ? 0xFFFFFFF0u : (DWORD)left);
    return 1;
}

/* ---- The reader thread ---- */

static void AddReport(LmrTestHost *host, const char *line, size_t length) {
    if (length && line[length - 1] == '\r') --length;
    EnterCriticalSection(&host->lock);
    LmrReport *report = ParseReportLine(line, length, host->count);
    int kept = report && Grow((void **)&host->reports, &host->room, host->count + 1, sizeof *host->reports);
    if (kept) {
        host->reports[host->count++] = report;
        if (report->kind == LMR_REPORT_APPLIED || report->kind == LMR_REPORT_ERROR) {
            if (Grow((void **)&host->answers, &host->answerRoom, host->answerCount + 1, sizeof *host->answers))
                host->answers[host->answerCount++] = report->index;
        }
        if (report->kind == LMR_REPORT_STARTED) host->up = 1;
        if (report->kind == LMR_REPORT_STOPPED) host->stoppedReport = 1;
        WakeAllConditionVariable(&host->changed);
    } else {
        FreeReport(report);
    }
    LeaveCriticalSection(&host->lock);
}

/* Appends what the pipe holds now; false once the pipe is closed. */
static int ReadAvailable(HANDLE pipe, Bytes *into) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, NULL, 0, NULL, &available, NULL)) return 0;
    while (available) {
        if (into->size + available > into->room) {
            size_t room = into->room ? into->room : 4096;
            while (room < into->size + available) room *= 2;
            char *grown = into->data ? (char *)HeapReAlloc(GetProcessHeap(), 0, into->data, room)
                                     : (char *)HeapAlloc(GetProcessHeap(), 0, room);
            if (!grown) return 0;
            into->data = grown;
            into->room = room;
        }
        DWORD got = 0;
        if (!ReadFile(pipe, into->data + into->size, available, &got, NULL) || !got) return 0;
        into->size += got;
        available -= got;
    }
    return 1;
}

static void TakeLines(LmrTestHost *host, Bytes *pending) {
    size_t start = 0;
    for (size_t i = 0; i < pending->size; ++i) {
        if (pending->data[i] != '\n') continue;
        AddReport(host, pending->data + start, i - start);
        start = i + 1;
    }
    memmove(pending->data, pending->data + start, pending->size - start);
    pending->size -= start;
}

static void KeepErrorOutput(LmrTestHost *host, Bytes *errors) {
    EnterCriticalSection(&host->lock);
    size_t room = StderrKept - host->errorLength;
    size_t n = errors->size < room ? errors->size : room;
    memcpy(host->errorOutput + host->errorLength, errors->data, n);
    host->errorLength += n;
    host->errorOutput[host->errorLength] = '\0';
    LeaveCriticalSection(&host->lock);
    errors->size = 0;
}

/* Records the host's end and wakes the waits. The exit code is taken only
 * from a process that has ended: one that lingers after its termination
 * would give STILL_ACTIVE, which is no code of the host's. */
static void MarkEnded(LmrTestHost *host) {
    DWORD code = 0;
    int exited = WaitForSingleObject(host->child.process, 0) == WAIT_OBJECT_0 &&
                 GetExitCodeProcess(host->child.process, &code);
    EnterCriticalSection(&host->lock);
    if (exited) host->exitCode = (int)code;
    host->ended = 1;
    WakeAllConditionVariable(&host->changed);
    LeaveCriticalSection(&host->lock);
}

static void FreeHost(LmrTestHost *host) {
    CloseHostChild(&host->child);
    if (host->reader) CloseHandle(host->reader);
    for (unsigned int i = 0; i < host->count; ++i) FreeReport(host->reports[i]);
    for (unsigned int i = 0; i < host->lineCount; ++i) HeapFree(GetProcessHeap(), 0, host->lines[i]);
    for (unsigned int i = 0; i < host->messageCount; ++i) HeapFree(GetProcessHeap(), 0, host->messages[i]);
    HeapFree(GetProcessHeap(), 0, host->messages);
    HeapFree(GetProcessHeap(), 0, host->reports);
    HeapFree(GetProcessHeap(), 0, host->answers);
    HeapFree(GetProcessHeap(), 0, host->lines);
    HeapFree(GetProcessHeap(), 0, host->hostPath);
    DeleteCriticalSection(&host->lock);
    HeapFree(GetProcessHeap(), 0, host);
}

static void LetGoOfHost(LmrTestHost *host) {
    if (InterlockedDecrement(&host->holders) == 0) FreeHost(host);
}

static DWORD WINAPI ReadReports(void *parameter) {
    LmrTestHost *host = (LmrTestHost *)parameter;
    Bytes out = {0}, errors = {0};
    int outOpen = 1, errorsOpen = 1;
    for (;;) {
        int ended = WaitForSingleObject(host->child.process, ReaderTickMs) == WAIT_OBJECT_0;
        /* After the end, one more read takes what the host wrote last. */
        if (outOpen) outOpen = ReadAvailable(host->child.stdoutRead, &out);
        if (errorsOpen) errorsOpen = ReadAvailable(host->child.stderrRead, &errors);
        TakeLines(host, &out);
        KeepErrorOutput(host, &errors);
        if (ended || host->stopReading) break;
    }
    if (out.size) AddReport(host, out.data, out.size);
    HeapFree(GetProcessHeap(), 0, out.data);
    HeapFree(GetProcessHeap(), 0, errors.data);

    MarkEnded(host);
    LetGoOfHost(host);
    return 0;
}

/* ---- Set-up ---- */

LmrTestHost *LmrTestHostCreate(void) {
    LmrTestHost *host = (LmrTestHost *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof *host);
    if (!host) return NULL;
    InitializeCriticalSection(&host->lock);
    InitializeConditionVariable(&host->changed);
    host->holders = 1;
    host->exitCode = -1;
    return host;
}

static int OneLine(const char *text) { return !strchr(text, '\n') && !strchr(text, '\r'); }

int LmrTestHostSetHostPath(LmrTestHost *host, const char *path) {
    if (!host) return LMR_TH_INVALID_ARGUMENT;
    if (!path || host->started) return Fail(host, LMR_TH_INVALID_ARGUMENT, "the host path is set before the start");
    char *copy = CopyText(path);
    if (!copy) return Fail(host, LMR_TH_OUT_OF_MEMORY, "out of memory for the host path");
    HeapFree(GetProcessHeap(), 0, host->hostPath);
    host->hostPath = copy;
    return LMR_TH_OK;
}

int LmrTestHostAddScriptLine(LmrTestHost *host, const char *line) {
    if (!host) return LMR_TH_INVALID_ARGUMENT;
    if (!line || host->started)
        return Fail(host, LMR_TH_INVALID_ARGUMENT, "start script lines are added before the start");
    if (!OneLine(line)) return Fail(host, LMR_TH_INVALID_ARGUMENT, "a script line holds a line end");
    char *copy = CopyText(line);
    if (!copy || !Grow((void **)&host->lines, &host->lineRoom, host->lineCount + 1, sizeof *host->lines)) {
        HeapFree(GetProcessHeap(), 0, copy);
        return Fail(host, LMR_TH_OUT_OF_MEMORY, "out of memory for a start script line");
    }
    host->lines[host->lineCount++] = copy;
    return LMR_TH_OK;
}

/* ---- Start ---- */

/* The host's words on stderr, for a message: its first line, if any. */
static const char *ErrorOutputLine(LmrTestHost *host, char *line, size_t room) {
    EnterCriticalSection(&host->lock);
    size_t n = strcspn(host->errorOutput, "\r\n");
    if (n >= room) n = room - 1;
    memcpy(line, host->errorOutput, n);
    line[n] = '\0';
    LeaveCriticalSection(&host->lock);
    return line;
}

/* The host ended before it was up: its exit code says why, when it is
 * the host's own (its messages start with its name). */
static int StartFailure(LmrTestHost *host, int exitCode) {
    char said[512];
    ErrorOutputLine(host, said, sizeof said);
    int hostSaid = strncmp(said, "lmrhost: ", 9) == 0;
    if (hostSaid && exitCode == 2) return Fail(host, LMR_TH_BAD_SCRIPT, "the host refused its start script: %s", said);
    if (hostSaid && exitCode == 3)
        return Fail(host, LMR_TH_HOST_RUNNING,
                    "another host is already running in this session (lmrhost exit code 3): "
                    "stop it, or the other test host, first");
    return Fail(host, LMR_TH_CANNOT_START, "the host ended before it was up (exit code %d)%s%s", exitCode,
                *said ? ": " : "", said);
}

/* Waits for the reader, which ends within a tick of the host's end, and
 * lets go of the input and the job. A reader still busy after its wait (a
 * process that lingers after its termination, a read that blocks) is told
 * to stop and left to finish: the handles it reads stay open, and the
 * object stays allocated, until it lets go of them. */
static void JoinReader(LmrTestHost *host) {
    InterlockedExchange(&host->stopReading, WaitForSingleObject(host->reader, ReaderEndMs) != WAIT_OBJECT_0);
    if (host->stopReading) MarkEnded(host);
    EnterCriticalSection(&host->lock);
    InputWriter *writer = host->writer;
    host->writer = NULL;
    LeaveCriticalSection(&host->lock);
    EndInputWriter(writer, WriterEndMs);
    CloseHandle(host->child.job);
    host->child.job = NULL;
    if (!host->stopReading) {
        CloseHandle(host->reader);
        host->reader = NULL;
        CloseHostChild(&host->child);
    }
    host->joined = 1;
}

/* Ends a host that a wait gave up on. One that ended by itself since that
 * wait, before the termination reached it, keeps its own exit code and was
 * not forced; one that lingers after the termination was. */
static void TerminateHost(LmrTestHost *host) {
    TerminateProcess(host->child.process, TerminatedExitCode);
    DWORD code = TerminatedExitCode;
    if (WaitForSingleObject(host->child.process, TerminateEndMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(host->child.process, &code);
    host->forced = code == TerminatedExitCode;
}

int LmrTestHostStart(LmrTestHost *host, unsigned int timeoutMs) {
    if (!host) return LMR_TH_INVALID_ARGUMENT;
    if (host->started) return Fail(host, LMR_TH_INVALID_ARGUMENT, "this test host was started already");
    ULONGLONG deadline = DeadlineAfter(timeoutMs);
    wchar_t path[MAX_PATH + 1];
    char why[MessageRoom];
    if (!FindHostProgram(host->hostPath, path, MAX_PATH + 1, why, sizeof why))
        return Fail(host, LMR_TH_HOST_NOT_FOUND, "%s", why);
    int launched = LaunchHost(path, host->lines, host->lineCount, InputPipeRoom, &host->child, why, sizeof why);
    if (launched != LMR_TH_OK) return Fail(host, launched, "%s", why);
    host->started = 1;
    host->writer = StartInputWriter(host->child.stdinWrite);
    if (host->writer) host->child.stdinWrite = NULL; /* the writer's now */
    InterlockedIncrement(&host->holders); /* the reader's */
    host->reader = host->writer ? CreateThread(NULL, 0, ReadReports, host, 0, NULL) : NULL;
    if (!host->reader) {
        DWORD error = GetLastError();
        InterlockedDecrement(&host->holders);
        TerminateProcess(host->child.process, TerminatedExitCode);
        EndInputWriter(host->writer, WriterEndMs);
        host->writer = NULL;
        CloseHostChild(&host->child);
        host->joined = 1;
        return Fail(host, LMR_TH_CANNOT_START, "cannot start the host's reader and writer threads (error %lu)",
                    (unsigned long)error);
    }

    EnterCriticalSection(&host->lock);
    while (!host->up && !host->ended && WaitForChange(host, deadline)) {
    }
    int up = host->up, ended = host->ended, exitCode = host->exitCode;
    LeaveCriticalSection(&host->lock);
    if (up) return LMR_TH_OK;
    if (!ended) TerminateHost(host);
    JoinReader(host);
    if (ended) return StartFailure(host, exitCode);
    return Fail(host, LMR_TH_CANNOT_START, "the host was not up within %u ms", timeoutMs);
}

/* ---- While it runs ---- */

/* Why nothing more can come; called with `lock` held once the host has
 * ended or was never started. */
static int EndedResult(LmrTestHost *host) {
    if (!host->started || !host->up) return Fail(host, LMR_TH_NOT_RUNNING, "the host is not running");
    if (host->forced) return Fail(host, LMR_TH_NOT_RUNNING, "the host was stopped");
    if (host->stoppedReport && host->exitCode == 0) return Fail(host, LMR_TH_NOT_RUNNING, "the host has stopped");
    return Fail(host, LMR_TH_HOST_ENDED, "the host ended unexpectedly (exit code %d, 0x%08X)%s", host->exitCode,
                (unsigned)host->exitCode, host->stoppedReport ? "" : " without reporting 'stopped'");
}

static int Running(LmrTestHost *host) { return host->started && !host->ended; }

/* Queues one line for the host's input; its answer will be answer number
 * the result (from 1), as the host answers its lines in turn. 0 when it
 * cannot be queued: while the host runs the writer is there and not
 * ending, so that is memory running short. Called with `lock` held. */
static unsigned int QueueLine(LmrTestHost *host, const char *line) {
    return host->writer ? QueueInputLine(host->writer, line) : 0;
}

int LmrTestHostSend(LmrTestHost *host, const char *line, unsigned int timeoutMs) {
    if (!host) return LMR_TH_INVALID_ARGUMENT;
    if (!line || !OneLine(line)) return Fail(host, LMR_TH_INVALID_ARGUMENT, "a script line is one line of text");
    ULONGLONG deadline = DeadlineAfter(timeoutMs);
    EnterCriticalSection(&host->lock);
    if (!Running(host)) {
        int ended = EndedResult(host);
        LeaveCriticalSection(&host->lock);
        return ended;
    }
    unsigned int ordinal = QueueLine(host, line);
    if (!ordinal) {
        LeaveCriticalSection(&host->lock);
        return Fail(host, LMR_TH_OUT_OF_MEMORY, "out of memory: cannot queue '%s' for the host's input", line);
    }
    int result;
    while (host->answerCount < ordinal && !host->ended && WaitForChange(host, deadline)) {
    }
    if (host->answerCount >= ordinal) {
        const LmrReport *answer = host->reports[host->answers[ordinal - 1]];
        result = answer->kind == LMR_REPORT_APPLIED ? LMR_TH_OK
                                                    : Fail(host, LMR_TH_BAD_SCRIPT, "%s", answer->message);
    } else if (host->ended) {
        result = EndedResult(host);
    } else {
        result = Fail(host, LMR_TH_TIMEOUT, "the host did not answer '%s' within %u ms", line, timeoutMs);
    }
    LeaveCriticalSection(&host->lock);
    return result;
}

unsigned int LmrTestHostReportCount(LmrTestHost *host) {
    if (!host) return 0;
    EnterCriticalSection(&host->lock);
    unsigned int count = host->count;
    LeaveCriticalSection(&host->lock);
    return count;
}

const LmrReport *LmrTestHostReport(LmrTestHost *host, unsigned int index) {
    if (!host) return NULL;
    EnterCriticalSection(&host->lock);
    const LmrReport *report = index < host->count ? host->reports[index] : NULL;
    LeaveCriticalSection(&host->lock);
    return report;
}

/* "; N requests from report F on were lost (...)" when any of that kind
 * (LMR_REPORT_OTHER: of any kind) were, else "": what a wait that timed out
 * may have missed. Called with `lock` held. */
static const char *LostNote(LmrTestHost *host, unsigned int from, LmrReportKind kind, char *note, size_t room) {
    unsigned int lost = 0;
    for (unsigned int i = from; i < host->count; ++i)
        if (host->reports[i]->lost && (kind == LMR_REPORT_OTHER || host->reports[i]->kind == kind)) ++lost;
    if (!lost) return "";
    FormatText(note, room, "; %u %srequest%s from report %u on %s lost, overwritten by a later request before the "
               "host read %s", lost, kind == LMR_REPORT_SPEECH ? "speech " : "", lost == 1 ? "" : "s", from,
               lost == 1 ? "was" : "were", lost == 1 ? "it" : "them");
    return note;
}

int LmrTestHostWaitFor(LmrTestHost *host, LmrReportMatch match, void *context, unsigned int from,
                       unsigned int timeoutMs, const LmrReport **found) {
    if (found) *found = NULL;
    if (!host) return LMR_TH_INVALID_ARGUMENT;
    if (!match) return Fail(host, LMR_TH_INVALID_ARGUMENT, "no match function");
    ULONGLONG deadline = DeadlineAfter(timeoutMs);
    int result = -1;
    char note[MessageRoom];
    EnterCriticalSection(&host->lock);
    unsigned int next = from;
    while (result < 0) {
        for (; next < host->count; ++next) {
            if (!match(host->reports[next], context)) continue;
            if (found) *found = host->reports[next];
            result = LMR_TH_OK;
            break;
        }
        if (result >= 0) break;
        if (!Running(host)) result = EndedResult(host);
        else if (!WaitForChange(host, deadline))
            result = Fail(host, LMR_TH_TIMEOUT, "no matching report within %u ms (%u reports so far)%s", timeoutMs,
                          host->count, LostNote(host, from, LMR_REPORT_OTHER, note, sizeof note));
    }
    LeaveCriticalSection(&host->lock);
    return result;
}

static int IsSpeechWith(const LmrReport *report, void *part) {
    return report->kind == LMR_REPORT_SPEECH && report->current && strstr(report->text, (const char *)part);
}

int LmrTestHostWaitForSpeech(LmrTestHost *host, const char *part, unsigned int from, unsigned int timeoutMs,
                             const LmrReport **found) {
    if (host && !part) return Fail(host, LMR_TH_INVALID_ARGUMENT, "no text to wait for");
    int result = LmrTestHostWaitFor(host, IsSpeechWith, (void *)part, from, timeoutMs, found);
    if (result == LMR_TH_TIMEOUT) {
        char note[MessageRoom];
        EnterCriticalSection(&host->lock);
        const char *lost = LostNote(host, from, LMR_REPORT_SPEECH, note, sizeof note);
        LeaveCriticalSection(&host->lock);
        result = Fail(host, result, "no speech containing '%s' within %u ms%s", part, timeoutMs, lost);
    }
    return result;
}

static int IsKind(const LmrReport *report, void *kind) { return report->kind == *(const LmrReportKind *)kind; }

int LmrTestHostWaitForKind(LmrTestHost *host, LmrReportKind kind, unsigned int from, unsigned int timeoutMs,
                           const LmrReport **found) {
    return LmrTestHostWaitFor(host, IsKind, &kind, from, timeoutMs, found);
}

/* ---- The end ---- */

int LmrTestHostStop(LmrTestHost *host, unsigned int timeoutMs) {
    if (!host) return LMR_TH_INVALID_ARGUMENT;
    /* Start has returned: `up` is settled. */
    if (!host->started || !host->up) return Fail(host, LMR_TH_NOT_RUNNING, "the host is not running");
    if (!host->joined) {
        EnterCriticalSection(&host->lock);
        if (!host->ended) QueueLine(host, "quit");
        LeaveCriticalSection(&host->lock);
        if (WaitForSingleObject(host->child.process, timeoutMs) != WAIT_OBJECT_0) TerminateHost(host);
        JoinReader(host);
    }
    if (host->forced) return Fail(host, LMR_TH_STOP_FORCED, "the host did not end within %u ms and was terminated",
                                  timeoutMs);
    EnterCriticalSection(&host->lock);
    int result = host->stoppedReport && host->exitCode == 0 ? LMR_TH_OK : EndedResult(host);
    LeaveCriticalSection(&host->lock);
    return result;
}

int LmrTestHostExitCode(LmrTestHost *host) {
    if (!host) return -1;
    EnterCriticalSection(&host->lock);
    int code = host->ended ? host->exitCode : -1;
    LeaveCriticalSection(&host->lock);
    return code;
}

const char *LmrTestHostMessage(LmrTestHost *host) {
    if (!host) return "no test host";
    EnterCriticalSection(&host->lock);
    const char *text = ThreadMessageText(host, 0);
    LeaveCriticalSection(&host->lock);
    return text ? text : "";
}

void LmrTestHostClose(LmrTestHost *host) {
    if (!host) return;
    if (host->started && !host->joined) LmrTestHostStop(host, 5000);
    LetGoOfHost(host);
}
