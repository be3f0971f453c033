// Letter reading: the host's reading of one character, asked for through
// the request block and copied out of its data area.
#include <string.h>

#include "LMRManip.h"
#include "channel/Channel.h"
#include "channel/DataArea.h"
#include "characters/Characters.h"
#include "characters/CopyText.h"
#include "context/LibraryContext.h"

using namespace channel;

namespace {

// The ANSI form's own reading buffer: up to 1026 units and a terminator.
constexpr int AnsiReadingUnits = 1027;
// Room for every unit of that reading as a double-byte character.
constexpr int AnsiReadingBytes = 2 * (AnsiReadingUnits - 1) + 2;

// The data area as the header described it when the request was placed;
// the reply is read from there, whatever the header says by then.
struct DataArea {
    unsigned char *start;
    uint32_t bytes;
};

WORD UnitAt(const DataArea &area, DWORD index) { return LoadUnit(area.start, index); }

// ResultLength, never past the caller's room or the area's units.
DWORD ReadingLength(uint32_t resultLength, int count, const DataArea &area) {
    DWORD n = resultLength;
    if (n > (DWORD)count - 1) n = (DWORD)count - 1;
    if (n > area.bytes / 2) n = area.bytes / 2;
    return n;
}

// Up to n units, ending early at a zero unit; zeros up to and with
// buffer[n]. Exactly n + 1 units are written.
void CopyReading(const DataArea &area, DWORD n, wchar_t *buffer) {
    DWORD i = 0;
    for (; i < n && UnitAt(area, i); ++i) buffer[i] = (wchar_t)UnitAt(area, i);
    for (; i <= n; ++i) buffer[i] = 0;
}

// Under BlockMutex. False, with nothing written, when the header describes
// no data area inside the block.
bool PlaceReadingRequest(int character, int value, DataArea *area, DWORD *requestId) {
    RequestBlockHeader *block = g_Context.RequestBlockView;
    if (!LocateDataArea(block, &area->start, &area->bytes)) return false;
    memset(area->start, 0, area->bytes);
    *requestId = PlaceRequest(block, CommandLetterReading, StatusPending, (uint32_t)character, (uint32_t)value);
    return true;
}

// Takes the reply out of the block: 0 with the reading copied, else the
// LastError code.
LONG TakeReading(const DataArea &area, wchar_t *buffer, int count) {
    LibraryContext &c = g_Context;
    if (!LockBlock(RequestBlockLockTimeout)) return LMR_ERR_BLOCK_BUSY;
    const RequestBlockHeader *block = c.RequestBlockView;
    LONG failure = LMR_ERR_READING_FAILED;
    if (!(block->Status & StatusPending)) {
        CopyReading(area, ReadingLength(block->ResultLength, count, area), buffer);
        failure = 0;
    }
    UnlockBlock();
    return failure;
}

// Notifies the host and takes its reply: 0 with the call's result in
// `result`, else the LastError code.
LONG AskForReading(HWND host, DWORD requestId, const DataArea &area, wchar_t *buffer, int count, int *result) {
    LibraryContext &c = g_Context;
    BOOL sent = SendNotifyMessageA(host, c.HostMessage, MessageReading, (LPARAM)requestId);
    if (!sent) return LMR_ERR_BUSY;
    // A reply that comes late is still taken if the host has cleared the
    // pending bit by the time the block is locked again; the call then
    // fails with ErrBusy and the buffer holds the reading.
    bool late = !WaitForEvent(c.ReplyEvent, c.ReplyTimeout);
    LONG failure = TakeReading(area, buffer, count);
    if (failure) return failure;
    if (late) return LMR_ERR_BUSY;
    *result = sent;
    return 0;
}

// The whole Unicode call: 0 with its result in `result`, else the LastError
// code.
LONG ReadLetter(int character, int value, wchar_t *buffer, int count, int *result) {
    // A count below 1 leaves no room even for the terminator.
    if (!buffer || count < 1) return LMR_ERR_INVALID_ARGUMENT;
    HWND host;
    LONG failure = BeginTransaction(0, RequestBlockLockTimeout, &host);
    if (failure) return failure;
    DataArea area;
    DWORD requestId;
    bool placed = PlaceReadingRequest(character, value, &area, &requestId);
    EndPlacement();
    failure = placed ? AskForReading(host, requestId, area, buffer, count, result) : LMR_ERR_NOT_INITIALISED;
    EndTransaction();
    return failure;
}

// Copies the converted reading, cut at `size` - 1 bytes (which may split a
// double-byte character), and its terminator.
void CopyAnsiReading(const char *reading, char *buffer, int size) {
    buffer[CopyUpToNul(buffer, reading, (uint32_t)size - 1)] = 0;
}

// The whole ANSI call; the one code page serves both conversions.
LONG ReadAnsiLetter(const char *text, int value, char *buffer, int size, UINT codePage, int *result) {
    if (!buffer || size < 1) return LMR_ERR_INVALID_ARGUMENT;
    int unit;
    LONG failure = FirstCharacterUnit(text, codePage, &unit);
    if (failure) return failure;
    wchar_t reading[AnsiReadingUnits];
    int read = 0;
    // Also after a late reply: the caller gets a reading only with success.
    failure = ReadLetter(unit, value, reading, AnsiReadingUnits, &read);
    if (failure) return failure;
    char converted[AnsiReadingBytes];
    if (!WideToAnsi(converted, reading, 2 * lstrlenW(reading) + 2, codePage)) return LMR_ERR_NOT_INITIALISED;
    CopyAnsiReading(converted, buffer, size);
    *result = read;
    return 0;
}

}  // namespace

extern "C" int WINAPI GetLumeralUnicodeLetterReading(int character, int value, wchar_t *buffer, int count) {
    int result = 0;
    RecordFailure(ReadLetter(character, value, buffer, count, &result));
    return result;
}

extern "C" int WINAPI GetLumeralAnsiLetterReading(const char *text, int value, char *buffer, int size) {
    // Before any check, so that even a rejected call settles the resolver.
    UINT codePage = ResolveCodePage();
    int result = 0;
    RecordFailure(ReadAnsiLetter(text, value, buffer, size, codePage, &result));
    return result;
}
