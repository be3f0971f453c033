// The stand-in host as a client developer meets it: start-up errors that name
// the line, script lines taken whole or not at all, the JSON report and a
// clean end on WM_CLOSE.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"

using namespace channel;

namespace {

std::string TempFile(const char *name, const std::string &content) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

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

TEST(StandInHost, JsonReportShowsEveryFieldOfASpeechRequest) {
    HostProcess host;
    Library lib;
    {
        // Left over from some earlier request: the report must show what
        // this one wrote.
        RequestBlockView block;
        ASSERT_TRUE(block.ok());
        block.header()->Status = 0x1234;
        block.header()->ResultLength = 5;
        block.header()->AuxWord1 = 6;
        block.header()->AuxWord2 = 7;
        block.header()->Character = 8;
    }
    SpeechRequest request = {};
    request.Version = 1;
    request.SpeechParam1 = 11;
    request.SpeechParam2 = 22;
    request.SpeechParam3 = 33;
    request.Flags = 0x40;
    request.Text = L"abc";
    request.Length = 3;
    ASSERT_EQ(1, lib.LumeralSpeech(&request));

    std::string speech = host.Next("speech");
    ASSERT_FALSE(speech.empty());
    EXPECT_EQ(JsonNumber(speech, "requestId"), JsonNumber(speech, "lparam"));
    const struct {
        const char *key;
        long long value;
    } fields[] = {{"current", 1},      {"command", 7500},  {"status", 0},    {"resultLength", 0},
                  {"auxWord1", 0},     {"auxWord2", 0},    {"character", 0}, {"flags", 0x40},
                  {"param1", 11},      {"param2", 22},     {"param3", 33},   {"length", 3}};
    for (const auto &field : fields) EXPECT_EQ(field.value, JsonNumber(speech, field.key)) << field.key;
    EXPECT_TRUE(Contains(speech, "\"text\":\"abc\"")) << speech;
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
