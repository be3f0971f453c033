// Letter reading: the request, the reply copied within its limits, and the
// replies that fail or come too late.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "Buffers.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"
#include "support/Timing.h"

using namespace channel;
using namespace std::string_literals;

namespace {

constexpr size_t BufferUnits = 16;
// Short, so that the unanswered cases do not wait long.
constexpr int ShortReplyTimeout = 300;

const wchar_t *AreaUnits(RequestBlockHeader *h) {
    return (const wchar_t *)((const unsigned char *)h + FormattedDataOffset);
}

}  // namespace

TEST(LetterReading, RequestAsTheHostReceivesIt) {
    Library lib;
    HostProcess host({"reading 65 AB"});
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    RequestBlockHeader *h = block.header();
    h->AuxWord1 = h->AuxWord2 = 0x5A5A5A5A;
    h->Param1 = 0x11111111;
    h->SpeechParam2 = 0x22222222;
    std::memset((unsigned char *)h + FormattedDataOffset, 0x5A, FormattedDataSize);
    SetNamedEvent(SpeechPostedEventName, true);
    SetNamedEvent(ReplyEventName, true);

    std::wstring buffer = UntouchedUnits(BufferUnits);
    EXPECT_NE(0, lib.GetLumeralUnicodeLetterReading(65, -2, &buffer[0], BufferUnits));
    EXPECT_EQ(AfterCall(L"AB\0"s, BufferUnits), buffer);
    EXPECT_EQ(0, lib.GetLumeralLastError());

    std::string seen = host.Next("reading");
    EXPECT_EQ(1, JsonNumber(seen, "current")) << "the message's lParam is not the RequestId";
    EXPECT_EQ(65, JsonNumber(seen, "character"));
    EXPECT_EQ(0xFFFFFFFEu, (uint32_t)JsonNumber(seen, "value"));
    EXPECT_EQ(7511, h->Command);
    EXPECT_EQ(0u, h->AuxWord1);
    EXPECT_EQ(0u, h->AuxWord2);
    EXPECT_EQ(0xFFFFFFFEu, h->Flags);
    EXPECT_LT(GetTickCount() - h->RequestId, 5000u) << "RequestId is not the tick count";
    EXPECT_EQ(0x11111111u, h->Param1);
    EXPECT_EQ(0x22222222u, h->SpeechParam2);
    // Cleared for the request: only the host's reply is in it.
    EXPECT_EQ(L"AB"s, std::wstring(AreaUnits(h), 2));
    const unsigned char *rest = (const unsigned char *)(AreaUnits(h) + 2);
    for (uint32_t i = 0; i < FormattedDataSize - 4; ++i) ASSERT_EQ(0, rest[i]) << "byte " << i;
    EXPECT_EQ(1, EventState(SpeechPostedEventName)) << "a reading touched the letter speech event";
}

TEST(LetterReading, ArgumentsRejectedBeforeTheHostIsLookedFor) {
    Library lib;
    std::wstring buffer = UntouchedUnits(4);
    // A count below 1 leaves no room even for the terminator.
    for (int count : {0, -1, INT_MIN}) {
        EXPECT_EQ(0, lib.GetLumeralUnicodeLetterReading(65, 0, &buffer[0], count)) << count;
        EXPECT_EQ(101, lib.GetLumeralLastError()) << count;
    }
    EXPECT_EQ(0, lib.GetLumeralUnicodeLetterReading(65, 0, nullptr, 4));
    EXPECT_EQ(101, lib.GetLumeralLastError());
    EXPECT_EQ(UntouchedUnits(4), buffer);
}

TEST(LetterReading, ReplyCopiedWithinItsLimits) {
    const struct {
        int character, count;
        std::wstring written;
    } cases[] = {
        // ResultLength 5 and a longer text: count - 1 and ResultLength bound the copy.
        {65, 10, L"ABCDE\0"s},
        {65, 6, L"ABCDE\0"s},
        {65, 4, L"ABC\0"s},
        {65, 1, L"\0"s},
        // A zero unit before ResultLength: zeros up to the limit.
        {66, 10, L"AB\0\0\0\0"s},
        // ResultLength beyond the text: the cleared area ends it.
        {67, 16, L"XY\0\0\0\0\0\0\0\0"s},
        // The cut is made at a unit count, even inside a surrogate pair.
        {68, 2, L"\xD83D\0"s},
        {68, 16, L"\xD83D\xDE00\0"s},
    };
    Library lib;
    HostProcess host({"reading 65 ABCDEFGH length=5", "reading 66 AB\\u0000CD length=5",
                      "reading 67 XY length=9", "reading 68 \\uD83D\\uDE00"});
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.character << " with count " << c.count);
        std::wstring buffer = UntouchedUnits(BufferUnits);
        EXPECT_NE(0, lib.GetLumeralUnicodeLetterReading(c.character, 0, &buffer[0], c.count));
        EXPECT_EQ(AfterCall(c.written, BufferUnits), buffer);
    }
    EXPECT_EQ(0, lib.GetLumeralLastError());
}

