// The stand-in host as a client developer meets it: start-up errors that name
// the line, script lines taken whole or not at all, the JSON report and a
// clean end on WM_CLOSE.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ScriptInput.h"
#include "ToolRun.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"
#include "support/Timing.h"

using namespace channel;

namespace {

struct StartCase {
    std::string arguments;
    int exitCode;
    std::string message;  // in stdout for --help, else in stderr
};

}  // namespace

TEST(StandInHost, StartsOnlyFromAWholeValidScript) {
    std::string script = TempFile("lmrhost-bad-script.txt",
                                  "# a scenario\nreply attribute 7 words=42\nreply attribute 8 delay=soon\n");
    const std::vector<StartCase> cases = {
        {"--help", 0, "Usage: lmrhost.exe"},
        {"--frobnicate", 2, "unknown option '--frobnicate'"},
        {"-e \"reply attribute 7 words=42\" -e \"reply attribute 8 bogus\"", 2, "-e #2: unknown option 'bogus'"},
        {"--script \"" + script + "\"", 2, script + ":3: bad number 'soon'"},
        {"--script \"" + script + ".missing\"", 2, "cannot open script"},
        {"--script C:\\nowhere\\ --json", 2, "cannot open script 'C:\\nowhere\\'"},
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolRun run = RunTool(ToolCommand("lmrhost.exe", c.arguments));
        EXPECT_EQ(c.exitCode, run.exitCode);
        EXPECT_TRUE(Contains(c.exitCode == 0 ? run.out : run.err, c.message)) << run.out << run.err;
        if (c.exitCode != 0) {
            EXPECT_FALSE(Contains(run.out, "started")) << run.out;
        }
    }
    DeleteFileA(script.c_str());
}

TEST(StandInHost, ALineWithAnErrorChangesNothing) {
    HostProcess host;
    Library lib;
    lib.SetLMDllAttributeInt(LMR_ATTR_REPLY_TIMEOUT, 1000);

    // Its ack=off alone would leave synchronous speech unacknowledged.
    std::string answer = host.Answer("sync ack=off done=soon");
    EXPECT_TRUE(Contains(answer, "stdin:1: bad number 'done=soon'")) << answer;
    EXPECT_EQ(1, lib.LumeralSimpleSpeechW(L"still acknowledged", 0, SpeechFlagSync, 0));

    ASSERT_TRUE(host.Send("# comments count as lines"));
    answer = host.Answer("reply attribute 7 words=1,2,3,4,5");
    EXPECT_TRUE(Contains(answer, "stdin:3: more than 4 words")) << answer;
    EXPECT_EQ(0, lib.GetLumeralAttribute(7)) << "the default answer: the rule was not added";

    ASSERT_TRUE(host.Send("sync ack=off"));
    EXPECT_EQ(0, lib.LumeralSimpleSpeechW(L"not acknowledged", 0, SpeechFlagSync, 0));
}

// Lines of every length, written in one go: each gets one answer in turn,
// one longer than the host takes a short error rather than its own echo,
// and a line of megabytes is answered as soon as it has been read.
TEST(StandInHost, AnswersEveryInputLineOnceWhateverItsLength) {
    HostProcess host;
    const std::string longest(MaxInputLineBytes, '#');  // a comment line
    const struct Case {
        std::string line;
        bool applied;
    } cases[] = {
        {longest, true},
        {longest + "\r", true},  // a CR LF line end is not the line's
        {longest + "#", false},
        {"speaking 1", true},
        {std::string(8 << 20, 'x'), false},
        {"no such directive", false},
        {std::string(MaxInputLineBytes + 1, '#') + "\r", false},
        {"speaking 0", true},
    };
    std::string input;
    for (const Case &c : cases) input += c.line + "\n";
    ASSERT_TRUE(host.Write(input));
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(testing::Message() << "line " << i + 1 << " of " << c.line.size() << " bytes");
        std::string answer = host.NextAnswer();
        ASSERT_TRUE(IsEvent(answer, c.applied ? "applied" : "error")) << answer.substr(0, 200);
        if (c.applied) {
            std::string line = c.line.back() == '\r' ? c.line.substr(0, c.line.size() - 1) : c.line;
            EXPECT_TRUE(Contains(answer, "\"" + line + "\"")) << answer.substr(0, 200);
        } else {
            EXPECT_TRUE(Contains(answer, "stdin:" + std::to_string(i + 1) + ": ")) << answer.substr(0, 200);
            EXPECT_LT(answer.size(), 200u) << answer.substr(0, 200);
        }
    }
    EXPECT_EQ("", host.NextAnswer(200)) << "one answer a line";
}

