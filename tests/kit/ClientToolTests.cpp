// lmrclient as a script or a person uses it: help for every subcommand, exit
// codes that tell failures apart, and Unicode text from the command line and
// from standard input.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "support/HostProcess.h"

namespace {

ToolRun Client(const std::string &arguments, const std::string &input = "") {
    return RunTool(ToolCommand("lmrclient.exe", arguments), input);
}

// The first word of each line of the "Subcommands:" list of --help.
std::vector<std::string> SubcommandNames() {
    std::istringstream help(Client("--help").out);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(help, line) && line.compare(0, 12, "Subcommands:") != 0) {
    }
    while (std::getline(help, line) && line.size() > 2 && line[0] == ' ') {
        if (line[2] != ' ') names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

struct ExitCase {
    const char *arguments;
    int exitCode;
    const char *message;  // in stderr for usage errors, else in stdout
};

void ExpectExit(const ExitCase &c) {
    SCOPED_TRACE(c.arguments);
    ToolRun run = Client(c.arguments);
    EXPECT_EQ(c.exitCode, run.exitCode);
    EXPECT_TRUE(Contains(c.exitCode == 64 ? run.err : run.out, c.message)) << run.out << run.err;
}

std::string Utf16LittleEndian(const std::string &utf8) {
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), nullptr, 0);
    std::wstring wide(units, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), (int)utf8.size(), &wide[0], units);
    return std::string((const char *)wide.data(), wide.size() * sizeof(wchar_t));
}

}  // namespace

TEST(CommandLineClient, HelpForEverySubcommand) {
    std::vector<std::string> names = SubcommandNames();
    ASSERT_FALSE(names.empty()) << "no subcommands listed by --help";
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        ToolRun help = Client("help " + name);
        EXPECT_EQ(0, help.exitCode);
        EXPECT_EQ(0u, help.out.find("usage: lmrclient.exe ")) << help.out;
        EXPECT_TRUE(Contains(help.out, " " + name)) << help.out;
        if (name == "help") continue;
        ToolRun option = Client(name + " --help");
        EXPECT_EQ(0, option.exitCode);
        EXPECT_EQ(help.out, option.out);
    }
}

TEST(CommandLineClient, ExitCodesTellFailuresApart) {
    ExpectExit({"attribute 7", 1, "last error: 1 (ErrHostNotFound"});
    // A request never placed sets no completion event: nothing to wait for
    // (a wait for it would outlast the run's bound and fail with -1).
    ExpectExit({"say --notify hello", 1, "notified: no"});

    HostProcess host({"reply attribute 7 words=42", "reply attribute 8 status=0xC000", "reply attribute 9 silent"});
    const ExitCase cases[] = {
        {"attribute 7", 0, "result: 42"},
        {"attribute 8", 6, "last error: 6 (ErrReplyErrorMarked"},
        {"--reply-timeout 200 attribute 9", 4, "last error: 4 (ErrNoReply"},
        {"lib-set 2 5", 101, "last error: 101 (ErrInvalidArgument"},
        {"attribute seven", 64, "not a 32-bit number: 'seven'"},
        {"set-status 4 7", 64, "wrong number of arguments"},
        {"frobnicate", 64, "unknown subcommand 'frobnicate'"},
        {"help frobnicate", 64, "no subcommand 'frobnicate'"},
    };
    for (const ExitCase &c : cases) ExpectExit(c);
}

// CHAR of letter and reading: a number, or the one character itself.
TEST(CommandLineClient, LetterIsANumberOrTheCharacterItself) {
    const struct {
        const char *arguments;
        const char *event;
        int character;
    } cases[] = {
        {"reading A", "reading", 65},
        {"reading 65", "reading", 65},
        {"reading 0x42", "reading", 66},
        {"reading \xC3\xA9", "reading", 0xE9},
        {"letter Z 3", "letter", 90},
        {"letter 7", "letter", 7},
    };
    HostProcess host;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolRun run = Client(c.arguments);
        EXPECT_EQ(0, run.exitCode) << run.out << run.err;
        std::string report = host.Next(c.event);
        EXPECT_TRUE(Contains(report, "\"character\":" + std::to_string(c.character) + ",")) << report;
    }
    ExpectExit({"reading AB", 64, "CHAR is neither a number nor one UTF-16 unit: 'AB'"});
    ExpectExit({"letter \xF0\x9D\x84\x9E", 64, "CHAR is neither a number nor one UTF-16 unit"});
}

TEST(CommandLineClient, UnicodeTextReachesTheHostWhole) {
    // U+011A is the bytes 1A 01 in UTF-16: a text-mode read would stop there.
    const std::string text = u8"Grüße – 日本語 Ě 𝄞";
    const struct {
        const char *what;
        std::string arguments;
        std::string input;
    } cases[] = {
        {"command line", "say \"" + text + "\"", ""},
        {"stdin, UTF-8", "say -", text + "\r\n"},
        {"stdin, UTF-8 with its mark", "say -", "\xEF\xBB\xBF" + text + "\n"},
        {"stdin, UTF-16LE with its mark", "say -", Utf16LittleEndian("\xEF\xBB\xBF" + text + "\r\n")},
    };
    HostProcess host;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun run = Client(c.arguments, c.input);
        EXPECT_EQ(0, run.exitCode) << run.out << run.err;
        std::string speech = host.Next("speech");
        EXPECT_TRUE(Contains(speech, "\"text\":\"" + text + "\"")) << speech;
    }
}
