// Each report is built once as a list of fields and rendered in the chosen
// form, so the readable and the JSON lines always carry the same values.
#include "Report.h"

#include <windows.h>

#include <stdio.h>

#include <vector>

#include "Expectations.h"
#include "HostScript.h"

namespace {

enum class FieldKind { Number, Status, Window, Command, Words, Text, Answer, NoAnswer };

struct Field {
    const char *key;
    FieldKind kind;
    uint32_t number;
    std::string text;
    std::vector<uint32_t> words;
    std::vector<Field> members;  // Answer
    bool jsonOnly = false;       // left out of the readable line
};

bool g_Json;
// Reports come from the window, exchange and startup code alike.
CRITICAL_SECTION g_OutputLock;

Field NumberField(const char *key, uint32_t value, FieldKind kind = FieldKind::Number) {
    return Field{key, kind, value, {}, {}, {}};
}

Field TextField(const char *key, const std::string &text) {
    return Field{key, FieldKind::Text, 0, text, {}, {}};
}

// A field that only the JSON form shows, to keep the readable line short.
Field JsonOnly(Field field) {
    field.jsonOnly = true;
    return field;
}

Field WordsField(const uint32_t words[4]) {
    return Field{"words", FieldKind::Words, 0, {}, {words, words + 4}, {}};
}

Field CommandField(uint16_t command) {
    const char *name = CommandName(command);
    return Field{"command", FieldKind::Command, command, name ? name : "", {}, {}};
}

Field AnswerField(const AnswerFields *answer) {
    Field reply{"reply", answer ? FieldKind::Answer : FieldKind::NoAnswer, 0, {}, {}, {}};
    if (answer)
        reply.members = {NumberField("status", answer->status, FieldKind::Status), WordsField(answer->words)};
    return reply;
}

std::string Formatted(const char *format, uint32_t value) {
    char text[16];
    snprintf(text, sizeof text, format, (unsigned)value);
    return text;
}

std::string WordList(const std::vector<uint32_t> &words) {
    std::string list;
    for (size_t i = 0; i < words.size(); ++i) list += (i ? "," : "") + Formatted("%u", words[i]);
    return list;
}

std::string JsonString(const std::string &text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += (char)c;
        } else if (c < 0x20) {
            quoted += Formatted("\\u%04x", c);
        } else {
            quoted += (char)c;
        }
    }
    return quoted + "\"";
}

std::string JsonMembers(const std::vector<Field> &fields);

std::string JsonValue(const Field &field) {
    switch (field.kind) {
    case FieldKind::Words: return "[" + WordList(field.words) + "]";
    case FieldKind::Text: return JsonString(field.text);
    case FieldKind::Answer: return "{" + JsonMembers(field.members) + "}";
    case FieldKind::NoAnswer: return "null";
    default: return Formatted("%u", field.number);
    }
}

std::string JsonMembers(const std::vector<Field> &fields) {
    std::string members;
    for (size_t i = 0; i < fields.size(); ++i)
        members += (i ? ",\"" : "\"") + std::string(fields[i].key) + "\":" + JsonValue(fields[i]);
    return members;
}

std::string ReadableFields(const std::vector<Field> &fields);

std::string ReadableField(const Field &field) {
    std::string label = std::string(field.key) + "=";
    switch (field.kind) {
    case FieldKind::Number: return label + Formatted("%u", field.number);
    case FieldKind::Status: return label + Formatted("0x%04X", field.number);
    case FieldKind::Window: return label + Formatted("0x%08X", field.number);
    case FieldKind::Command:
        return Formatted("%u", field.number) + (field.text.empty() ? "" : " (" + field.text + ")");
    case FieldKind::Words: return label + WordList(field.words);
    case FieldKind::Text: return field.text;
    case FieldKind::Answer: return "-> " + ReadableFields(field.members);
    case FieldKind::NoAnswer: return "-> no answer";
    }
    return "";
}

std::string ReadableFields(const std::vector<Field> &fields) {
    std::string line;
    for (const Field &field : fields) {
        if (!field.jsonOnly) line += (line.empty() ? "" : " ") + ReadableField(field);
    }
    return line;
}

// `heading` starts the readable line; JSON lines name the event instead.
void Emit(const char *event, const char *heading, const std::vector<Field> &fields) {
    std::string line;
    if (g_Json) {
        line = "{\"event\":\"" + std::string(event) + "\"" + (fields.empty() ? "" : ",") +
               JsonMembers(fields) + "}";
    } else {
        line = heading + (fields.empty() ? "" : " " + ReadableFields(fields));
    }
    line += '\n';
    // WriteFile rather than stdio: nothing is buffered, and no CRT lock is
    // shared with the thread that sits in a read of stdin.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    EnterCriticalSection(&g_OutputLock);
    DWORD written;
    for (size_t at = 0; at < line.size(); at += written) {
        if (!WriteFile(out, line.data() + at, (DWORD)(line.size() - at), &written, nullptr)) break;
    }
    LeaveCriticalSection(&g_OutputLock);
}

