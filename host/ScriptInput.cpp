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

bool FindLineEnd(const Text &pending, size_t &end) {
    for (end = 0; end < pending.count; ++end) {
        if (pending[end] == '\n') return true;
    }
    return false;
}

// The first `size` bytes of `pending`, less a '\r' at their end.
void PassLine(Text &pending, size_t size) {
    Text line = {};
    AppendBytes(line, pending.items, size && pending[size - 1] == '\r' ? size - 1 : size);
    SendScriptLine(TextOf(line));
    Release(line);
}

// ReadFile rather than a C runtime's stdio, so that leaving the process
// never waits on a runtime lock held by this blocked read.
DWORD WINAPI ReadScriptInput(void *) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    Text pending = {};
    char buffer[512];
    DWORD got;
    while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got) {
        AppendBytes(pending, buffer, got);
        size_t end;
        while (FindLineEnd(pending, end)) {
            PassLine(pending, end);
            RemoveAt(pending, 0, end + 1);
        }
    }
    if (pending.count) PassLine(pending, pending.count);
    Release(pending);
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
    if (ParseDirective(line, directive, error)) {
        ApplyDirective(directive);
        ReportApplied(line);
    } else {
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
