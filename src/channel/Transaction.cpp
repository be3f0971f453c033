// The request block's transaction, opened and closed the same way by every
// request that places fields in the block: the one file that takes and
// releases TransactionMutex and BlockMutex.
#include "LMRManip.h"
#include "channel/Channel.h"
#include "context/LibraryContext.h"

LONG BeginTransaction(LONG argumentFault, DWORD blockTimeout, HWND *host) {
    LibraryContext &c = g_Context;
    *host = EnsureHost();
    if (!*host) return LMR_ERR_HOST_NOT_FOUND;
    if (!c.HostMessage || !c.RequestBlockView) return LMR_ERR_NOT_INITIALISED;
    if (argumentFault) return argumentFault;
    if (!AcquireMutex(c.TransactionMutex, c.LockTimeout)) return LMR_ERR_BUSY;
    // Every request writes Command and more, so each waits for a posted one.
    AwaitPostedRequest(*host);
    if (AcquireMutex(c.BlockMutex, blockTimeout)) return 0;
    ReleaseMutex(c.TransactionMutex);
    return LMR_ERR_BLOCK_BUSY;
}

void EndPlacement() { ReleaseMutex(g_Context.BlockMutex); }

void EndTransaction() { ReleaseMutex(g_Context.TransactionMutex); }

bool LockBlock(DWORD timeout) { return AcquireMutex(g_Context.BlockMutex, timeout); }

void UnlockBlock() { ReleaseMutex(g_Context.BlockMutex); }

bool LockTransaction(DWORD timeout) { return AcquireMutex(g_Context.TransactionMutex, timeout); }
