// The wait before a request overwrites a posted one that the host may not
// have read yet.
#include "channel/Channel.h"
#include "context/LibraryContext.h"

using namespace channel;

namespace {

// Each of the two messages of the wait gets this long: a host that is busy
// for longer keeps no caller more than twice this.
constexpr UINT DrainStepTimeout = 100;

// Speech and letter requests are posted, and the host never says that it
// has read one: the block may still hold it for a message in the host's
// queue. Read without BlockMutex: only a client inside a transaction writes
// Command, and the caller's transaction keeps every other out.
bool HoldsPostedRequest(const RequestBlockHeader *block) {
    WORD command = *(const volatile WORD *)&block->Command;
    return command == CommandSpeak || command == CommandSpeakLetter;
}

// A harmless message sent to the host's window and handled there in time.
bool HostWindowAnswers(HWND host) {
    DWORD_PTR ignored;
    return SendMessageTimeoutA(host, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, DrainStepTimeout, &ignored) != 0;
}

}  // namespace

void AwaitPostedRequest(HWND host) {
    if (!HoldsPostedRequest(g_Context.RequestBlockView)) return;
    // A window's thread handles the messages sent to it before those posted
    // to it, so the first answer may come before the posted request has been
    // taken: it only ends what the thread was doing. The second, sent after
    // it, is handled once the thread is back in its message loop, after what
    // was posted before. A host that does not answer in time is not waited
    // for any longer: the request then overwrites the block as it is.
    if (HostWindowAnswers(host)) HostWindowAnswers(host);
}