TEST(StandInHost, JsonReportShowsEveryFieldOfARequest) {
    HostProcess host;
    Library lib;
    SpeechRequest speech = {};
    speech.Version = 1;
    speech.SpeechParam1 = 11;
    speech.SpeechParam2 = 22;
    speech.SpeechParam3 = 33;
    speech.Flags = 0x40;
    speech.Text = L"a\x01\x1F\"\\c";  // control characters as \u escapes in hex
    speech.Length = 6;
    wchar_t reading[8];
    const struct Case {
        const char *event;
        int (*send)(Library &lib, const SpeechRequest &speech, wchar_t *reading);
        std::vector<std::pair<const char *, long long>> fields;
    } cases[] = {
        {"speech", [](Library &l, const SpeechRequest &r, wchar_t *) { return l.LumeralSpeech(&r); },
         {{"command", 7500}, {"status", 0}, {"resultLength", 0}, {"auxWord1", 0}, {"auxWord2", 0},
          {"character", 0}, {"flags", 0x40}, {"param1", 11}, {"param2", 22}, {"param3", 33}, {"length", 6}}},
        {"letter",
         [](Library &l, const SpeechRequest &, wchar_t *) { return l.LumeralSpeechUnicodeLetter(65, 9); },
         {{"command", 7510}, {"requestStatus", 0}, {"resultLength", 0}, {"auxWord1", 0}, {"auxWord2", 0},
          {"character", 65}, {"value", 9}}},
        {"reading",
         [](Library &l, const SpeechRequest &, wchar_t *out) {
             return l.GetLumeralUnicodeLetterReading(66, 7, out, 8);
         },
         {{"command", 7511}, {"requestStatus", 0x8000}, {"resultLength", 0}, {"auxWord1", 0}, {"auxWord2", 0},
          {"character", 66}, {"value", 7}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        {
            // Left over from some earlier request: the report must show what
            // this one placed.
            RequestBlockView block;
            ASSERT_TRUE(block.ok());
            block.header()->Status = 0x1234;
            block.header()->ResultLength = 5;
            block.header()->AuxWord1 = 6;
            block.header()->AuxWord2 = 7;
            block.header()->Character = 8;
        }
        ASSERT_NE(0, c.send(lib, speech, reading));
        std::string report = host.Next(c.event);
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(JsonNumber(report, "requestId"), JsonNumber(report, "lparam"));
        EXPECT_EQ(1, JsonNumber(report, "current"));
        for (const auto &field : c.fields) EXPECT_EQ(field.second, JsonNumber(report, field.first)) << field.first;
        if (c.event == std::string("speech")) {
            EXPECT_TRUE(Contains(report, "\"text\":\"a\\u0001\\u001f\\\"\\\\c\"")) << report;
        }
    }
}

// Each request in the block is taken once. A message whose request the block
// no longer holds (a later request overwrote it, of its kind or another)
// names that request lost; so does a second message with the id of the
// request taken last, since that request overwrote the message's own. A
// request placed anew under the same id is a new one.
TEST(StandInHost, TakesEachRequestOnceAndNamesTheLostOnes) {
    HostProcess host;
    RequestBlockView block;
    const struct Step {
        const char *name;
        const wchar_t *speech;   // placed before the message, unless null
        uint32_t letter;         // placed before the message, unless 0
        uint32_t placedId;
        uint32_t code, lparam;   // the message
        int current;
        const char *text;        // speech: as reported
    } steps[] = {
        {"taken", L"first", 0, 100, MessageSpeech, 100, 1, "first"},
        {"the same id again", nullptr, 0, 0, MessageSpeech, 100, 0, "first"},
        {"placed anew under the same id", L"second", 0, 100, MessageSpeech, 100, 1, "second"},
        {"overwritten by a later id", L"third", 0, 102, MessageSpeech, 101, 0, "third"},
        {"the later one", nullptr, 0, 0, MessageSpeech, 102, 1, "third"},
        {"overwritten by a letter", nullptr, 'A', 103, MessageSpeech, 103, 0, nullptr},
        {"the letter", nullptr, 0, 0, MessageLetter, 103, 1, nullptr},
        {"the letter again", nullptr, 0, 0, MessageLetter, 103, 0, nullptr},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.speech) PlaceSpeech(block, step.placedId, step.speech);
        if (step.letter) PlaceLetter(block, step.placedId, step.letter);
        ASSERT_TRUE(AnnounceRequest(host.window(), step.code, step.lparam));
        std::string report = host.Next(step.code == MessageSpeech ? "speech" : "letter");
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(step.lparam, JsonNumber(report, "lparam"));
        EXPECT_EQ(step.current, JsonNumber(report, "current")) << report;
        EXPECT_EQ(1 - step.current, JsonNumber(report, "lost")) << report;
        if (step.text) {
            EXPECT_TRUE(Contains(report, std::string("\"text\":\"") + step.text + "\"")) << report;
        }
    }
}

TEST(StandInHost, WindowCloseEndsItAndUnpublishesTheWindow) {
    HostProcess host;
    // Held open here, the HostInfoBlock outlives the host, and shows what it
    // left in the window word.
    HANDLE section = OpenFileMappingA(FILE_MAP_READ, FALSE, HostInfoBlockName);
    ASSERT_TRUE(section);
    const BYTE *info = (const BYTE *)MapViewOfFile(section, FILE_MAP_READ, 0, 0, HostInfoViewSize);
    ASSERT_TRUE(info);
    const volatile DWORD *window = (const volatile DWORD *)(info + HostInfoWindowOffset);
    EXPECT_EQ(host.window(), *window);

    ASSERT_TRUE(PostMessageA((HWND)(ULONG_PTR)host.window(), WM_CLOSE, 0, 0));
    EXPECT_FALSE(host.Next("stopped").empty());
    EXPECT_EQ(0u, *window);
    UnmapViewOfFile(info);
    CloseHandle(section);
    // ~HostProcess checks that it ended with exit code 0.
}

// A reading thread waiting for a BlockMutex that a client holds must still
// end with the host: the host waits for its threads, and their waits give way
// to the stop at once, instead of the host leaving them running after a
// time-out of its own (which made a stop take over 2 s here).
TEST(StandInHost, QuitEndsAThreadWaitingForTheBlock) {
    HostProcess host;
    HeldMutex held(BlockMutexName);
    UINT hostMessage = RegisterWindowMessageA(HostMessageName);
    ASSERT_TRUE(PostMessageA((HWND)(ULONG_PTR)host.window(), hostMessage, MessageReading, 1));
    SetNamedEvent(RequestEventName, true);  // and the exchange thread waits too
    Sleep(300);  // time for both threads to reach their wait; without it the case only gets weaker
    Clock::time_point start = Clock::now();
    host.Stop();
    EXPECT_LT(ElapsedMs(start), 1500);
}
