// The wait before a request overwrites a posted one that the host may not
// have read yet.
#include "channel/Channel.h"
#include "context/LibraryContext.h"

using namespace channel;

namespace {

// Each message of the wait gets this long, and the whole wait at most
// twice this: a host that is busy for longer is not waited for.
constexpr UINT DrainStepTimeout = 100;
constexpr DWORD DrainTimeout = 2 * DrainStepTimeout;
// Messages posted ahead of a request that the wait covers, beyond which it
// would cost more than a stop or a subscription could save.
constexpr LONG MaxPostedAhead = 8;

// Speech and letter requests are posted, and the host never says that it
// has read one: the block may still hold it for a message in the host's
// queue. Read without BlockMutex: only a client inside a transaction writes
// Command, and the caller's transaction keeps every other out.
bool HoldsPostedRequest(const RequestBlockHeader *block) {
    WORD command = *(const volatile WORD *)&block->Command;
    return command == CommandSpeak || command == CommandSpeakLetter;
}

// A harmless message sent to the host's window and handled there in time.
bool HostWindowAnswers(HWND host, UINT timeout) {
    DWORD_PTR ignored;
    return SendMessageTimeoutA(host, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeout, &ignored) != 0;
}

}  // namespace

void NotePostedAhead() {
    InterlockedIncrement(&g_Context.PostedAhead);
}

void AwaitPostedRequest(HWND host) {
    if (!HoldsPostedRequest(g_Context.RequestBlockView)) return;
    // A window's thread handles the messages sent to it before those posted
    // to it, so the first answer may come before the posted request has been
    // taken: it only ends what the thread was doing. The next, sent after
    // it, is handled once the thread is back in its message loop after one
    // posted message. So one more is sent for each stop or subscription this
    // process posted meanwhile, which may stand ahead of the request in the
    // queue. A host that does not answer in time is not waited for any
    // longer: the request then overwrites the block as it is.
    LONG ahead = InterlockedExchange(&g_Context.PostedAhead, 0);
    if (ahead > MaxPostedAhead) ahead = MaxPostedAhead;
    DWORD start = GetTickCount();
    for (LONG sends = 2 + ahead; sends > 0; --sends) {
        DWORD spent = GetTickCount() - start;
        if (spent >= DrainTimeout) return;
        DWORD left = DrainTimeout - spent;
        if (!HostWindowAnswers(host, left < DrainStepTimeout ? (UINT)left : DrainStepTimeout)) return;
    }
}
