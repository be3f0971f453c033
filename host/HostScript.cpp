#include "HostScript.h"

#include <windows.h>

#include <vector>

#include "ParseFailure.h"
#include "shared/ChannelFormat.h"
#include "shared/Numbers.h"
#include "shared/TextCodec.h"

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
std::vector<ReplyRule> g_Rules;

std::vector<std::string> SplitTokens(const std::string &line) {
    const char *blanks = " \t\r\n";
    std::vector<std::string> tokens;
    size_t at = 0;
    while ((at = line.find_first_not_of(blanks, at)) != std::string::npos) {
        size_t end = line.find_first_of(blanks, at);
        tokens.push_back(line.substr(at, end - at));
        at = end;
    }
    return tokens;
}

bool BadNumber(std::string &error, const std::string &text) {
    return Fail(error, "bad number '" + text + "'");
}

bool ParseWordList(const std::string &list, uint32_t words[4], std::string &error) {
    std::vector<std::string> items;
    size_t at = 0;
    for (;;) {
        size_t comma = list.find(',', at);
        items.push_back(list.substr(at, comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    if (items.size() > 4) return Fail(error, "more than 4 words in 'words=" + list + "'");
    for (size_t i = 0; i < 4; ++i) {
        words[i] = 0;
        if (i < items.size() && !ParseNumber32(items[i].c_str(), &words[i])) return BadNumber(error, items[i]);
    }
    return true;
}

bool ParseCommand(const std::string &text, ReplyRule &rule) {
    if (text == "*") {
        rule.anyCommand = true;
        return true;
    }
    for (const NamedCommand &named : CommandNames) {
        if (text == named.name) {
            rule.command = named.code;
            return true;
        }
    }
    uint32_t code;
    if (!ParseUnsigned(text.c_str(), CommandSetStatus, &code) || code < CommandGetAttribute) return false;
    rule.command = (uint16_t)code;
    return true;
}

bool ParseReplyOption(const std::string &option, ReplyRule &rule, std::string &error) {
    if (option == "silent" || option == "echo") {
        (option == "silent" ? rule.silent : rule.echo) = true;
        return true;
    }
    size_t equals = option.find('=');
    if (equals == std::string::npos) return Fail(error, "unknown option '" + option + "'");
    std::string key = option.substr(0, equals);
    std::string value = option.substr(equals + 1);
    if (key == "words") return ParseWordList(value, rule.words, error);
    if (key == "status") {
        uint32_t status;
        if (!ParseUnsigned(value.c_str(), UINT16_MAX, &status)) return BadNumber(error, value);
        rule.status = (uint16_t)status;
        return true;
    }
    if (key == "delay") return ParseUnsigned(value.c_str(), UINT32_MAX, &rule.delay) || BadNumber(error, value);
    if (key == "hold") return ParseUnsigned(value.c_str(), UINT32_MAX, &rule.hold) || BadNumber(error, value);
    return Fail(error, "unknown option '" + option + "'");
}

bool ParseReply(const std::vector<std::string> &tokens, ReplyRule &rule, std::string &error) {
    if (tokens.size() < 3) return Fail(error, "'reply' needs COMMAND and ID");
    if (!ParseCommand(tokens[1], rule)) return Fail(error, "bad command '" + tokens[1] + "'");
    if (tokens[2] == "*") {
        rule.anyId = true;
    } else if (!ParseUnsigned(tokens[2].c_str(), UINT32_MAX, &rule.id)) {
        return BadNumber(error, tokens[2]);
    }
    for (size_t i = 3; i < tokens.size(); ++i) {
        if (!ParseReplyOption(tokens[i], rule, error)) return false;
    }
    return true;
}

bool ParseOnOff(const std::vector<std::string> &tokens, bool &on, std::string &error) {
    if (tokens.size() != 2 || (tokens[1] != "on" && tokens[1] != "off"))
        return Fail(error, "'" + tokens[0] + "' takes on or off");
    on = tokens[1] == "on";
    return true;
}

bool ExpectAlone(const std::vector<std::string> &tokens, std::string &error) {
    return tokens.size() == 1 || Fail(error, "'" + tokens[0] + "' takes no arguments");
}

// speaking VALUE [hang=MS]
bool ParseSpeaking(const std::vector<std::string> &tokens, SpeakingSetting &speaking, std::string &error) {
    if (tokens.size() < 2 || tokens.size() > 3) return Fail(error, "'speaking' takes VALUE [hang=MS]");
    if (!ParseNumber32(tokens[1].c_str(), &speaking.value)) return BadNumber(error, tokens[1]);
    if (tokens.size() == 3) {
        if (tokens[2].compare(0, 5, "hang=") != 0) return Fail(error, "unknown option '" + tokens[2] + "'");
        if (!ParseUnsigned(tokens[2].substr(5).c_str(), UINT32_MAX, &speaking.hang)) return BadNumber(error, tokens[2]);
    }
    return true;
}

// sync [ack=on|off] [done=MS|never]
bool ParseSync(const std::vector<std::string> &tokens, SyncSetting &sync, std::string &error) {
    if (tokens.size() < 2) return Fail(error, "'sync' takes ack=on|off and/or done=MS|never");
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string &option = tokens[i];
        if (option == "ack=on" || option == "ack=off") {
            sync.setsAck = true;
            sync.ack = option == "ack=on";
        } else if (option.compare(0, 5, "done=") == 0) {
            sync.setsDone = true;
            sync.doneNever = option == "done=never";
            if (!sync.doneNever && !ParseUnsigned(option.substr(5).c_str(), UINT32_MAX, &sync.doneAfter))
                return BadNumber(error, option);
        } else {
            return Fail(error, "unknown option '" + option + "'");
        }
    }
    return true;
}

// Appends a run of UTF-8 as UTF-16; false when it is not UTF-8.
bool AppendUtf8(const std::string &utf8, std::wstring &units) {
    return AppendWideText(utf8.data(), utf8.size(), units, CP_UTF8, MB_ERR_INVALID_CHARS);
}

// A reading's TEXT: UTF-8, where \uXXXX stands for any UTF-16 unit (so a
// zero unit or a blank can be written) and \\ for a backslash.
bool DecodeReadingText(const std::string &text, std::wstring &units, std::string &error) {
    std::string run;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            run += text[i];
            continue;
        }
        if (!AppendUtf8(run, units)) return Fail(error, "not UTF-8: '" + text + "'");
        run.clear();
        uint64_t unit = 0;
        if (text.compare(i, 2, "\\\\") == 0) {
            unit = '\\';
            i += 1;
        } else if (text.compare(i, 2, "\\u") == 0 && i + 6 <= text.size() &&
                   ParseDigits(text.substr(i + 2, 4).c_str(), 16, UINT16_MAX, &unit)) {
            i += 5;
        } else {
            return Fail(error, "bad escape in '" + text + "' (use \\uXXXX or \\\\)");
        }
        units += (wchar_t)unit;
    }
    return AppendUtf8(run, units) || Fail(error, "not UTF-8: '" + text + "'");
}

