// The host link inside the library: named objects, the request block, host
// discovery and the command exchange.
#ifndef LMRMANIP_CHANNEL_H
#define LMRMANIP_CHANNEL_H

#include <windows.h>

#include "shared/ChannelFormat.h"
#include "shared/Waits.h"

// Creates or opens the mutexes, events and the request block (load).
void OpenNamedObjects();
// Unmaps the block and closes every handle of the context (unload).
void CloseNamedObjects();

// Creates or opens the request block, maps it and formats it when this
// process created it. True when a view is mapped.
bool OpenRequestBlock();

// Reads the host window from the HostInfoBlock into the context; gives the
// window read, null when there is none.
HWND FindHost();
// The cached host window when it is a window, else the one rediscovered;
// null without a host. A caller sends to the window given here, never to the
// context's field again: another thread may clear that in between.
HWND EnsureHost();
// GetLumeralStatus with id 1: 1 when the host signalled readiness and is present.
int HostReadiness();

// Requests that place fields in the block wait this long for BlockMutex,
// whatever LockTimeout says.
constexpr DWORD RequestBlockLockTimeout = 30;

// A transaction has three steps, each a call of Transaction.cpp, which
// alone takes and releases the two mutexes:
//   BeginTransaction  takes TransactionMutex, then BlockMutex;
//   the caller places its request in the block, then EndPlacement releases
//   BlockMutex, so that the host can read it;
//   the caller announces the request and takes the reply, then
//   EndTransaction releases TransactionMutex.
// A reply is read from the block between LockBlock and UnlockBlock.

// Opens a transaction: the host found (its window into `host`), the channel
// initialised, then the caller's `argumentFault` (its own check of its
// arguments, 0 when they are good), then TransactionMutex within LockTimeout,
// the wait for a posted request (AwaitPostedRequest) and BlockMutex within
// `blockTimeout`, in that order. 0 with both mutexes held; else the
// LastError code with neither held.
LONG BeginTransaction(LONG argumentFault, DWORD blockTimeout, HWND *host);
// Inside a transaction, before BlockMutex: when the block holds a posted
// speech or letter request, waits (at most 200 ms) until the host's
// window has dealt with the messages posted to it, so that a request does
// not overwrite one the host has not read yet.
void AwaitPostedRequest(HWND host);
// After a stop or a subscription is posted: the next wait for a posted
// request covers it too (at most 8 of them).
void NotePostedAhead();
// Releases BlockMutex, which BeginTransaction took; the request is placed.
void EndPlacement();
// Releases TransactionMutex; EndPlacement came first.
void EndTransaction();
// Inside a transaction, after EndPlacement: BlockMutex again within
// `timeout`, to read the reply. True with it held, for UnlockBlock.
bool LockBlock(DWORD timeout);
void UnlockBlock();
// TransactionMutex alone within `timeout`, for a request that places
// nothing in the block (the stop). True with it held, for EndTransaction.
bool LockTransaction(DWORD timeout);

// Under BlockMutex: writes the header fields that speech and letter requests
// share, in their fixed order, and resets ReplyEvent, so that no earlier
// reply counts for this request. Gives the RequestId: the tick count, or one
// more than the block's id where that is the tick or a little ahead of it.
DWORD PlaceRequest(channel::RequestBlockHeader *block, WORD command, WORD status, uint32_t character,
                   uint32_t flags);

// One synchronous command transaction: 0 with the reply's words in
// `record`, else the LastError code.
LONG ExchangeCommand(WORD command, DWORD param1, DWORD param2, DWORD record[4]);

#endif
