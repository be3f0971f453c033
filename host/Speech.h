// The host's speech duties: speech requests, synchronous completion, stop and
// the speaking query. All of it runs on the window thread.
#ifndef LMRHOST_SPEECH_H
#define LMRHOST_SPEECH_H

#include <windows.h>

#include "HostScript.h"

constexpr UINT_PTR SyncDoneTimer = 1;

void SetSpeakingAnswer(const SpeakingSetting &speaking);
void SetSyncBehaviour(const SyncSetting &sync);

// Message 7500: reads the request from the block and shows it; a synchronous
// one is acknowledged and later finished as set.
void TakeSpeechRequest(HWND window, uint32_t requestId);
// Message 1001: a stop also finishes a synchronous speech still under way.
void StopSpeaking(uint32_t stopParam);
// Message 7512: the set answer, after the set hang.
LRESULT AnswerSpeakingQuery();
// The synchronous speech's time is up: SyncDoneEvent.
void FinishSyncSpeech(HWND window);

#endif
