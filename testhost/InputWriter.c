/* The host's input: script lines queue here and a thread of their own
 * writes them, so that a host that reads nothing (its window thread held)
 * can fill the pipe and block that thread, never a caller. */
#include "TestHostInternal.h"

#include <string.h>

typedef struct QueuedLine {
    struct QueuedLine *next;
    size_t size;
    char text[1]; /* the line and its '\n' */
} QueuedLine;

/* Shared by the test host and the writer thread; the last of the two to let
 * go frees it, so a write that never returns leaves the host free to go. */
struct InputWriter {
    LONG holders;
    HANDLE pipe;     /* overlapped, so that a write can be cancelled */
    HANDLE thread;
    HANDLE written;  /* set when a write completes */
    HANDLE ended;    /* set once by the end: a write under way or about to begin is cancelled */
    CRITICAL_SECTION lock;
    CONDITION_VARIABLE queued;
    /* Under `lock`. */
    QueuedLine *first, *last;
    unsigned int linesQueued;
    int ending;
};

static void DropQueue(InputWriter *writer) {
    while (writer->first) {
        QueuedLine *line = writer->first;
        writer->first = line->next;
        HeapFree(GetProcessHeap(), 0, line);
    }
    writer->last = NULL;
}

static void CloseEvents(InputWriter *writer) {
    if (writer->written) CloseHandle(writer->written);
    if (writer->ended) CloseHandle(writer->ended);
}

static void LetGo(InputWriter *writer) {
    if (InterlockedDecrement(&writer->holders) != 0) return;
    DropQueue(writer);
    if (writer->pipe) CloseHandle(writer->pipe);
    if (writer->thread) CloseHandle(writer->thread);
    CloseEvents(writer);
    DeleteCriticalSection(&writer->lock);
    HeapFree(GetProcessHeap(), 0, writer);
}

/* The next line to write, or null once the writer is ending. */
static QueuedLine *TakeLine(InputWriter *writer) {
    EnterCriticalSection(&writer->lock);
    while (!writer->first && !writer->ending) SleepConditionVariableCS(&writer->queued, &writer->lock, INFINITE);
    QueuedLine *line = writer->ending ? NULL : writer->first;
    if (line) {
        writer->first = line->next;
        if (!writer->first) writer->last = NULL;
    }
    LeaveCriticalSection(&writer->lock);
    return line;
}

/* Writes one line whole; false when the pipe is closed or the end came
 * first. The end's event is set before this may start, or while it waits:
 * either way the wait sees it, so no cancel is ever missed. */
static int WriteLine(InputWriter *writer, const QueuedLine *line) {
    OVERLAPPED overlapped;
    memset(&overlapped, 0, sizeof overlapped);
    overlapped.hEvent = writer->written;
    if (!WriteFile(writer->pipe, line->text, (DWORD)line->size, NULL, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING) return 0;
        HANDLE waits[2] = {writer->written, writer->ended};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) CancelIoEx(writer->pipe, &overlapped);
    }
    DWORD written = 0;
    return GetOverlappedResult(writer->pipe, &overlapped, &written, TRUE) && written == line->size;
}

static DWORD WINAPI WriteLines(void *parameter) {
    InputWriter *writer = (InputWriter *)parameter;
    QueuedLine *line;
    while ((line = TakeLine(writer)) != NULL) {
        int ok = WriteLine(writer, line);
        HeapFree(GetProcessHeap(), 0, line);
        /* The host has closed its input or gone: the reader reports the end. */
        if (!ok) break;
    }
    LetGo(writer);
    return 0;
}

InputWriter *StartInputWriter(HANDLE pipe) {
    InputWriter *writer = (InputWriter *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof *writer);
    if (!writer) return NULL;
    InitializeCriticalSection(&writer->lock);
    InitializeConditionVariable(&writer->queued);
    writer->holders = 2;
    writer->pipe = pipe;
    writer->written = CreateEventW(NULL, TRUE, FALSE, NULL);
    writer->ended = CreateEventW(NULL, TRUE, FALSE, NULL);
    if (writer->written && writer->ended) writer->thread = CreateThread(NULL, 0, WriteLines, writer, 0, NULL);
    if (!writer->thread) {
        CloseEvents(writer);
        DeleteCriticalSection(&writer->lock);
        HeapFree(GetProcessHeap(), 0, writer);
        return NULL;
    }
    return writer;
}

unsigned int QueueInputLine(InputWriter *writer, const char *text) {
    size_t n = strlen(text);
    QueuedLine *line = (QueuedLine *)HeapAlloc(GetProcessHeap(), 0, sizeof *line + n);
    if (!line) return 0;
    line->next = NULL;
    line->size = n + 1;
    memcpy(line->text, text, n);
    line->text[n] = '\n';
    EnterCriticalSection(&writer->lock);
    unsigned int ordinal = 0;
    if (!writer->ending) {
        if (writer->last) writer->last->next = line;
        else writer->first = line;
        writer->last = line;
        ordinal = ++writer->linesQueued;
        WakeConditionVariable(&writer->queued);
    }
    LeaveCriticalSection(&writer->lock);
    if (!ordinal) HeapFree(GetProcessHeap(), 0, line);
    return ordinal;
}

void EndInputWriter(InputWriter *writer, unsigned int waitMs) {
    if (!writer) return;
    EnterCriticalSection(&writer->lock);
    writer->ending = 1;
    WakeConditionVariable(&writer->queued);
    LeaveCriticalSection(&writer->lock);
    SetEvent(writer->ended);
    WaitForSingleObject(writer->thread, waitMs);
    LetGo(writer);
}
