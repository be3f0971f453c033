// Each report is built once as a list of fields and rendered in the chosen
// form, so the readable and the JSON lines always carry the same values.
#include "Report.h"

#include <windows.h>

#include "HostScript.h"
#include "StandardStreams.h"

namespace {

enum class FieldKind { Number, Status, Window, Command, Words, Text, Answer, NoAnswer };

// A field points at what it shows, which lives until the report is written.
struct Field {
    const char *key;
    FieldKind kind;
    uint32_t number;
    const char *text;             // Text; Command: its name, "" when it has none
    const uint32_t *words;        // Words: 4 of them
    const AnswerFields *answer;   // Answer
    bool jsonOnly;                // left out of the readable line
};

// The most fields a report has (a reading's).
constexpr size_t MaxFields = 16;

bool g_Json;
// Reports come from the window, exchange and startup code alike.
CRITICAL_SECTION g_OutputLock;

Field NumberField(const char *key, uint32_t value, FieldKind kind = FieldKind::Number) {
    return Field{key, kind, value, "", nullptr, nullptr, false};
}

Field TextField(const char *key, const char *text) {
    return Field{key, FieldKind::Text, 0, text, nullptr, nullptr, false};
}

// A field that only the JSON form shows, to keep the readable line short.
Field JsonOnly(Field field) {
    field.jsonOnly = true;
    return field;
}

Field WordsField(const uint32_t words[4]) {
    return Field{"words", FieldKind::Words, 0, "", words, nullptr, false};
}

Field CommandField(uint16_t command) {
    const char *name = CommandName(command);
    return Field{"command", FieldKind::Command, command, name ? name : "", nullptr, nullptr, false};
}

Field AnswerField(const AnswerFields *answer) {
    return Field{"reply", answer ? FieldKind::Answer : FieldKind::NoAnswer, 0, "", nullptr, answer, false};
}

void AppendWordList(Text &line, const uint32_t words[4]) {
    for (size_t i = 0; i < 4; ++i) AppendFormatted(line, i ? ",%u" : "%u", words[i]);
}

void AppendJsonString(Text &line, const char *text) {
    AppendPiece(line, "\"");
    for (const unsigned char *at = (const unsigned char *)text; *at; ++at) {
        if (*at == '"' || *at == '\\') {
            char escaped[2] = {'\\', (char)*at};
            AppendBytes(line, escaped, 2);
        } else if (*at < 0x20) {
            AppendFormatted(line, "\\u%04x", *at);
        } else {
            AppendBytes(line, (const char *)at, 1);
        }
    }
    AppendPiece(line, "\"");
}

void AppendJsonMembers(Text &line, const Field *fields, size_t count);

// The status and words that the host wrote back, as two fields.
void AppendAnswerMembers(Text &line, const AnswerFields &answer, bool json);

void AppendJsonValue(Text &line, const Field &field) {
    switch (field.kind) {
    case FieldKind::Words:
        AppendPiece(line, "[");
        AppendWordList(line, field.words);
        AppendPiece(line, "]");
        return;
    case FieldKind::Text: return AppendJsonString(line, field.text);
    case FieldKind::Answer:
        AppendPiece(line, "{");
        AppendAnswerMembers(line, *field.answer, true);
        AppendPiece(line, "}");
        return;
    case FieldKind::NoAnswer: return AppendPiece(line, "null");
    default: return AppendPiece(line, field.number);
    }
}

void AppendJsonMembers(Text &line, const Field *fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        Compose(line, i ? ",\"" : "\"", fields[i].key, "\":");
        AppendJsonValue(line, fields[i]);
    }
}

void AppendReadableFields(Text &line, const Field *fields, size_t count);

