#include "CommandServer.h"

#include "HostObjects.h"
#include "HostScript.h"
#include "Report.h"
#include "shared/Waits.h"

namespace {

// Every wait of the thread gives way to g_Quit, so that it ends at once.
HANDLE g_Quit;
HANDLE g_Thread;

bool AcquireBlock(const char *skipped) { return LockBlock(g_Quit, skipped); }

bool ReadRequest(CommandFields &request) {
    if (!AcquireBlock("request not read")) return false;
    const channel::RequestBlockHeader *block = g_Channel.block;
    request.command = block->Command;
    request.status = block->Status;
    request.param1 = block->Param1;
    request.param2 = block->Param2;
    for (int i = 0; i < 4; ++i) request.words[i] = block->CommandRecord[i];
    ReleaseMutex(g_Channel.blockMutex);
    return true;
}

// The block still holds the exchange that was read. A client that stopped
// waiting may have placed another request since (an exchange, or a reading
// that sets no RequestEvent); an answer written over it would be taken as
// that request's.
bool StillPending(const channel::RequestBlockHeader *block, const CommandFields &request) {
    return block->Command == request.command && block->Param1 == request.param1 &&
           block->Param2 == request.param2 && (block->Status & channel::StatusPending);
}

// With a hold the reply is signalled while BlockMutex is still held, so the
// client's wait for the block after the reply can be made to time out.
bool WriteAnswer(const CommandFields &request, const AnswerFields &answer, DWORD hold) {
    if (!AcquireBlock("answer not written")) return false;
    channel::RequestBlockHeader *block = g_Channel.block;
    if (!StillPending(block, request)) {
        ReleaseMutex(g_Channel.blockMutex);
        ReportWarning("request withdrawn: answer not written");
        return false;
    }
    for (int i = 0; i < 4; ++i) block->CommandRecord[i] = answer.words[i];
    block->Status = answer.status;
    if (hold) {
        SetEvent(g_Channel.replyEvent);
        PauseUnless(g_Quit, hold);
        ReleaseMutex(g_Channel.blockMutex);
    } else {
        ReleaseMutex(g_Channel.blockMutex);
        SetEvent(g_Channel.replyEvent);
    }
    return true;
}

void ServeRequest() {
    // Cleared before the block is read, so a request placed meanwhile
    // signals again rather than being lost.
    ResetEvent(g_Channel.requestEvent);
    CommandFields request;
    if (!ReadRequest(request)) return;
    if (request.command < channel::CommandGetAttribute || request.command > channel::CommandSetStatus ||
        !(request.status & channel::StatusPending))
        return ReportWarning("no exchange pending in the block: nothing answered");
    ReplyRule rule = FindReplyRule(request.command, request.param2);
    AnswerFields answer = {rule.status, {rule.words[0], rule.words[1], rule.words[2], rule.words[3]}};
    if (rule.echo) {
        answer.words[0] = request.param1;
        answer.words[1] = request.param2;
    }
    bool answered = !rule.silent && PauseUnless(g_Quit, rule.delay) && WriteAnswer(request, answer, rule.hold);
    ReportCommand(request, answered ? &answer : nullptr);
}

DWORD WINAPI ServeCommands(void *) {
    HANDLE waits[2] = {g_Quit, g_Channel.requestEvent};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) ServeRequest();
    return 0;
}

}  // namespace

void StartCommandServer() {
    const ChannelObjects &c = g_Channel;
    if (!c.block || !c.blockMutex || !c.requestEvent || !c.replyEvent) return;
    g_Quit = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (g_Quit) g_Thread = CreateThread(nullptr, 0, ServeCommands, nullptr, 0, nullptr);
    if (!g_Thread) ReportWarning("command exchange thread not started");
}

void StopCommandServer() {
    if (!g_Thread) return;
    SetEvent(g_Quit);
    WaitForSingleObject(g_Thread, INFINITE);
    CloseHandle(g_Thread);
    CloseHandle(g_Quit);
    g_Thread = nullptr;
    g_Quit = nullptr;
}
