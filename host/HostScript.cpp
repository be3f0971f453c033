#include "HostScript.h"

#include <windows.h>

#include "shared/ParseFailure.h"
#include "Tokens.h"
#include "shared/ChannelFormat.h"
#include "shared/Numbers.h"

using namespace channel;

namespace {

struct NamedCommand {
    const char *name;
    uint16_t code;
};

constexpr NamedCommand CommandNames[] = {
    {"attribute", CommandGetAttribute},
    {"voice-stopped", CommandIsVoiceStopped},
    {"get-status", CommandGetStatus},
    {"set-status", CommandSetStatus},
};

// Read by the exchange thread while the window thread changes them.
CRITICAL_SECTION g_RulesLock;
List<ReplyRule> g_Rules;

bool BadNumber(Text &error, const char *text) { return Fail(error, "bad number '", text, "'"); }

// Up to 4 comma-separated numbers, missing ones 0.
bool ParseWordList(const char *list, uint32_t words[4], Text &error) {
    Tokens items = {};
    Append(items.copy, list, TextLength(list));  // never null, so "" gives one empty word
    for (size_t at = 0;; ++at) {
        Append(items.words, (const char *)items.copy.items + at);
        while (at < items.copy.count && items.copy[at] != ',') ++at;
        if (at == items.copy.count) break;
        items.copy[at] = '\0';
    }
    bool parsed = items.words.count <= 4 || Fail(error, "more than 4 words in 'words=", list, "'");
    for (size_t i = 0; parsed && i < 4; ++i) {
        words[i] = 0;
        if (i < items.words.count && !ParseNumber32(items.words[i], &words[i])) parsed = BadNumber(error, items.words[i]);
    }
    ReleaseTokens(items);
    return parsed;
}

bool ParseCommand(const char *text, ReplyRule &rule) {
    if (SameText(text, "*")) {
        rule.anyCommand = true;
        return true;
    }
    for (const NamedCommand &named : CommandNames) {
        if (SameText(text, named.name)) {
            rule.command = named.code;
            return true;
        }
    }
    uint32_t code;
    if (!ParseUnsigned(text, CommandSetStatus, &code) || code < CommandGetAttribute) return false;
    rule.command = (uint16_t)code;
    return true;
}

bool ParseReplyOption(const char *option, ReplyRule &rule, Text &error) {
    if (SameText(option, "silent") || SameText(option, "echo")) {
        (SameText(option, "silent") ? rule.silent : rule.echo) = true;
        return true;
    }
    if (StartsWith(option, "words=")) return ParseWordList(option + 6, rule.words, error);
    if (StartsWith(option, "status=")) {
        uint32_t status;
        if (!ParseUnsigned(option + 7, UINT16_MAX, &status)) return BadNumber(error, option + 7);
        rule.status = (uint16_t)status;
        return true;
    }
    if (StartsWith(option, "delay=")) return ParseUnsigned(option + 6, UINT32_MAX, &rule.delay) || BadNumber(error, option + 6);
    if (StartsWith(option, "hold=")) return ParseUnsigned(option + 5, UINT32_MAX, &rule.hold) || BadNumber(error, option + 5);
    return Fail(error, "unknown option '", option, "'");
}

bool ParseReply(const Words &tokens, ReplyRule &rule, Text &error) {
    if (tokens.count < 3) return Fail(error, "'reply' needs COMMAND and ID");
    if (!ParseCommand(tokens[1], rule)) return Fail(error, "bad command '", tokens[1], "'");
    if (SameText(tokens[2], "*")) {
        rule.anyId = true;
    } else if (!ParseUnsigned(tokens[2], UINT32_MAX, &rule.id)) {
        return BadNumber(error, tokens[2]);
    }
    for (size_t i = 3; i < tokens.count; ++i) {
        if (!ParseReplyOption(tokens[i], rule, error)) return false;
    }
    return true;
}

bool ParseOnOff(const Words &tokens, bool &on, Text &error) {
    if (tokens.count != 2 || (!SameText(tokens[1], "on") && !SameText(tokens[1], "off")))
        return Fail(error, "'", tokens[0], "' takes on or off");
    on = SameText(tokens[1], "on");
    return true;
}

bool ExpectAlone(const Words &tokens, Text &error) {
    return tokens.count == 1 || Fail(error, "'", tokens[0], "' takes no arguments");
}

// speaking VALUE [hang=MS]
bool ParseSpeaking(const Words &tokens, SpeakingSetting &speaking, Text &error) {
    if (tokens.count < 2 || tokens.count > 3) return Fail(error, "'speaking' takes VALUE [hang=MS]");
    if (!ParseNumber32(tokens[1], &speaking.value)) return BadNumber(error, tokens[1]);
    if (tokens.count == 3) {
        if (!StartsWith(tokens[2], "hang=")) return Fail(error, "unknown option '", tokens[2], "'");
        if (!ParseUnsigned(tokens[2] + 5, UINT32_MAX, &speaking.hang)) return BadNumber(error, tokens[2]);
    }
    return true;
}

// sync [ack=on|off] [done=MS|never]
bool ParseSync(const Words &tokens, SyncSetting &sync, Text &error) {
    if (tokens.count < 2) return Fail(error, "'sync' takes ack=on|off and/or done=MS|never");
    for (size_t i = 1; i < tokens.count; ++i) {
        const char *option = tokens[i];
        if (SameText(option, "ack=on") || SameText(option, "ack=off")) {
            sync.setsAck = true;
            sync.ack = SameText(option, "ack=on");
        } else if (StartsWith(option, "done=")) {
            sync.setsDone = true;
            sync.doneNever = SameText(option, "done=never");
            if (!sync.doneNever && !ParseUnsigned(option + 5, UINT32_MAX, &sync.doneAfter))
                return BadNumber(error, option);
        } else {
            return Fail(error, "unknown option '", option, "'");
        }
    }
    return true;
}

// The four characters at `from` as a C string, when there are four.
bool TakeFour(const char *from, char digits[5]) {
    for (int i = 0; i < 4; ++i) {
        if (!from[i]) return false;
        digits[i] = from[i];
    }
    digits[4] = '\0';
    return true;
}

// A reading's TEXT: UTF-8, where \\uXXXX stands for any UTF-16 unit (so a
// zero unit or a blank can be written) and \\\\ for a backslash.
bool DecodeReadingText(const char *text, Units &units, Text &error) {
    const char *run = text;  // the UTF-8 not yet appended
    for (const char *at = text; *at; ++at) {
        if (*at != '\\') continue;
        if (!AppendUtf8AsUnits(units, run, (size_t)(at - run))) return Fail(error, "not UTF-8: '", text, "'");
        char digits[5];
        uint64_t unit = 0;
        if (at[1] == '\\') {
            unit = '\\';
            at += 1;
        } else if (at[1] == 'u' && TakeFour(at + 2, digits) && ParseDigits(digits, 16, UINT16_MAX, &unit)) {
            at += 5;
        } else {
            return Fail(error, "bad escape in '", text, "' (use \\uXXXX or \\\\)");
        }
        Append(units, (wchar_t)unit);
        run = at + 1;
    }
    return AppendUtf8AsUnits(units, run, TextLength(run)) || Fail(error, "not UTF-8: '", text, "'");
}

// reading CHAR TEXT [length=N]
bool ParseReading(const Words &tokens, ReadingRule &rule, Text &error) {
    if (tokens.count < 3 || tokens.count > 4) return Fail(error, "'reading' takes CHAR TEXT [length=N]");
    if (!ParseUnsigned(tokens[1], UINT32_MAX, &rule.character)) return BadNumber(error, tokens[1]);
    if (!DecodeReadingText(tokens[2], rule.text, error)) return false;
    if (tokens.count == 4) {
        if (!StartsWith(tokens[3], "length=")) return Fail(error, "unknown option '", tokens[3], "'");
        if (!ParseUnsigned(tokens[3] + 7, UINT32_MAX, &rule.length)) return BadNumber(error, tokens[3]);
        rule.setsLength = true;
    }
    return true;
}

// reading-mode answer|late=MS|delay=MS|fail|never
bool ParseReadingMode(const Words &tokens, ReadingMode &mode, Text &error) {
    const char *usage = "'reading-mode' takes answer, late=MS, delay=MS, fail or never";
    if (tokens.count != 2) return Fail(error, usage);
    const char *word = tokens[1];
    if (SameText(word, "answer") || SameText(word, "fail") || SameText(word, "never")) {
        mode.answer = SameText(word, "answer") ? ReadingAnswer::Answer
                      : SameText(word, "fail") ? ReadingAnswer::Fail
                                               : ReadingAnswer::Never;
        return true;
    }
    bool late = StartsWith(word, "late=");
    if (!late && !StartsWith(word, "delay=")) return Fail(error, usage);
    mode.answer = late ? ReadingAnswer::Late : ReadingAnswer::Delay;
    return ParseUnsigned(word + (late ? 5 : 6), UINT32_MAX, &mode.ms) || BadNumber(error, word);
}

bool Matches(const ReplyRule &rule, uint16_t command, uint32_t param2) {
    return (rule.anyCommand || rule.command == command) && (rule.anyId || rule.id == param2);
}

bool ParseTokens(const Words &tokens, Directive &directive, Text &error) {
    if (tokens.count == 0 || tokens[0][0] == '#') return true;
    const char *name = tokens[0];
    if (SameText(name, "ready") || SameText(name, "publish")) {
        directive.kind = SameText(name, "ready") ? DirectiveKind::Ready : DirectiveKind::Publish;
        return ParseOnOff(tokens, directive.on, error);
    }
    if (SameText(name, "reset") || SameText(name, "quit")) {
        directive.kind = SameText(name, "reset") ? DirectiveKind::Reset : DirectiveKind::Quit;
        return ExpectAlone(tokens, error);
    }
    if (SameText(name, "reply")) {
        directive.kind = DirectiveKind::Reply;
        return ParseReply(tokens, directive.rule, error);
    }
    if (SameText(name, "speaking")) {
        directive.kind = DirectiveKind::Speaking;
        return ParseSpeaking(tokens, directive.speaking, error);
    }
    if (SameText(name, "sync")) {
        directive.kind = DirectiveKind::Sync;
        return ParseSync(tokens, directive.sync, error);
    }
    if (IsKeyTableDirective(name)) {
        directive.kind = DirectiveKind::KeyTable;
        return ParseKeyTableDirective(tokens, directive.keyTable, error);
    }
    if (SameText(name, "reading")) {
        directive.kind = DirectiveKind::Reading;
        return ParseReading(tokens, directive.reading, error);
    }
    if (SameText(name, "reading-mode")) {
        directive.kind = DirectiveKind::ReadingMode;
        return ParseReadingMode(tokens, directive.readingMode, error);
    }
    return Fail(error, "unknown directive '", name, "'");
}

}  // namespace

