// The host splits its command line itself (it does without shell32): each
// line must give the words that CommandLineToArgvW gives, as UTF-8.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

std::vector<std::string> SystemWords(const wchar_t *line) {
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(line, &count);
    std::vector<std::string> words;
    for (int i = 0; wide && i < count; ++i) {
        int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string word(bytes > 0 ? bytes - 1 : 0, '\0');
        if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &word[0], bytes, nullptr, nullptr);
        words.push_back(word);
    }
    LocalFree(wide);
    return words;
}

std::vector<std::string> HostWords(const wchar_t *line) {
    List<Text> split = SplitCommandLine(line);
    std::vector<std::string> words;
    for (const Text &word : split) words.push_back(TextOf(word));
    ReleaseWords(split);
    return words;
}

TEST(HostCommandLine, SplitsAsTheSystemDoes) {
    const wchar_t *lines[] = {
        L"lmrhost.exe -e quit",
        L"\"C:\\Program Files\\lmrhost.exe\" --json",
        L"C:\\tools\\lmrhost.exe a\\\\b \"c d\" e",
        L"prog \"a\\\"b\"",
        L"prog a\\\\\\\"b",
        L"prog \"a\\\\\\\\\" b",
        L"prog \"\" x",
        L"prog \"a\"\"b\" c",
        L"prog \"\"\"\" \"\"\"a",
        L"prog  \t spaced\targs  ",
        L"prog a\"b c\"d",
        L"prog \"unterminated arg",
        L"prog trailing\\",
        L"lmrhost --script C:\\scripts\\ --json",
        L"prog a\\\\ b\\\\\\\t c",
        L"prog \"a\\ b\\\\\" c\\ ",
        L"prog \\ \\\\ \\",
        L"prog \xE9\x20AC \"-e speak \xE9\"",
        L"\"prog name\" x",
    };
    for (size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_EQ(HostWords(lines[i]), SystemWords(lines[i]));
    }
}

}  // namespace
