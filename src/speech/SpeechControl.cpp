// Stopping speech and asking about it.
#include "LMRManip.h"
#include "channel/Channel.h"
#include "context/LibraryContext.h"

using namespace channel;

namespace {

constexpr DWORD StopLockTimeout = 5;

// The stop goes out even when another transaction holds the lock (that
// gives LMR_ERR_BUSY); holding it through the pause keeps the next request
// from starting too soon after.
LONG PostStop(int stopParam) {
    LibraryContext &c = g_Context;
    HWND host = EnsureHost();
    if (!host) return LMR_ERR_HOST_NOT_FOUND;
    bool locked = LockTransaction(StopLockTimeout);
    if (PostMessageA(host, c.HostMessage, MessageStop, (LPARAM)stopParam)) NotePostedAhead();
    if (c.PostStopDelay > 0) Sleep((DWORD)c.PostStopDelay);
    if (!locked) return LMR_ERR_BUSY;
    EndTransaction();
    return 0;
}

}  // namespace

extern "C" void WINAPI StopLumeralSpeech(int stopParam) { RecordFailure(PostStop(stopParam)); }

// Bounded by ReplyTimeout, so a hung host cannot hang the client: a host
// that does not answer in time counts as not speaking.
extern "C" int WINAPI IsLumeralSpeakingNow(void) {
    LibraryContext &c = g_Context;
    HWND host = EnsureHost();
    if (!host) {
        RecordFailure(LMR_ERR_HOST_NOT_FOUND);
        return 0;
    }
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(host, c.HostMessage, MessageSpeakingQuery, 0, SMTO_ABORTIFHUNG,
                             c.ReplyTimeout, &answer))
        return 0;
    return (int)answer;
}

extern "C" int WINAPI HasSyncSpeechDone(void) { return WaitForEvent(g_Context.SyncDoneEvent, 0) ? 1 : 0; }
