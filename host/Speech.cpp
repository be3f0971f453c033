#include "Speech.h"

#include "Expectations.h"
#include "HostObjects.h"
#include "LMRManip.h"
#include "Report.h"
#include "TakenRequest.h"

using namespace channel;

namespace {

SpeakingSetting g_Speaking;
SyncSetting g_Sync;
HWND g_PendingSync;  // set while a synchronous speech is under way

// The text at the start of the data area, up to its NUL or the area's end.
void ReadSpeechText(const RequestBlockHeader *block, Units &text) {
    uint32_t offset, bytes;
    if (!DataAreaBounds(block->DataOffset, block->DataSize, RequestBlockSize, &offset, &bytes)) return;
    const unsigned char *area = (const unsigned char *)block + offset;
    for (uint32_t i = 0; i < bytes / 2 && LoadUnit(area, i); ++i) Append(text, (wchar_t)LoadUnit(area, i));
}

bool ReadSpeechRequest(uint32_t requestId, SpeechFields &speech) {
    const RequestBlockHeader *block = g_Channel.block;
    if (!block) return false;
    if (!LockBlock(nullptr, "speech request not read")) return false;
    speech.lparam = requestId;
    speech.requestId = block->RequestId;
    speech.command = block->Command;
    speech.status = block->Status;
    speech.resultLength = block->ResultLength;
    speech.auxWord1 = block->AuxWord1;
    speech.auxWord2 = block->AuxWord2;
    speech.character = block->Character;
    speech.flags = block->Flags;
    speech.params[0] = block->SpeechParam1;
    speech.params[1] = block->SpeechParam2;
    speech.params[2] = block->SpeechParam3;
    Units text = {};
    ReadSpeechText(block, text);
    BlockRequest request = {speech.command, speech.requestId, speech.character, speech.flags,
                            {speech.params[0], speech.params[1], speech.params[2]}, text.items, text.count};
    speech.current = TakeRequest(request, requestId, CommandSpeak);
    ReleaseMutex(g_Channel.blockMutex);
    speech.length = (uint32_t)text.count;
    AppendUnitsAsUtf8(speech.text, text.items, text.count);
    Release(text);
    return true;
}

void StartSyncSpeech(HWND window) {
    if (g_Sync.ack) SetEvent(g_Channel.replyEvent);
    g_PendingSync = window;
    if (g_Sync.doneNever) return;
    if (!g_Sync.doneAfter) return FinishSyncSpeech(window);
    SetTimer(window, SyncDoneTimer, g_Sync.doneAfter, nullptr);
}

}  // namespace

void SetSpeakingAnswer(const SpeakingSetting &speaking) { g_Speaking = speaking; }

void SetSyncBehaviour(const SyncSetting &sync) {
    if (sync.setsAck) g_Sync.ack = sync.ack;
    if (sync.setsDone) {
        g_Sync.doneNever = sync.doneNever;
        g_Sync.doneAfter = sync.doneAfter;
    }
}

void TakeSpeechRequest(HWND window, uint32_t requestId) {
    SpeechFields speech = {};
    bool read = ReadSpeechRequest(requestId, speech);
    if (read) {
        ReportSpeech(speech);
        NoteSpeech(speech.current, TextOf(speech.text));
    }
    Release(speech.text);
    // A lost request (overwritten before the host read it) is shown, not
    // spoken: what the block holds is another request's.
    if (read && speech.current && (speech.flags & SpeechFlagSync)) StartSyncSpeech(window);
}

void StopSpeaking(uint32_t stopParam) {
    ReportStop(stopParam);
    NoteStop(stopParam);
    if (g_PendingSync) FinishSyncSpeech(g_PendingSync);
}

LRESULT AnswerSpeakingQuery() {
    if (g_Speaking.hang) Sleep(g_Speaking.hang);
    ReportSpeakingQuery(g_Speaking.value);
    return (LRESULT)g_Speaking.value;
}

void FinishSyncSpeech(HWND window) {
    KillTimer(window, SyncDoneTimer);
    g_PendingSync = nullptr;
    SetEvent(g_Channel.syncDoneEvent);
    ReportSyncDone();
}
