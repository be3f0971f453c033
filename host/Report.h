// Report lines on stdout: readable, or one JSON object per line.
#ifndef LMRHOST_REPORT_H
#define LMRHOST_REPORT_H

#include <stdint.h>

#include <string>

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
    bool current;  // RequestId equals the message's lParam
    uint16_t command;
    uint16_t status;
    uint32_t resultLength;
    uint32_t auxWord1;
    uint32_t auxWord2;
    uint32_t character;
    uint32_t flags;
    uint32_t params[3];
    uint32_t length;  // UTF-16 units
    std::string text;
};

void ReportSpeech(const SpeechFields &speech);
void ReportStop(uint32_t lparam);
void ReportSyncDone();
void ReportSpeakingQuery(uint32_t answer);
void ReportApplied(const std::string &line);
void ReportError(const std::string &message);
void ReportWarning(const std::string &message);
void ReportStopped();

#endif
