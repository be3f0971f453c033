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

/* A running lmrhost.exe, the job that ends it with this process, and our
 * ends of its standard handles (none of them inheritable). */
typedef struct HostChild {
    HANDLE job;
    HANDLE process;
    HANDLE stdinWrite;
    HANDLE stdoutRead;
    HANDLE stderrRead;
} HostChild;

/* The host's path: `given` (UTF-8) when not null, else lmrhost.exe beside
 * this program, beside a loaded LMRManip.dll, or in one of PATH's absolute
 * folders; never the current directory. False with a
 * message in `message` when there is none. */
int FindHostProgram(const char *given, wchar_t *path, size_t room, char *message, size_t messageRoom);

/* Starts `path --json -e LINE...` in a job that ends it when this process
 * ends, with its standard handles as pipes to us (the input pipe overlapped
 * on our side, with `inputRoom` bytes) and no other handle inherited.
 * LMR_TH_OK, or LMR_TH_CANNOT_START (LMR_TH_OUT_OF_MEMORY when memory ran
 * short) with a message when the process could not be created. */
int LaunchHost(const wchar_t *path, char *const *lines, unsigned int lineCount, unsigned int inputRoom,
               HostChild *child, char *message, size_t messageRoom);
/* The pipe of the host's input: `ours` the overlapped write end that the
 * input writer takes, `theirs` the read end given to the host, with `room`
 * bytes; neither inheritable. */
int MakeInputPipe(HANDLE *ours, HANDLE *theirs, DWORD room);
/* Closes the handles; closing the job ends a host still running. */
void CloseHostChild(HostChild *child);

/* The writer of the host's input. Start takes the pipe, an overlapped
 * handle (closed with the writer); null when the thread cannot start, the
 * pipe still the caller's. */
typedef struct InputWriter InputWriter;
InputWriter *StartInputWriter(HANDLE pipe);
/* Queues one line (a '\n' is added); its place among the lines queued,
 * from 1, or 0 when memory is short or the writer is ending. */
unsigned int QueueInputLine(InputWriter *writer, const char *line);
/* Writes nothing more, cancels a write under way (or one about to begin),
 * waits up to waitMs for the thread, and lets go of the writer, which the
 * thread frees if it is the last to end. Null is allowed. */
void EndInputWriter(InputWriter *writer, unsigned int waitMs);

/* One report line (without its line end) as a record allocated in one
 * block, to be released with FreeReport; null when memory is short. A line
 * that is not a report object gives LMR_REPORT_OTHER with only `json` set. */
LmrReport *ParseReportLine(const char *line, size_t length, unsigned int index);
void FreeReport(LmrReport *report);

/* UTF-8 to a new UTF-16 string (HeapFree it), null on failure with the
 * last error set. */
wchar_t *WideFromUtf8(const char *text);

#endif
