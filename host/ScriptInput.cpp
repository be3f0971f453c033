#include "ScriptInput.h"

#include <windows.h>

#include "HostObjects.h"
#include "HostWindow.h"
#include "Letters.h"
#include "Report.h"
#include "Speech.h"

namespace {

// Counts the lines of stdin, blank and comment lines included, so that an
// error names the line as an editor numbers it.
int g_InputLineNumber;

// Sent in place of a line longer than MaxInputLineBytes, which is not kept.
const char OverlongLine[] = "";

// The line being read: its bytes while it fits (one more is kept for the
// '\r' of a CR LF end), and how long it is so far.
struct InputLine {
    Text bytes;
    size_t length;
};

void KeepLinePart(InputLine &line, const char *part, size_t size) {
    line.length += size;
    if (line.length <= MaxInputLineBytes + 1) AppendBytes(line.bytes, part, size);
    else Truncate(line.bytes, 0);
}

void PassLine(InputLine &line) {
    size_t size = line.length;
    if (size && size == line.bytes.count && line.bytes[size - 1] == '\r') Truncate(line.bytes, --size);
    SendScriptLine(size > MaxInputLineBytes ? OverlongLine : TextOf(line.bytes));
    Truncate(line.bytes, 0);
    line.length = 0;
}

// Each byte read is looked at once, whatever the length of its line.
void TakeInput(InputLine &line, const char *input, size_t size) {
    for (;;) {
        size_t end = 0;
        while (end < size && input[end] != '\n') ++end;
        KeepLinePart(line, input, end);
        if (end == size) return;
        PassLine(line);
        input += end + 1;
        size -= end + 1;
    }
}

// One reader thread only.
char g_InputBuffer[16384];

// ReadFile rather than a C runtime's stdio, so that leaving the process
// never waits on a runtime lock held by this blocked read.
DWORD WINAPI ReadScriptInput(void *) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    InputLine line = {};
    DWORD got;
    while (ReadFile(input, g_InputBuffer, sizeof g_InputBuffer, &got, nullptr) && got)
        TakeInput(line, g_InputBuffer, got);
    if (line.length) PassLine(line);
    Release(line.bytes);
    return 0;
}

}  // namespace

void ApplyDirective(const Directive &directive) {
    switch (directive.kind) {
    case DirectiveKind::Nothing: break;
    case DirectiveKind::Ready: SetHostReady(directive.on); break;
    case DirectiveKind::Publish: PublishWindow(directive.on ? HostWindowHandle() : nullptr); break;
    case DirectiveKind::Reply:
        if (!AddReplyRule(directive.rule)) ReportWarning("reply rule not added: memory is short");
        break;
    case DirectiveKind::Reset: ClearReplyRules(); break;
    case DirectiveKind::Quit: CloseHostWindow(); break;
    case DirectiveKind::Speaking: SetSpeakingAnswer(directive.speaking); break;
    case DirectiveKind::Sync: SetSyncBehaviour(directive.sync); break;
    case DirectiveKind::KeyTable: ApplyKeyTableEdit(directive.keyTable); break;
    case DirectiveKind::Reading:
        if (!SetReading(directive.reading)) ReportWarning("reading not set: memory is short");
        break;
    case DirectiveKind::ReadingMode: SetReadingMode(directive.readingMode); break;
    }
}

// Every line gets one answer, applied or error, so a driver can wait for it.
// A quit only posts the close, so its answer still comes before `stopped`.
void ApplyInputLine(const char *line) {
    ++g_InputLineNumber;
    Directive directive;
    Text error = {};
    if (line != OverlongLine && ParseDirective(line, directive, error)) {
        ApplyDirective(directive);
        ReportApplied(line);
    } else {
        if (line == OverlongLine)
            Compose(error, "a line longer than ", (uint32_t)MaxInputLineBytes, " bytes, discarded");
        Text message = {};
        Compose(message, "stdin:", g_InputLineNumber, ": ", error);
        ReportError(TextOf(message));
        Release(message);
    }
    ReleaseDirective(directive);
    Release(error);
}

void StartScriptInput() {
    HANDLE thread = CreateThread(nullptr, 0, ReadScriptInput, nullptr, 0, nullptr);
    if (thread) CloseHandle(thread);
}
