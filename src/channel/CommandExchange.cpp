// The synchronous command exchange and the host queries built on it.
#include "LMRManip.h"
#include "channel/Channel.h"
#include "context/LibraryContext.h"

using namespace channel;

namespace {

// Host answers with word 0 of the reply; -1 when the exchange failed.
int AskHost(WORD command, DWORD param1, DWORD param2, DWORD record[4]) {
    return ExchangeCommand(command, param1, param2, record) ? (int)record[0] : -1;
}

int Failed(LONG code, int result) {
    SetLastErrorCode(code);
    return result;
}

void PlaceRequest(RequestBlockHeader *block, WORD command, DWORD param1, DWORD param2,
                  const DWORD record[4]) {
    block->Command = command;
    block->Status = StatusPending;
    block->Param1 = param1;
    block->Param2 = param2;
    for (int i = 0; i < 4; ++i) block->CommandRecord[i] = command == CommandSetStatus ? record[i] : 0;
}

}  // namespace

bool ExchangeCommand(WORD command, DWORD param1, DWORD param2, DWORD record[4]) {
    LibraryContext &c = g_Context;
    RequestBlockHeader *block = c.RequestBlockView;
    if (!block) return Failed(LMR_ERR_NOT_INITIALISED, false);
    DWORD lockTimeout = c.LockTimeout;
    if (!AcquireMutex(c.TransactionMutex, lockTimeout)) return Failed(LMR_ERR_BUSY, false);

    LONG failure = 0;
    if (!AcquireMutex(c.BlockMutex, lockTimeout)) {
        failure = LMR_ERR_BLOCK_BUSY;
    } else {
        PlaceRequest(block, command, param1, param2, record);
        ReleaseMutex(c.BlockMutex);
        ResetEvent(c.ReplyEvent);
        SetEvent(c.RequestEvent);
        if (!WaitForEvent(c.ReplyEvent, c.ReplyTimeout)) {
            failure = LMR_ERR_NO_REPLY;
        } else if (!AcquireMutex(c.BlockMutex, c.LockTimeout)) {
            failure = LMR_ERR_BLOCK_BUSY;
        } else {
            WORD status = block->Status;
            for (int i = 0; i < 4; ++i) record[i] = block->CommandRecord[i];
            ReleaseMutex(c.BlockMutex);
            if (status & StatusPending)
                failure = (status & StatusMarked) ? LMR_ERR_REPLY_ERROR_MARKED : LMR_ERR_REPLY_ERROR;
        }
    }
    ReleaseMutex(c.TransactionMutex);
    return failure ? Failed(failure, false) : true;
}

extern "C" int WINAPI GetLumeralAttribute(int id) {
    if (!EnsureHost()) return Failed(LMR_ERR_HOST_NOT_FOUND, 0);
    DWORD record[4] = {};
    return AskHost(CommandGetAttribute, 0, (DWORD)id, record);
}

extern "C" int WINAPI IsLumeralVoiceStopped(int *second) {
    if (!EnsureHost()) return Failed(LMR_ERR_HOST_NOT_FOUND, -1);
    DWORD record[4] = {};
    if (!ExchangeCommand(CommandIsVoiceStopped, 0, VoiceStoppedParam, record)) return -1;
    // The second answer is optional: a null pointer means it is not wanted.
    if (second) *second = (int)record[1];
    return (int)record[0];
}

extern "C" int WINAPI GetLumeralStatus(int id, int value) {
    if (id == 1) return HostReadiness();
    if (!EnsureHost()) return Failed(LMR_ERR_HOST_NOT_FOUND, -1);
    DWORD record[4] = {};
    return AskHost(CommandGetStatus, (DWORD)value, (DWORD)id, record);
}

extern "C" int WINAPI SetLumeralStatus(int id, int first, int second) {
    if (!EnsureHost()) return Failed(LMR_ERR_HOST_NOT_FOUND, -1);
    DWORD record[4] = {0, (DWORD)first, (DWORD)second, 0};
    return AskHost(CommandSetStatus, 0, (DWORD)id, record);
}