void ReportSubscription(const char *event, uint32_t wparam, uint32_t lparam) {
    Emit(event, event, {NumberField("wparam", wparam), NumberField("lparam", lparam)});
}

std::vector<Field> LetterRequestFields(const LetterFields &letter) {
    // The placed Status is "requestStatus": a reading report also carries
    // the reply's "status".
    return {JsonOnly(NumberField("lparam", letter.lparam)), NumberField("requestId", letter.requestId),
            NumberField("current", letter.current ? 1 : 0), JsonOnly(CommandField(letter.command)),
            JsonOnly(NumberField("requestStatus", letter.status, FieldKind::Status)),
            JsonOnly(NumberField("resultLength", letter.resultLength)),
            JsonOnly(NumberField("auxWord1", letter.auxWord1)), JsonOnly(NumberField("auxWord2", letter.auxWord2)),
            NumberField("character", letter.character), NumberField("value", letter.value),
            TextField("letter", letter.text)};
}

}  // namespace

void InitReports(bool json) {
    g_Json = json;
    InitializeCriticalSection(&g_OutputLock);
}

void ReportStarted(uint32_t window, uint32_t pid) {
    Emit("started", "started", {NumberField("window", window, FieldKind::Window), NumberField("pid", pid)});
}

void ReportCommand(const CommandFields &request, const AnswerFields *answer) {
    Emit("command", "command",
         {CommandField(request.command), NumberField("param1", request.param1),
          NumberField("param2", request.param2), NumberField("status", request.status, FieldKind::Status),
          WordsField(request.words), AnswerField(answer)});
}

void ReportSubscribe(uint32_t wparam, uint32_t lparam) { ReportSubscription("subscribe", wparam, lparam); }

void ReportUnsubscribe(uint32_t wparam, uint32_t lparam) {
    ReportSubscription("unsubscribe", wparam, lparam);
}

void ReportHostMessage(uint32_t code, uint32_t lparam) {
    Emit("message", "message", {NumberField("code", code), NumberField("lparam", lparam)});
}

void ReportSpeech(const SpeechFields &speech) {
    Emit("speech", "speech",
         {JsonOnly(NumberField("lparam", speech.lparam)), NumberField("requestId", speech.requestId),
          NumberField("current", speech.current ? 1 : 0), JsonOnly(CommandField(speech.command)),
          JsonOnly(NumberField("status", speech.status, FieldKind::Status)),
          JsonOnly(NumberField("resultLength", speech.resultLength)),
          JsonOnly(NumberField("auxWord1", speech.auxWord1)), JsonOnly(NumberField("auxWord2", speech.auxWord2)),
          JsonOnly(NumberField("character", speech.character)),
          NumberField("flags", speech.flags, FieldKind::Window), NumberField("param1", speech.params[0]),
          NumberField("param2", speech.params[1]), NumberField("param3", speech.params[2]),
          NumberField("length", speech.length), TextField("text", speech.text)});
    NoteSpeech(speech.current, speech.text);
}

void ReportStop(uint32_t lparam) {
    Emit("stop", "stop", {NumberField("lparam", lparam)});
    NoteStop(lparam);
}

void ReportSyncDone() { Emit("sync-done", "sync-done", {}); }

void ReportSpeakingQuery(uint32_t answer) { Emit("speaking", "speaking", {NumberField("answer", answer)}); }

void ReportLetter(const LetterFields &letter) {
    Emit("letter", "letter", LetterRequestFields(letter));
    if (letter.current) NoteLetter(letter.character);
}

void ReportReading(const LetterFields &request, const ReadingReply &reply) {
    std::vector<Field> fields = LetterRequestFields(request);
    fields.insert(fields.end(), {TextField("mode", reply.mode),
                                 NumberField("status", reply.status, FieldKind::Status),
                                 NumberField("length", reply.length), TextField("reading", reply.text)});
    Emit("reading", "reading", fields);
}

void ReportApplied(const std::string &line) { Emit("applied", "applied", {TextField("line", line)}); }

void ReportError(const std::string &message) { Emit("error", "error", {TextField("message", message)}); }

void ReportWarning(const std::string &message) {
    Emit("warning", "warning:", {TextField("message", message)});
}

void ReportExpectation(const char *event, const std::string &line) {
    Emit(event, event, {TextField("line", line)});
}

void ReportStopped() { Emit("stopped", "stopped", {}); }
