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

void PassLine(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    SendScriptLine(line);
}

// ReadFile rather than stdio, so that leaving the process never waits on a
// CRT lock held by this blocked read.
DWORD WINAPI ReadScriptInput(void *) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string pending;
    char buffer[512];
    DWORD got;
    while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got) {
        pending.append(buffer, got);
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            PassLine(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty()) PassLine(pending);
    return 0;
}

}  // namespace

void ApplyDirective(const Directive &directive) {
    switch (directive.kind) {
    case DirectiveKind::Nothing: break;
    case DirectiveKind::Ready: SetHostReady(directive.on); break;
    case DirectiveKind::Publish: PublishWindow(directive.on ? HostWindowHandle() : nullptr); break;
    case DirectiveKind::Reply: AddReplyRule(directive.rule); break;
    case DirectiveKind::Reset: ClearReplyRules(); break;
    case DirectiveKind::Quit: CloseHostWindow(); break;
    case DirectiveKind::Speaking: SetSpeakingAnswer(directive.speaking); break;
    case DirectiveKind::Sync: SetSyncBehaviour(directive.sync); break;
    case DirectiveKind::KeyTable: ApplyKeyTableEdit(directive.keyTable); break;
    case DirectiveKind::Reading: SetReading(directive.reading); break;
    case DirectiveKind::ReadingMode: SetReadingMode(directive.readingMode); break;
    }
}

// Every line gets one answer, applied or error, so a driver can wait for it.
// A quit only posts the close, so its answer still comes before `stopped`.
void ApplyInputLine(const std::string &line) {
    ++g_InputLineNumber;
    Directive directive;
    std::string error;
    if (!ParseDirective(line, directive, error))
        return ReportError("stdin:" + std::to_string(g_InputLineNumber) + ": " + error);
    ApplyDirective(directive);
    ReportApplied(line);
}

void StartScriptInput() {
    HANDLE thread = CreateThread(nullptr, 0, ReadScriptInput, nullptr, 0, nullptr);
    if (thread) CloseHandle(thread);
}