void AppendReadableField(Text &line, const Field &field) {
    switch (field.kind) {
    case FieldKind::Number: return Compose(line, field.key, "=", field.number);
    case FieldKind::Status:
        Compose(line, field.key, "=");
        return AppendFormatted(line, "0x%04X", field.number);
    case FieldKind::Window:
        Compose(line, field.key, "=");
        return AppendFormatted(line, "0x%08X", field.number);
    case FieldKind::Command:
        AppendPiece(line, field.number);
        if (*field.text) Compose(line, " (", field.text, ")");
        return;
    case FieldKind::Words:
        Compose(line, field.key, "=");
        return AppendWordList(line, field.words);
    case FieldKind::Text: return AppendPiece(line, field.text);
    case FieldKind::Answer:
        AppendPiece(line, "-> ");
        return AppendAnswerMembers(line, *field.answer, false);
    case FieldKind::NoAnswer: return AppendPiece(line, "-> no answer");
    }
}

void AppendReadableFields(Text &line, const Field *fields, size_t count) {
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        if (fields[i].jsonOnly) continue;
        if (!first) AppendPiece(line, " ");
        AppendReadableField(line, fields[i]);
        first = false;
    }
}

void AppendAnswerMembers(Text &line, const AnswerFields &answer, bool json) {
    Field members[] = {NumberField("status", answer.status, FieldKind::Status), WordsField(answer.words)};
    if (json) {
        AppendJsonMembers(line, members, 2);
    } else {
        AppendReadableFields(line, members, 2);
    }
}

// `heading` starts the readable line; JSON lines name the event instead.
void Emit(const char *event, const char *heading, const Field *fields, size_t count) {
    Text line = {};
    if (g_Json) {
        Compose(line, "{\"event\":\"", event, "\"", count ? "," : "");
        AppendJsonMembers(line, fields, count);
        AppendPiece(line, "}");
    } else {
        AppendPiece(line, heading);
        if (count) AppendPiece(line, " ");
        AppendReadableFields(line, fields, count);
    }
    AppendPiece(line, "\n");
    EnterCriticalSection(&g_OutputLock);
    WriteStandard(STD_OUTPUT_HANDLE, line.items, line.count);
    LeaveCriticalSection(&g_OutputLock);
    Release(line);
}

template <size_t N>
void Emit(const char *event, const char *heading, const Field (&fields)[N]) {
    Emit(event, heading, fields, N);
}

// A request the block no longer held when the host read it. Its JSON line
// keeps every field (those of what the block held instead); its readable
// line names it by its message's lParam alone, as the rest is another
// request's.
void EmitRequest(const char *event, const Field *fields, size_t count, bool current, uint32_t lparam) {
    if (current || g_Json) return Emit(event, event, fields, count);
    Text heading = {};
    Compose(heading, event, " lost");
    Field named[] = {NumberField("lparam", lparam)};
    Emit(event, TextOf(heading), named);
    Release(heading);
}

void ReportSubscription(const char *event, uint32_t wparam, uint32_t lparam) {
    Field fields[] = {NumberField("wparam", wparam), NumberField("lparam", lparam)};
    Emit(event, event, fields);
}

// The placed Status is "requestStatus": a reading report also carries the
// reply's "status". Returns the number of fields written.
size_t LetterRequestFields(const LetterFields &letter, Field *fields) {
    Field request[] = {JsonOnly(NumberField("lparam", letter.lparam)), NumberField("requestId", letter.requestId),
                       NumberField("current", letter.current ? 1 : 0),
                       JsonOnly(NumberField("lost", letter.current ? 0 : 1)), JsonOnly(CommandField(letter.command)),
                       JsonOnly(NumberField("requestStatus", letter.status, FieldKind::Status)),
                       JsonOnly(NumberField("resultLength", letter.resultLength)),
                       JsonOnly(NumberField("auxWord1", letter.auxWord1)),
                       JsonOnly(NumberField("auxWord2", letter.auxWord2)),
                       NumberField("character", letter.character), NumberField("value", letter.value),
                       TextField("letter", letter.text)};
    size_t count = sizeof request / sizeof request[0];
    for (size_t i = 0; i < count; ++i) fields[i] = request[i];
    return count;
}

}  // namespace

void InitReports(bool json) {
    g_Json = json;
    InitializeCriticalSection(&g_OutputLock);
}

