// The helper's own formatter of its messages: each conversion the messages
// use, the zero-padded width, and a text cut to the room it is given.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

extern "C" {
#include "TestHostInternal.h"
}

namespace {

TEST(FormatText, WritesEachConversionTheMessagesUse) {
    char out[128];
    struct Case {
        std::string expected;
        std::string got;
    };
    auto format = [&](auto... args) {
        FormatText(out, sizeof out, args...);
        return std::string(out);
    };
    const Case cases[] = {
        {"no host program at 'C:\\x.exe'", format("no host program at '%s'", "C:\\x.exe")},
        {"(exit code 77)", format("(exit code %d)", 77)},
        {"(exit code -1073741819)", format("(exit code %d)", -1073741819)},
        {"-2147483648", format("%d", (int)0x80000000u)},
        {"0", format("%d", 0)},
        {"within 4294967295 ms", format("within %u ms", 4294967295u)},
        {"error 1450", format("error %lu", 1450ul)},
        {"0xC0000005", format("0x%08X", 0xC0000005u)},
        {"0x000000FF", format("0x%08X", 255u)},
        {"0x00000000", format("0x%08X", 0u)},
        {"0x1234ABCD", format("0x%X", 0x1234ABCDu)},
        {"-007", format("%04d", -7)},
        {"100% sure, 2 of 3", format("100%% sure, %u of %u", 2u, 3u)},
        {"a line: \"x\"", format("%s: %s", "a line", "\"x\"")},
        {"kept %q as written", format("kept %q as written")},
        {"ends with %", format("ends with %")},
    };
    for (const Case &c : cases) EXPECT_EQ(c.expected, c.got);
}

TEST(FormatText, CutsTheTextToItsRoomAndAlwaysEndsIt) {
    char out[8];
    std::memset(out, 'x', sizeof out);
    FormatText(out, 6, "%s and %u", "abc", 12345u);
    EXPECT_STREQ("abc a", out);
    EXPECT_EQ('x', out[6]) << "wrote past its room";
    FormatText(out, 1, "%s", "abc");
    EXPECT_STREQ("", out);
    FormatText(out, 4, "%08X", 0xABCDu);
    EXPECT_STREQ("000", out);
    out[0] = 'x';
    FormatText(out, 0, "%s", "abc");
    EXPECT_EQ('x', out[0]) << "wrote into no room";
}

} // namespace
