// Report lines on stdout: readable, or one JSON object per line.
#ifndef LMRHOST_REPORT_H
#define LMRHOST_REPORT_H

#include <stdint.h>

#include "shared/Text.h"

// A command request as read from the request block.
struct CommandFields {
    uint16_t command;
    uint16_t status;
    uint32_t param1;
    uint32_t param2;
    uint32_t words[4];
};

// What the host wrote back.
struct AnswerFields {
    uint16_t status;
    uint32_t words[4];
};

void InitReports(bool json);

void ReportStarted(uint32_t window, uint32_t pid);
// `answer` is null when the exchange was left unanswered.
void ReportCommand(const CommandFields &request, const AnswerFields *answer);
void ReportSubscribe(uint32_t wparam, uint32_t lparam);
void ReportUnsubscribe(uint32_t wparam, uint32_t lparam);
void ReportHostMessage(uint32_t code, uint32_t lparam);
// A speech request as read from the request block; `text` in UTF-8.
struct SpeechFields {
    uint32_t lparam;  // of the message that announced it
    uint32_t requestId;
    // The block held the request that the message announced, not taken
    // before; otherwise the request is lost, and the fields are those of
    // whatever request the block holds instead.
    bool current;
    uint16_t command;
    uint16_t status;
    uint32_t resultLength;
    uint32_t auxWord1;
    uint32_t auxWord2;
    uint32_t character;
    uint32_t flags;
    uint32_t params[3];
    uint32_t length;  // UTF-16 units
    Text text;        // the reader's to release
};

void ReportSpeech(const SpeechFields &speech);
void ReportStop(uint32_t lparam);
void ReportSyncDone();
void ReportSpeakingQuery(uint32_t answer);

// A letter or reading request as read from the request block; `text` is
// the character in UTF-8 when it is one.
struct LetterFields {
    uint32_t requestId;
    bool current;  // as a speech request's
    uint32_t character;
    uint32_t value;
    char text[8];  // the character in UTF-8 and a NUL; empty when it is none
    // The rest of what the request placed, for the JSON form.
    uint32_t lparam;  // of the message that announced it
    uint16_t command;
    uint16_t status;
    uint32_t resultLength;
    uint32_t auxWord1;
    uint32_t auxWord2;
};

// What the host left in the block for a reading request.
struct ReadingReply {
    const char *mode;  // answer, late, delay, fail or never
    uint16_t status;
    uint32_t length;  // ResultLength
    Text text;        // the reading written, in UTF-8; the writer's to release
};

void ReportLetter(const LetterFields &letter);
void ReportReading(const LetterFields &request, const ReadingReply &reply);

void ReportApplied(const char *line);
void ReportError(const char *message);
void ReportWarning(const char *message);
// The pieces composed into one warning, as Compose takes them.
template <typename... Pieces>
void ReportWarning(const Pieces &...pieces) {
    Text message = {};
    Compose(message, pieces...);
    ReportWarning(TextOf(message));
    Release(message);
}
// An expectation met, as FILE:N: LINE.
void ReportMet(const char *line);
// One still missing at the end, with how many requests of its kind were
// lost (shown when there were any).
void ReportMissing(const char *line, uint32_t lost);
void ReportStopped();

#endif