bool ParseDirective(const char *line, Directive &directive, Text &error) {
    directive = Directive();
    Tokens tokens = SplitTokens(line);
    bool parsed = ParseTokens(tokens.words, directive, error);
    ReleaseTokens(tokens);
    return parsed;
}

void ReleaseDirective(Directive &directive) { Release(directive.reading.text); }

const char *CommandName(uint16_t command) {
    for (const NamedCommand &named : CommandNames) {
        if (named.code == command) return named.name;
    }
    return nullptr;
}

void InitReplyRules() { InitializeCriticalSection(&g_RulesLock); }

bool AddReplyRule(const ReplyRule &rule) {
    EnterCriticalSection(&g_RulesLock);
    bool added = Append(g_Rules, rule);
    LeaveCriticalSection(&g_RulesLock);
    return added;
}

void ClearReplyRules() {
    EnterCriticalSection(&g_RulesLock);
    Truncate(g_Rules, 0);
    LeaveCriticalSection(&g_RulesLock);
}

ReplyRule FindReplyRule(uint16_t command, uint32_t param2) {
    ReplyRule found;
    EnterCriticalSection(&g_RulesLock);
    for (size_t i = g_Rules.count; i-- > 0;) {
        if (Matches(g_Rules[i], command, param2)) {
            found = g_Rules[i];
            break;
        }
    }
    LeaveCriticalSection(&g_RulesLock);
    return found;
}
