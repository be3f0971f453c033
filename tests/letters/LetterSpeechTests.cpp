// Letter speech: the request as it lands in the block and reaches the host.
#include <gtest/gtest.h>

#include <cstring>

#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"
#include "support/Timing.h"

using namespace channel;

namespace {

constexpr unsigned char AreaPattern = 0x5A;

// Fields that a letter request writes, and some that it must leave alone,
// set to values that no letter request writes.
void FillWithLeftovers(RequestBlockHeader *h) {
    h->Status = 0x8000;
    h->ResultLength = h->AuxWord1 = h->AuxWord2 = 0x5A5A5A5A;
    h->Param1 = 0x11111111;
    h->SpeechParam1 = 0x22222222;
    h->CommandRecord[0] = 0x33333333;
    std::memset((unsigned char *)h + FormattedDataOffset, AreaPattern, FormattedDataSize);
}

bool AreaKeepsPattern(const RequestBlockHeader *h) {
    const unsigned char *area = (const unsigned char *)h + FormattedDataOffset;
    for (uint32_t i = 0; i < FormattedDataSize; ++i)
        if (area[i] != AreaPattern) return false;
    return true;
}

}  // namespace

TEST(LetterSpeech, RequestAsTheHostReceivesIt) {
    const struct {
        int character, value;
    } cases[] = {{0x41, 7}, {0x3042, 0}, {0x1F600, -1}, {(int)0xDEADBEEF, 0x7FFFFFFF}};
    Library lib;
    HostProcess host;
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    RequestBlockHeader *h = block.header();
    // Long enough that a call waiting for a reply would show.
    lib.SetLMDllAttributeInt(1000, 3000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.character);
        FillWithLeftovers(h);
        SetNamedEvent(SpeechPostedEventName, false);
        SetNamedEvent(ReplyEventName, true);
        Clock::time_point start = Clock::now();
        EXPECT_NE(0, lib.LumeralSpeechUnicodeLetter(c.character, c.value));
        EXPECT_LT(ElapsedMs(start), 1000);
        EXPECT_EQ(1, EventState(SpeechPostedEventName));
        EXPECT_EQ(0, EventState(ReplyEventName)) << "an earlier reply could count for this request";

        std::string seen = host.Next("letter");
        EXPECT_EQ(1, JsonNumber(seen, "current")) << "the message's lParam is not the RequestId";
        EXPECT_EQ((uint32_t)c.character, (uint32_t)JsonNumber(seen, "character"));
        EXPECT_EQ((uint32_t)c.value, (uint32_t)JsonNumber(seen, "value"));

        EXPECT_EQ(7510, h->Command);
        EXPECT_EQ(0, h->Status);
        EXPECT_EQ(0u, h->ResultLength);
        EXPECT_EQ(0u, h->AuxWord1);
        EXPECT_EQ(0u, h->AuxWord2);
        EXPECT_EQ((uint32_t)c.character, h->Character);
        EXPECT_EQ((uint32_t)c.value, h->Flags);
        EXPECT_LT(GetTickCount() - h->RequestId, 5000u) << "RequestId is not the tick count";
        EXPECT_EQ(0x11111111u, h->Param1);
        EXPECT_EQ(0x22222222u, h->SpeechParam1);
        EXPECT_EQ(0x33333333u, h->CommandRecord[0]);
        EXPECT_TRUE(AreaKeepsPattern(h)) << "a letter request touched the data area";
    }
    EXPECT_EQ(0, lib.GetLumeralLastError());
    EXPECT_TRUE(MutexIsFree(TransactionMutexName));
    EXPECT_TRUE(MutexIsFree(BlockMutexName));
}
