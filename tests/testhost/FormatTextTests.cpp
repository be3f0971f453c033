// The formatter of the programs' and the helper's messages: each conversion
// the messages use, the zero-padded width, a conversion it does not know,
// and a text cut to the room it is given.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdarg>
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
        {"7f ff ffffffff", format("%x %02x %x", 0x7Fu, 255u, 0xFFFFFFFFu)},
        {"\\u0001 \\u001f", format("\\u%04x \\u%04x", 1u, 0x1Fu)},
        {"0xdeadbeef, 0xDEADBEEF", format("0x%lx, 0x%lX", 0xDEADBEEFul, 0xDEADBEEFul)},
        {"-2147483648 2147483647", format("%ld %ld", -2147483647l - 1, 2147483647l)},
        {"-007", format("%04d", -7)},
        {"100% sure, 2 of 3", format("100%% sure, %u of %u", 2u, 3u)},
        {"a line: \"x\"", format("%s: %s", "a line", "\"x\"")},
    };
    for (const Case &c : cases) EXPECT_EQ(c.expected, c.got);
}

// Formats that the compiler's check would refuse or that printf takes but
// the formatter does not, passed where no check sees them.
std::string Unchecked(const char *format, ...) {
    char out[64];
    va_list args;
    va_start(args, format);
    FormatTextList(out, sizeof out, format, args);
    va_end(args);
    return out;
}

// Its argument's type unknown, a conversion and all after it stay as written
// and no later argument is read in its place.
TEST(FormatText, WritesTheRestAsItStandsFromAConversionItDoesNotKnow) {
    const char *first = "first", *second = "second";
    const struct Case {
        std::string expected;
        std::string got;
    } cases[] = {
        {"%q then %s", Unchecked("%q then %s", first, second)},
        {"first, %p, %s", Unchecked("%s, %p, %s", first, second, first)},
        {"%ls and %s", Unchecked("%ls and %s", L"wide", second)},
        {"[%-6s] %s", Unchecked("[%-6s] %s", first, second)},
        {"[%6s]", Unchecked("[%6s]", first)},
        {"[%.2s]", Unchecked("[%.2s]", first)},
        {"1 and %5u", Unchecked("%u and %5u", 1u, 2u)},
        {"%lld %s", Unchecked("%lld %s", 1ll, first)},
        {"%zu %s", Unchecked("%zu %s", (size_t)1, first)},
        {"50%5% %s", Unchecked("50%5% %s", first)},
        {"ends with %", Unchecked("ends with %")},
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
