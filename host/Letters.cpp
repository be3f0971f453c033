#include "Letters.h"

#include <windows.h>

#include <deque>
#include <initializer_list>
#include <map>

#include "HostObjects.h"
#include "Report.h"
#include "shared/TextCodec.h"
#include "shared/Waits.h"

using namespace channel;

namespace {

// The rules and the queue are changed on the window thread and read on the
// reading thread.
SRWLOCK g_Lock = SRWLOCK_INIT;
std::map<uint32_t, ReadingRule> g_Readings;
ReadingMode g_Mode;
std::deque<uint32_t> g_Queue;  // RequestIds of reading messages not yet served

// Every wait of the reading thread gives way to g_Quit, so that it ends at
// once.
HANDLE g_Quit, g_Work, g_Thread;

// A reply already written whose ReplyEvent is due later; the reading
// thread's own.
struct LateSignal {
    bool pending;
    uint32_t requestId;
    DWORD due;  // tick count
} g_Late;

const char *ModeName(ReadingAnswer answer) {
    switch (answer) {
        case ReadingAnswer::Answer: return "answer";
        case ReadingAnswer::Late: return "late";
        case ReadingAnswer::Delay: return "delay";
        case ReadingAnswer::Fail: return "fail";
        case ReadingAnswer::Never: return "never";
    }
    return "";
}

// g_Quit is null until the reading thread starts: the window thread's own
// waits then have nothing to give way to.
bool AcquireBlock(const char *skipped) { return LockBlock(g_Quit, skipped); }

// Under BlockMutex. A request is current while the block still holds the
// one that the message announced.
LetterFields ReadLetterRequest(const RequestBlockHeader *block, uint32_t requestId, uint16_t command) {
    LetterFields letter = {block->RequestId, block->RequestId == requestId && block->Command == command,
                           block->Character, block->Flags, "", requestId, block->Command, block->Status,
                           block->ResultLength, block->AuxWord1, block->AuxWord2};
    wchar_t unit = (wchar_t)letter.character;
    if (unit && letter.character <= 0xFFFF) letter.text = NarrowText(&unit, 1);
    return letter;
}

// With no rule, the reading of a character is the character itself.
ReadingRule RuleFor(uint32_t character) {
    ReadingRule rule;
    AcquireSRWLockShared(&g_Lock);
    auto found = g_Readings.find(character);
    bool known = found != g_Readings.end();
    if (known) rule = found->second;
    ReleaseSRWLockShared(&g_Lock);
    if (!known && character && character <= 0xFFFF)
        rule.text = std::wstring(1, (wchar_t)character);
    return rule;
}

ReadingMode CurrentMode() {
    AcquireSRWLockShared(&g_Lock);
    ReadingMode mode = g_Mode;
    ReleaseSRWLockShared(&g_Lock);
    return mode;
}

// Under BlockMutex: the text at the start of the data area, as much as the
// area holds, a zero unit behind it when there is room, and ResultLength.
// Gives the text written, in UTF-8.
std::string WriteReading(RequestBlockHeader *block, const ReadingRule &rule) {
    uint32_t offset, bytes;
    size_t units = 0;
    if (DataAreaBounds(block->DataOffset, block->DataSize, RequestBlockSize, &offset, &bytes)) {
        unsigned char *area = (unsigned char *)block + offset;
        size_t room = bytes / 2;
        units = rule.text.size() < room ? rule.text.size() : room;
        for (size_t i = 0; i < units; ++i) StoreUnit(area, (uint32_t)i, (uint16_t)rule.text[i]);
        if (units < room) StoreUnit(area, (uint32_t)units, 0);
    }
    block->ResultLength = rule.setsLength ? rule.length : (uint32_t)rule.text.size();
    return NarrowText(rule.text.data(), (int)units);
}

void ServeReading(uint32_t requestId) {
    ReadingMode mode = CurrentMode();
    if (mode.answer == ReadingAnswer::Delay && !PauseUnless(g_Quit, mode.ms)) return;
    if (!AcquireBlock("reading request not answered")) return;
    RequestBlockHeader *block = g_Channel.block;
    LetterFields request = ReadLetterRequest(block, requestId, CommandLetterReading);
    ReadingReply reply = {ModeName(mode.answer), 0, 0, ""};
    if (request.current && mode.answer != ReadingAnswer::Never) {
        reply.text = WriteReading(block, RuleFor(request.character));
        if (mode.answer != ReadingAnswer::Fail) block->Status &= (uint16_t)~StatusPending;
        // Set while the block is still held, so that no request placed
        // after this one can take the signal for its own reply.
        if (mode.answer == ReadingAnswer::Late) {
            g_Late = {true, requestId, GetTickCount() + mode.ms};
        } else {
            SetEvent(g_Channel.replyEvent);
        }
    }
    reply.status = block->Status;
    reply.length = block->ResultLength;
    ReleaseMutex(g_Channel.blockMutex);
    ReportReading(request, reply);
}

// Only while the block still holds the request that the reply answers.
void SignalLateReply() {
    g_Late.pending = false;
    if (!AcquireBlock("late reply not signalled")) return;
    const RequestBlockHeader *block = g_Channel.block;
    if (block->RequestId == g_Late.requestId && block->Command == CommandLetterReading)
        SetEvent(g_Channel.replyEvent);
    ReleaseMutex(g_Channel.blockMutex);
}

bool TakeQueued(uint32_t *requestId) {
    AcquireSRWLockExclusive(&g_Lock);
    bool any = !g_Queue.empty();
    if (any) {
        *requestId = g_Queue.front();
        g_Queue.pop_front();
    }
    ReleaseSRWLockExclusive(&g_Lock);
    return any;
}

DWORD MsUntil(DWORD due) {
    LONG left = (LONG)(due - GetTickCount());
    return left > 0 ? (DWORD)left : 0;
}

DWORD WINAPI ServeReadings(void *) {
    HANDLE waits[2] = {g_Quit, g_Work};
    for (;;) {
        DWORD woke = WaitForMultipleObjects(2, waits, FALSE, g_Late.pending ? MsUntil(g_Late.due) : INFINITE);
        if (woke == WAIT_TIMEOUT) {
            SignalLateReply();
        } else if (woke == WAIT_OBJECT_0 + 1) {
            uint32_t requestId;
            while (TakeQueued(&requestId)) ServeReading(requestId);
        } else {
            return 0;
        }
    }
}

}  // namespace