TEST(LetterReading, HostThatNeverAnswers) {
    Library lib;
    HostProcess host({"reading-mode never"});
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    lib.SetLMDllAttributeInt(1000, ShortReplyTimeout);
    // Left from an earlier reply; it must not count for this request.
    SetNamedEvent(ReplyEventName, true);
    std::wstring buffer = UntouchedUnits(BufferUnits);
    Clock::time_point start = Clock::now();
    EXPECT_EQ(0, lib.GetLumeralUnicodeLetterReading(65, 0, &buffer[0], BufferUnits));
    long long waited = ElapsedMs(start);
    EXPECT_GE(waited, ShortReplyTimeout - 20);
    EXPECT_LT(waited, 3000);
    // The pending bit placed with the request is what fails it.
    EXPECT_EQ(11, lib.GetLumeralLastError());
    EXPECT_EQ(UntouchedUnits(BufferUnits), buffer);
    EXPECT_EQ(7511, block.header()->Command);
    EXPECT_EQ(0x8000, block.header()->Status);
    EXPECT_TRUE(MutexIsFree(TransactionMutexName));
    EXPECT_TRUE(MutexIsFree(BlockMutexName));
}

TEST(LetterReading, ReplyWithThePendingBitSet) {
    Library lib;
    HostProcess host({"reading 65 ABC", "reading-mode fail"});
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    std::wstring buffer = UntouchedUnits(BufferUnits);
    EXPECT_EQ(0, lib.GetLumeralUnicodeLetterReading(65, 0, &buffer[0], BufferUnits));
    EXPECT_EQ(11, lib.GetLumeralLastError());
    EXPECT_EQ(UntouchedUnits(BufferUnits), buffer);
    // The host did write a reading; a failed reply's text is not taken.
    EXPECT_EQ(L"ABC"s, std::wstring(AreaUnits(block.header()), 3));
    EXPECT_EQ(3u, block.header()->ResultLength);
}

TEST(LetterReading, ReplyInTheBlockButSignalledLate) {
    Library lib;
    HostProcess host({"reading 65 ABCDEFGH length=5", "reading-mode late=1500"});
    lib.SetLMDllAttributeInt(1000, ShortReplyTimeout);
    std::wstring buffer = UntouchedUnits(BufferUnits);
    EXPECT_EQ(0, lib.GetLumeralUnicodeLetterReading(65, 0, &buffer[0], BufferUnits));
    EXPECT_EQ(10, lib.GetLumeralLastError());
    EXPECT_EQ(AfterCall(L"ABCDE\0"s, BufferUnits), buffer);

    // The ANSI form passes the failure on and leaves its caller's buffer alone.
    std::string ansi = UntouchedBytes(BufferUnits);
    EXPECT_EQ(0, lib.GetLumeralAnsiLetterReading("A", 0, &ansi[0], BufferUnits));
    EXPECT_EQ(10, lib.GetLumeralLastError());
    EXPECT_EQ(UntouchedBytes(BufferUnits), ansi);
}

TEST(LetterReading, SlowReplyWithinTheTimeout) {
    Library lib;
    HostProcess host({"reading 65 ABC", "reading-mode delay=400"});
    std::wstring buffer = UntouchedUnits(BufferUnits);
    Clock::time_point start = Clock::now();
    EXPECT_NE(0, lib.GetLumeralUnicodeLetterReading(65, 0, &buffer[0], BufferUnits));
    EXPECT_GE(ElapsedMs(start), 380);
    EXPECT_EQ(AfterCall(L"ABC\0"s, BufferUnits), buffer);
    EXPECT_EQ(0, lib.GetLumeralLastError());
}
