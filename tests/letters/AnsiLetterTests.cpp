// The ANSI forms: their own argument checks, the first character of the
// text, and the reading converted back and cut to the caller's size; under
// the single-byte system code page 1252, and under 932 in the
// SystemCodePage932 cases.
#include <windows.h>

#include <gtest/gtest.h>

#include "Buffers.h"
#include "support/HostProcess.h"
#include "support/Library.h"

using namespace std::string_literals;

namespace {

constexpr size_t BufferBytes = 24;

// What the host was asked for: the character of its next letter or
// reading report.
struct FirstCharacterCase {
    const char *text;
    uint32_t character;
};

void ExpectFirstCharacters(Library &lib, HostProcess &host, std::initializer_list<FirstCharacterCase> cases) {
    for (const FirstCharacterCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(0, lib.LumeralSpeechAnsiLetter(c.text, 9));
        std::string seen = host.Next("letter");
        EXPECT_EQ(c.character, (uint32_t)JsonNumber(seen, "character"));
        EXPECT_EQ(9, JsonNumber(seen, "value"));
        std::string buffer = UntouchedBytes(BufferBytes);
        EXPECT_NE(0, lib.GetLumeralAnsiLetterReading(c.text, 9, &buffer[0], BufferBytes));
        EXPECT_EQ(c.character, (uint32_t)JsonNumber(host.Next("reading"), "character"));
    }
}

struct CutCase {
    const char *text;
    int size;
    std::string written;
};

void ExpectReadings(Library &lib, std::initializer_list<CutCase> cases) {
    for (const CutCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " with size " << c.size);
        std::string buffer = UntouchedBytes(BufferBytes);
        EXPECT_NE(0, lib.GetLumeralAnsiLetterReading(c.text, 0, &buffer[0], c.size));
        EXPECT_EQ(AfterCall(c.written, BufferBytes), buffer);
    }
    EXPECT_EQ(0, lib.GetLumeralLastError());
}

}  // namespace

TEST(AnsiLetters, ArgumentsRejectedBeforeTheHostIsLookedFor) {
    Library lib;
    std::string buffer = UntouchedBytes(BufferBytes);
    const struct {
        const char *call;
        int result;
    } calls[] = {
        {"speech of null", lib.LumeralSpeechAnsiLetter(nullptr, 0)},
        {"speech of \"\"", lib.LumeralSpeechAnsiLetter("", 0)},
        {"reading of null", lib.GetLumeralAnsiLetterReading(nullptr, 0, &buffer[0], BufferBytes)},
        {"reading of \"\"", lib.GetLumeralAnsiLetterReading("", 0, &buffer[0], BufferBytes)},
        {"reading into null", lib.GetLumeralAnsiLetterReading("A", 0, nullptr, BufferBytes)},
        {"reading with size 0", lib.GetLumeralAnsiLetterReading("A", 0, &buffer[0], 0)},
        {"reading with size -1", lib.GetLumeralAnsiLetterReading("A", 0, &buffer[0], -1)},
    };
    for (const auto &c : calls) {
        EXPECT_EQ(0, c.result) << c.call;
        // 1 would mean the host was looked for first.
        EXPECT_EQ(101, lib.GetLumeralLastError()) << c.call;
    }
    EXPECT_EQ(UntouchedBytes(BufferBytes), buffer);
}

TEST(AnsiLetters, FirstCharacterInASingleByteCodePage) {
    ASSERT_EQ(1252u, GetACP()) << "this case expects the default system code page";
    Library lib;
    HostProcess host;
    ExpectFirstCharacters(lib, host,
                          {{"XYZ", 'X'},
                           {"\xE9t\xE9", 0xE9},
                           {"\x80", 0x20AC},
                           // Not a lead byte here: the first byte alone.
                           {"\x82\xA0", 0x201A}});
}

TEST(AnsiLetters, ReadingCutToTheCallersSize) {
    Library lib;
    HostProcess host({"reading 65 ABCDEFGH", "reading 66 \\u00E9t\\u00E9", "reading 67 ABCDEFGH length=3"});
    ExpectReadings(lib, {{"A", 20, "ABCDEFGH\0"s},
                         {"A", 9, "ABCDEFGH\0"s},
                         {"A", 8, "ABCDEFG\0"s},
                         {"A", 5, "ABCD\0"s},
                         {"A", 1, "\0"s},
                         {"B", 20, "\xE9t\xE9\0"s},
                         {"C", 20, "ABC\0"s}});
}

