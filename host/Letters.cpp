#include "Letters.h"

#include <windows.h>

#include "Expectations.h"
#include "HostObjects.h"
#include "Report.h"
#include "TakenRequest.h"
#include "shared/Waits.h"

using namespace channel;

namespace {

// The rules and the queue are changed on the window thread and read on the
// reading thread.
SRWLOCK g_Lock = SRWLOCK_INIT;
List<ReadingRule> g_Readings;  // one rule a character, each owning its text
ReadingMode g_Mode;
List<uint32_t> g_Queue;  // RequestIds of reading messages not yet served, oldest first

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
// one that the message announced, not taken before; otherwise it is lost.
LetterFields ReadLetterRequest(const RequestBlockHeader *block, uint32_t requestId, uint16_t command) {
    LetterFields letter = {block->RequestId, false, block->Character, block->Flags, "", requestId, block->Command,
                           block->Status, block->ResultLength, block->AuxWord1, block->AuxWord2};
    BlockRequest request = {letter.command, letter.requestId, letter.character, letter.value, {}, nullptr, 0};
    letter.current = TakeRequest(request, requestId, command);
    wchar_t unit = (wchar_t)letter.character;
    // A lone surrogate becomes U+FFFD, three bytes: it fits.
    if (unit && letter.character <= 0xFFFF)
        WideCharToMultiByte(CP_UTF8, 0, &unit, 1, letter.text, sizeof letter.text - 1, nullptr, nullptr);
    return letter;
}

// Under g_Lock: the rule for `character`, or null.
ReadingRule *FindReading(uint32_t character) {
    for (ReadingRule &rule : g_Readings) {
        if (rule.character == character) return &rule;
    }
    return nullptr;
}

ReadingMode CurrentMode() {
    AcquireSRWLockShared(&g_Lock);
    ReadingMode mode = g_Mode;
    ReleaseSRWLockShared(&g_Lock);
    return mode;
}

// Under BlockMutex: the text at the start of the data area, as much as the
// area holds, a zero unit behind it when there is room, and ResultLength.
// Puts the text written, in UTF-8, into `written`.
void WriteReadingText(RequestBlockHeader *block, const wchar_t *text, size_t count, bool setsLength,
                      uint32_t length, Text &written) {
    uint32_t offset, bytes;
    size_t units = 0;
    if (DataAreaBounds(block->DataOffset, block->DataSize, RequestBlockSize, &offset, &bytes)) {
        unsigned char *area = (unsigned char *)block + offset;
        size_t room = bytes / 2;
        units = count < room ? count : room;
        for (size_t i = 0; i < units; ++i) StoreUnit(area, (uint32_t)i, (uint16_t)text[i]);
        if (units < room) StoreUnit(area, (uint32_t)units, 0);
    }
    block->ResultLength = setsLength ? length : (uint32_t)count;
    AppendUnitsAsUtf8(written, text, units);
}

// Under BlockMutex. With no rule, the reading of a character is the
// character itself.
void WriteReading(RequestBlockHeader *block, uint32_t character, Text &written) {
    AcquireSRWLockShared(&g_Lock);
    const ReadingRule *rule = FindReading(character);
    if (rule) WriteReadingText(block, rule->text.items, rule->text.count, rule->setsLength, rule->length, written);
    ReleaseSRWLockShared(&g_Lock);
    if (rule) return;
    wchar_t itself = (wchar_t)character;
    bool isUnit = character && character <= 0xFFFF;
    WriteReadingText(block, &itself, isUnit ? 1 : 0, false, 0, written);
}

void ServeReading(uint32_t requestId) {
    ReadingMode mode = CurrentMode();
    if (mode.answer == ReadingAnswer::Delay && !PauseUnless(g_Quit, mode.ms)) return;
    if (!AcquireBlock("reading request not answered")) return;
    RequestBlockHeader *block = g_Channel.block;
    LetterFields request = ReadLetterRequest(block, requestId, CommandLetterReading);
    ReadingReply reply = {ModeName(mode.answer), 0, 0, {}};
    if (request.current && mode.answer != ReadingAnswer::Never) {
        WriteReading(block, request.character, reply.text);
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
    Release(reply.text);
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
    bool any = g_Queue.count != 0;
    if (any) {
        *requestId = g_Queue[0];
        RemoveAt(g_Queue, 0);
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

bool SetReading(const ReadingRule &rule) {
    ReadingRule copy = rule;
    copy.text = Units();
    if (!Append(copy.text, rule.text.items, rule.text.count)) return false;
    AcquireSRWLockExclusive(&g_Lock);
    ReadingRule *older = FindReading(rule.character);
    bool set = true;
    if (older) {
        Release(older->text);
        *older = copy;
    } else {
        set = Append(g_Readings, copy);
    }
    ReleaseSRWLockExclusive(&g_Lock);
    if (!set) Release(copy.text);
    return set;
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
    NoteLetter(letter.current, letter.character);
}

void QueueReadingRequest(uint32_t requestId) {
    if (!g_Thread) return ReportWarning("reading request not answered: no reading thread");
    AcquireSRWLockExclusive(&g_Lock);
    bool queued = Append(g_Queue, requestId);
    ReleaseSRWLockExclusive(&g_Lock);
    if (!queued) return ReportWarning("reading request not answered: memory is short");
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
    HANDLE *handles[] = {&g_Thread, &g_Quit, &g_Work};
    for (HANDLE *handle : handles) {
        CloseHandle(*handle);
        *handle = nullptr;
    }
}