void ReportStarted(uint32_t window, uint32_t pid) {
    Field fields[] = {NumberField("window", window, FieldKind::Window), NumberField("pid", pid)};
    Emit("started", "started", fields);
}

void ReportCommand(const CommandFields &request, const AnswerFields *answer) {
    Field fields[] = {CommandField(request.command), NumberField("param1", request.param1),
                      NumberField("param2", request.param2),
                      NumberField("status", request.status, FieldKind::Status), WordsField(request.words),
                      AnswerField(answer)};
    Emit("command", "command", fields);
}

void ReportSubscribe(uint32_t wparam, uint32_t lparam) { ReportSubscription("subscribe", wparam, lparam); }

void ReportUnsubscribe(uint32_t wparam, uint32_t lparam) {
    ReportSubscription("unsubscribe", wparam, lparam);
}

void ReportHostMessage(uint32_t code, uint32_t lparam) {
    Field fields[] = {NumberField("code", code), NumberField("lparam", lparam)};
    Emit("message", "message", fields);
}

void ReportSpeech(const SpeechFields &speech) {
    Field fields[] = {JsonOnly(NumberField("lparam", speech.lparam)), NumberField("requestId", speech.requestId),
                      NumberField("current", speech.current ? 1 : 0),
                      JsonOnly(NumberField("lost", speech.current ? 0 : 1)), JsonOnly(CommandField(speech.command)),
                      JsonOnly(NumberField("status", speech.status, FieldKind::Status)),
                      JsonOnly(NumberField("resultLength", speech.resultLength)),
                      JsonOnly(NumberField("auxWord1", speech.auxWord1)),
                      JsonOnly(NumberField("auxWord2", speech.auxWord2)),
                      JsonOnly(NumberField("character", speech.character)),
                      NumberField("flags", speech.flags, FieldKind::Window), NumberField("param1", speech.params[0]),
                      NumberField("param2", speech.params[1]), NumberField("param3", speech.params[2]),
                      NumberField("length", speech.length), TextField("text", TextOf(speech.text))};
    EmitRequest("speech", fields, sizeof fields / sizeof fields[0], speech.current, speech.lparam);
}

void ReportStop(uint32_t lparam) {
    Field fields[] = {NumberField("lparam", lparam)};
    Emit("stop", "stop", fields);
}

void ReportSyncDone() { Emit("sync-done", "sync-done", nullptr, 0); }

void ReportSpeakingQuery(uint32_t answer) {
    Field fields[] = {NumberField("answer", answer)};
    Emit("speaking", "speaking", fields);
}

void ReportLetter(const LetterFields &letter) {
    Field fields[MaxFields];
    EmitRequest("letter", fields, LetterRequestFields(letter, fields), letter.current, letter.lparam);
}

void ReportReading(const LetterFields &request, const ReadingReply &reply) {
    Field fields[MaxFields];
    size_t count = LetterRequestFields(request, fields);
    Field replyFields[] = {TextField("mode", reply.mode), NumberField("status", reply.status, FieldKind::Status),
                           NumberField("length", reply.length), TextField("reading", TextOf(reply.text))};
    for (const Field &field : replyFields) fields[count++] = field;
    EmitRequest("reading", fields, count, request.current, request.lparam);
}

void ReportApplied(const char *line) {
    Field fields[] = {TextField("line", line)};
    Emit("applied", "applied", fields);
}

void ReportError(const char *message) {
    Field fields[] = {TextField("message", message)};
    Emit("error", "error", fields);
}

void ReportWarning(const char *message) {
    Field fields[] = {TextField("message", message)};
    Emit("warning", "warning:", fields);
}

void ReportMet(const char *line) {
    Field fields[] = {TextField("line", line)};
    Emit("met", "met", fields);
}

void ReportMissing(const char *line, uint32_t lost) {
    Field fields[] = {TextField("line", line), NumberField("lost", lost)};
    if (!lost) fields[1] = JsonOnly(fields[1]);
    Emit("missing", "missing", fields);
}

void ReportStopped() { Emit("stopped", "stopped", nullptr, 0); }