// reading CHAR TEXT [length=N]
bool ParseReading(const std::vector<std::string> &tokens, ReadingRule &rule, std::string &error) {
    if (tokens.size() < 3 || tokens.size() > 4) return Fail(error, "'reading' takes CHAR TEXT [length=N]");
    if (!ParseUnsigned(tokens[1].c_str(), UINT32_MAX, &rule.character)) return BadNumber(error, tokens[1]);
    if (!DecodeReadingText(tokens[2], rule.text, error)) return false;
    if (tokens.size() == 4) {
        if (tokens[3].compare(0, 7, "length=") != 0) return Fail(error, "unknown option '" + tokens[3] + "'");
        if (!ParseUnsigned(tokens[3].substr(7).c_str(), UINT32_MAX, &rule.length)) return BadNumber(error, tokens[3]);
        rule.setsLength = true;
    }
    return true;
}

// reading-mode answer|late=MS|delay=MS|fail|never
bool ParseReadingMode(const std::vector<std::string> &tokens, ReadingMode &mode, std::string &error) {
    const char *usage = "'reading-mode' takes answer, late=MS, delay=MS, fail or never";
    if (tokens.size() != 2) return Fail(error, usage);
    const std::string &word = tokens[1];
    if (word == "answer" || word == "fail" || word == "never") {
        mode.answer = word == "answer" ? ReadingAnswer::Answer
                      : word == "fail" ? ReadingAnswer::Fail
                                       : ReadingAnswer::Never;
        return true;
    }
    size_t equals = word.find('=');
    std::string key = word.substr(0, equals);
    if (equals == std::string::npos || (key != "late" && key != "delay")) return Fail(error, usage);
    mode.answer = key == "late" ? ReadingAnswer::Late : ReadingAnswer::Delay;
    return ParseUnsigned(word.substr(equals + 1).c_str(), UINT32_MAX, &mode.ms) || BadNumber(error, word);
}

