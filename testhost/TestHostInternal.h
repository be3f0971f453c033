/* The pieces of the test-host library: finding and starting lmrhost.exe,
 * writing its input, and turning its JSON report lines into LmrReport
 * records. */
#ifndef LMRTESTHOST_INTERNAL_H
#define LMRTESTHOST_INTERNAL_H

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600 /* condition variables */
#endif
#include <windows.h>

#include <stdarg.h>
#include <stddef.h>

#include "LMRTestHost.h"
#include "shared/FormatText.h"

/* A running lmrhost.exe and our ends of its standard handles. */
typedef struct HostChild {
    HANDLE process;
    HANDLE stdinWrite;
    HANDLE stdoutRead;
    HANDLE stderrRead;
} HostChild;

/* The host's path: `given` (UTF-8) when not null, else lmrhost.exe beside
 * this program, beside a loaded LMRManip.dll, or on PATH. False with a
 * message in `message` when there is none. */
int FindHostProgram(const char *given, wchar_t *path, size_t room, char *message, size_t messageRoom);

/* Starts `path --json -e LINE...` with its standard handles as pipes to us,
 * the input pipe with `inputRoom` bytes. False with a message when the
 * process could not be created. */
int LaunchHost(const wchar_t *path, char *const *lines, unsigned int lineCount, unsigned int inputRoom,
               HostChild *child, char *message, size_t messageRoom);
/* Closes the handles (not the process: end it first). */
void CloseHostChild(HostChild *child);

/* The writer of the host's input. Start takes the pipe (closed with the
 * writer); null when the thread cannot start, the pipe still the caller's. */
typedef struct InputWriter InputWriter;
InputWriter *StartInputWriter(HANDLE pipe);
/* Queues one line (a '\n' is added); its place among the lines queued,
 * from 1, or 0 when memory is short or the writer is ending. */
unsigned int QueueInputLine(InputWriter *writer, const char *line);
/* Writes nothing more, waits up to waitMs for a write under way, and lets
 * go of the writer; a write that still blocks is cancelled and frees the
 * writer when it returns. Null is allowed. */
void EndInputWriter(InputWriter *writer, unsigned int waitMs);

/* One report line (without its line end) as a record allocated in one
 * block, to be released with FreeReport; null when memory is short. A line
 * that is not a report object gives LMR_REPORT_OTHER with only `json` set. */
LmrReport *ParseReportLine(const char *line, size_t length, unsigned int index);
void FreeReport(LmrReport *report);

/* UTF-8 to a new UTF-16 string (HeapFree it), null on failure. */
wchar_t *WideFromUtf8(const char *text);

#endif