TEST(SystemCodePage932, FirstCharacterOfOneOrTwoBytes) {
    if (GetACP() != 932) GTEST_SKIP() << "runs under LC_ALL=ja_JP.UTF-8 (letters_tests_cp932)";
    Library lib;
    HostProcess host;
    // 0x82 0xA0 is U+3042; 0xB1, a half-width katakana, is one byte and a
    // unit above 0x7FFF.
    ExpectFirstCharacters(
        lib, host, {{"\x82\xA0\x41", 0x3042}, {"A\x82\xA0", 'A'}, {"\x82\xA0", 0x3042}, {"\xB1", 0xFF71},
                    {"\x41\x82", 'A'}});
    // A lead byte with nothing behind it is a character of its own: the
    // library sends whatever the code page makes of that one byte.
    wchar_t alone[2] = {};
    ASSERT_NE(0, MultiByteToWideChar(932, 0, "\x82", -1, alone, 2));
    ExpectFirstCharacters(lib, host, {{"\x82", (uint32_t)alone[0]}});
}

// The first unit of `bytes` converted with `codePage`.
uint32_t FirstUnit(UINT codePage, const char *bytes) {
    wchar_t wide[4] = {};
    EXPECT_NE(0, MultiByteToWideChar(codePage, 0, bytes, -1, wide, 4)) << bytes;
    return (uint32_t)wide[0];
}

// Both ends of each lead-byte range of 932 (0x81-0x9F, 0xE0-0xFC) lead a
// two-byte character. A byte is sent alone when it leads none; that shows
// only where the converting code page reads it otherwise, so the bytes just
// outside the ranges are spoken with a thread whose code page (936) takes
// them as lead bytes: 0xA0 and 0xFD after the ends, 0xDF before the second
// range's start. 0x80, before the first range's start, cannot be shown this
// way: 936 takes it as a character of one byte too, so the pair and the
// byte alone give the same first unit.
TEST(SystemCodePage932, LeadByteRangesIncludeBothEnds) {
    if (GetACP() != 932) GTEST_SKIP() << "runs under LC_ALL=ja_JP.UTF-8 (letters_tests_cp932)";
    Library lib;
    HostProcess host;
    for (const char *pair : {"\x81\x40", "\x9F\x40", "\xE0\x40", "\xFC\x40"}) {
        const char alone[2] = {pair[0], 0};
        ASSERT_NE(FirstUnit(932, alone), FirstUnit(932, pair)) << "a case that cannot tell";
        ExpectFirstCharacters(lib, host, {{pair, FirstUnit(932, pair)}});
    }
    LCID before = GetThreadLocale();
    ASSERT_TRUE(SetThreadLocale(0x804));
    for (const char *pair : {"\xA0\xA1", "\xDF\xA1", "\xFD\xA1"}) {
        const char alone[2] = {pair[0], 0};
        ASSERT_NE(FirstUnit(936, alone), FirstUnit(936, pair)) << "a case that cannot tell";
        ExpectFirstCharacters(lib, host, {{pair, FirstUnit(936, alone)}});
    }
    SetThreadLocale(before);
}

// The lead bytes are the system's (932), the conversion the thread's (1252):
// 0x82 0xA0 is taken as one character but becomes U+201A U+00A0, of which
// only the first unit is sent.
TEST(SystemCodePage932, ThreadLocaleWithAnotherCodePage) {
    if (GetACP() != 932) GTEST_SKIP() << "runs under LC_ALL=ja_JP.UTF-8 (letters_tests_cp932)";
    LCID before = GetThreadLocale();
    ASSERT_TRUE(SetThreadLocale(0x409));
    {
        Library lib;
        HostProcess host;
        ExpectFirstCharacters(lib, host, {{"\x82\xA0", 0x201A}, {"\x82\xA0Z", 0x201A}});
    }
    SetThreadLocale(before);
}

TEST(SystemCodePage932, ReadingCutInsideADoubleByteCharacter) {
    if (GetACP() != 932) GTEST_SKIP() << "runs under LC_ALL=ja_JP.UTF-8 (letters_tests_cp932)";
    Library lib;
    HostProcess host({"reading 0x3042 \\u3042\\u3044\\u3046"});
    ExpectReadings(lib, {{"\x82\xA0", 20, "\x82\xA0\x82\xA2\x82\xA4\0"s},
                         {"\x82\xA0", 7, "\x82\xA0\x82\xA2\x82\xA4\0"s},
                         {"\x82\xA0", 4, "\x82\xA0\x82\0"s},
                         {"\x82\xA0", 1, "\0"s}});
}