void SetReading(const ReadingRule &rule) {
    AcquireSRWLockExclusive(&g_Lock);
    g_Readings[rule.character] = rule;
    ReleaseSRWLockExclusive(&g_Lock);
}

void SetReadingMode(const ReadingMode &mode) {
    AcquireSRWLockExclusive(&g_Lock);
    g_Mode = mode;
    ReleaseSRWLockExclusive(&g_Lock);
}

void TakeLetterRequest(uint32_t requestId) {
    if (!g_Channel.block || !AcquireBlock("letter request not read")) return;
    LetterFields letter = ReadLetterRequest(g_Channel.block, requestId, CommandSpeakLetter);
    ReleaseMutex(g_Channel.blockMutex);
    ReportLetter(letter);
}

void QueueReadingRequest(uint32_t requestId) {
    if (!g_Thread) return ReportWarning("reading request not answered: no reading thread");
    AcquireSRWLockExclusive(&g_Lock);
    g_Queue.push_back(requestId);
    ReleaseSRWLockExclusive(&g_Lock);
    SetEvent(g_Work);
}

void StartReadingServer() {
    const ChannelObjects &c = g_Channel;
    if (!c.block || !c.blockMutex || !c.replyEvent) return;
    g_Quit = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_Work = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (g_Quit && g_Work) g_Thread = CreateThread(nullptr, 0, ServeReadings, nullptr, 0, nullptr);
    if (!g_Thread) ReportWarning("reading thread not started");
}

void StopReadingServer() {
    if (!g_Thread) return;
    SetEvent(g_Quit);
    WaitForSingleObject(g_Thread, INFINITE);
    for (HANDLE *handle : {&g_Thread, &g_Quit, &g_Work}) {
        CloseHandle(*handle);
        *handle = nullptr;
    }
}