bool Matches(const ReplyRule &rule, uint16_t command, uint32_t param2) {
    return (rule.anyCommand || rule.command == command) && (rule.anyId || rule.id == param2);
}

}  // namespace

bool ParseDirective(const std::string &line, Directive &directive, std::string &error) {
    directive = Directive();
    std::vector<std::string> tokens = SplitTokens(line);
    if (tokens.empty() || tokens[0][0] == '#') return true;
    const std::string &name = tokens[0];
    if (name == "ready" || name == "publish") {
        directive.kind = name == "ready" ? DirectiveKind::Ready : DirectiveKind::Publish;
        return ParseOnOff(tokens, directive.on, error);
    }
    if (name == "reset" || name == "quit") {
        directive.kind = name == "reset" ? DirectiveKind::Reset : DirectiveKind::Quit;
        return ExpectAlone(tokens, error);
    }
    if (name == "reply") {
        directive.kind = DirectiveKind::Reply;
        return ParseReply(tokens, directive.rule, error);
    }
    if (name == "speaking") {
        directive.kind = DirectiveKind::Speaking;
        return ParseSpeaking(tokens, directive.speaking, error);
    }
    if (name == "sync") {
        directive.kind = DirectiveKind::Sync;
        return ParseSync(tokens, directive.sync, error);
    }
    if (IsKeyTableDirective(name)) {
        directive.kind = DirectiveKind::KeyTable;
        return ParseKeyTableDirective(tokens, directive.keyTable, error);
    }
    if (name == "reading") {
        directive.kind = DirectiveKind::Reading;
        return ParseReading(tokens, directive.reading, error);
    }
    if (name == "reading-mode") {
        directive.kind = DirectiveKind::ReadingMode;
        return ParseReadingMode(tokens, directive.readingMode, error);
    }
    return Fail(error, "unknown directive '" + name + "'");
}

const char *CommandName(uint16_t command) {
    for (const NamedCommand &named : CommandNames) {
        if (named.code == command) return named.name;
    }
    return nullptr;
}

void InitReplyRules() { InitializeCriticalSection(&g_RulesLock); }

void AddReplyRule(const ReplyRule &rule) {
    EnterCriticalSection(&g_RulesLock);
    g_Rules.push_back(rule);
    LeaveCriticalSection(&g_RulesLock);
}

void ClearReplyRules() {
    EnterCriticalSection(&g_RulesLock);
    g_Rules.clear();
    LeaveCriticalSection(&g_RulesLock);
}

ReplyRule FindReplyRule(uint16_t command, uint32_t param2) {
    ReplyRule found;
    EnterCriticalSection(&g_RulesLock);
    for (auto rule = g_Rules.rbegin(); rule != g_Rules.rend(); ++rule) {
        if (Matches(*rule, command, param2)) {
            found = *rule;
            break;
        }
    }
    LeaveCriticalSection(&g_RulesLock);
    return found;
}
