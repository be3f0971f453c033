// Script lines of the stand-in host and the reply rules they set up.
#ifndef LMRHOST_HOST_SCRIPT_H
#define LMRHOST_HOST_SCRIPT_H

#include <stdint.h>

#include "KeyTable.h"
#include "shared/Text.h"

// How one command exchange is answered.
struct ReplyRule {
    bool anyCommand = false;
    uint16_t command = 0;
    bool anyId = false;
    uint32_t id = 0;
    uint32_t words[4] = {};
    uint16_t status = 0;
    uint32_t delay = 0;
    uint32_t hold = 0;
    bool silent = false;
    bool echo = false;  // words 0 and 1 carry back the request's Param1 and Param2
};

// How synchronous speech is acknowledged and finished; each part is
// changed only when the directive names it.
struct SyncSetting {
    bool setsAck = false, ack = true;
    bool setsDone = false, doneNever = false;
    uint32_t doneAfter = 0;  // ms from the request to SyncDoneEvent
};

// The answer to the speaking query, given after `hang` ms.
struct SpeakingSetting {
    uint32_t value = 0;
    uint32_t hang = 0;
};

// The reading given for one character, and the ResultLength written with
// it (the text's length unless set apart). The rule owns its text.
struct ReadingRule {
    uint32_t character = 0;
    Units text = {};
    bool setsLength = false;
    uint32_t length = 0;
};

// How reading requests are answered: at once; written at once but signalled
// `ms` later; written and signalled `ms` later; written with Status bit 15
// left set; or not at all.
enum class ReadingAnswer { Answer, Late, Delay, Fail, Never };

struct ReadingMode {
    ReadingAnswer answer = ReadingAnswer::Answer;
    uint32_t ms = 0;
};

enum class DirectiveKind {
    Nothing, Ready, Publish, Reply, Reset, Quit, Speaking, Sync, KeyTable, Reading, ReadingMode
};

struct Directive {
    DirectiveKind kind = DirectiveKind::Nothing;
    bool on = false;           // ready, publish
    ReplyRule rule;            // reply
    SpeakingSetting speaking;  // speaking
    SyncSetting sync;          // sync
    KeyTableEdit keyTable;     // keytable, keytable-raw, key, assign
    ReadingRule reading;       // reading
    ReadingMode readingMode;   // reading-mode
};

// Blank and comment lines give DirectiveKind::Nothing. False with a message
// in `error` when the line is not a directive. Release the directive (and
// the error) either way.
bool ParseDirective(const char *line, Directive &directive, Text &error);
void ReleaseDirective(Directive &directive);

// The script name of a command code, or null for a code without one.
const char *CommandName(uint16_t command);

void InitReplyRules();
// False when memory is short.
bool AddReplyRule(const ReplyRule &rule);
void ClearReplyRules();
// The newest rule matching the exchange; the default answer when none does.
ReplyRule FindReplyRule(uint16_t command, uint32_t param2);

#endif
