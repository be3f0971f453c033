// The synchronous command exchange and the host queries built on it.
#include "LMRManip.h"
#include "channel/Channel.h"
#include "context/LibraryContext.h"

using namespace channel;

namespace {

void PlaceCommand(RequestBlockHeader *block, WORD command, DWORD param1, DWORD param2, const DWORD record[4]) {
    block->Command = command;
    block->Status = StatusPending;
    block->Param1 = param1;
    block->Param2 = param2;
    for (int i = 0; i < 4; ++i) block->CommandRecord[i] = command == CommandSetStatus ? record[i] : 0;
}

// The reply's words into `record`; 0, or the code of a failure the host
// wrote back.
LONG TakeReply(const RequestBlockHeader *block, DWORD record[4]) {
    LibraryContext &c = g_Context;
    if (!LockBlock(c.LockTimeout)) return LMR_ERR_BLOCK_BUSY;
    WORD status = block->Status;
    for (int i = 0; i < 4; ++i) record[i] = block->CommandRecord[i];
    UnlockBlock();
    if (!(status & StatusPending)) return 0;
    return (status & StatusMarked) ? LMR_ERR_REPLY_ERROR_MARKED : LMR_ERR_REPLY_ERROR;
}

// A query's result: word 0 of the reply, or `failed` (no host: `noHost`).
int QueryResult(LONG failure, const DWORD record[4], int noHost, int failed) {
    if (!failure) return (int)record[0];
    return failure == LMR_ERR_HOST_NOT_FOUND ? noHost : failed;
}

}  // namespace

LONG ExchangeCommand(WORD command, DWORD param1, DWORD param2, DWORD record[4]) {
    LibraryContext &c = g_Context;
    // Commands wait for the block as long as for the transaction.
    HWND host;  // the exchange goes through the block and its events alone
    LONG failure = BeginTransaction(0, c.LockTimeout, &host);
    if (failure) return failure;
    RequestBlockHeader *block = c.RequestBlockView;
    PlaceCommand(block, command, param1, param2, record);
    EndPlacement();
    ResetEvent(c.ReplyEvent);
    SetEvent(c.RequestEvent);
    failure = WaitForEvent(c.ReplyEvent, c.ReplyTimeout) ? TakeReply(block, record) : LMR_ERR_NO_REPLY;
    EndTransaction();
    return failure;
}

extern "C" int WINAPI GetLumeralAttribute(int id) {
    DWORD record[4] = {};
    LONG failure = ExchangeCommand(CommandGetAttribute, 0, (DWORD)id, record);
    RecordFailure(failure);
    return QueryResult(failure, record, 0, -1);
}

extern "C" int WINAPI IsLumeralVoiceStopped(int *second) {
    DWORD record[4] = {};
    LONG failure = ExchangeCommand(CommandIsVoiceStopped, 0, VoiceStoppedParam, record);
    RecordFailure(failure);
    // The second answer is optional: a null pointer means it is not wanted.
    if (!failure && second) *second = (int)record[1];
    return QueryResult(failure, record, -1, -1);
}

extern "C" int WINAPI GetLumeralStatus(int id, int value) {
    if (id == 1) return HostReadiness();
    DWORD record[4] = {};
    LONG failure = ExchangeCommand(CommandGetStatus, (DWORD)value, (DWORD)id, record);
    RecordFailure(failure);
    return QueryResult(failure, record, -1, -1);
}

extern "C" int WINAPI SetLumeralStatus(int id, int first, int second) {
    DWORD record[4] = {0, (DWORD)first, (DWORD)second, 0};
    LONG failure = ExchangeCommand(CommandSetStatus, 0, (DWORD)id, record);
    RecordFailure(failure);
    return QueryResult(failure, record, -1, -1);
}
