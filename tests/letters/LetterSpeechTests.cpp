// Letter speech: the request as it lands in the block and reaches the host.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "support/FrozenTick.h"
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

// Letters and readings made within one tick: each carries its own id, so
// that the host never takes one request for another's message, and each
// letter is read before the next request overwrites it.
TEST(LetterSpeech, BurstWithinOneTick) {
    constexpr int Burst = 16, ReadingEvery = 4;
    Library lib;
    HostProcess host;
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    FrozenTick tick(lib.module, GetTickCount());
    ASSERT_TRUE(tick.installed());
    std::set<long long> ids;
    for (int i = 0; i < Burst; ++i) {
        EXPECT_NE(0, lib.LumeralSpeechUnicodeLetter('A' + i, i));
        if (i % ReadingEvery != ReadingEvery - 1) continue;
        wchar_t reading[8];
        EXPECT_NE(0, lib.GetLumeralUnicodeLetterReading('a' + i, 0, reading, 8));
        // Answered, so the host took it as the block's request.
        EXPECT_EQ(std::wstring(1, (wchar_t)('a' + i)), reading);
        ids.insert(block.header()->RequestId);
    }
    std::map<long long, int> taken;  // times each character was taken as current
    for (int i = 0; i < Burst; ++i) {
        std::string seen = host.Next("letter");
        ASSERT_FALSE(seen.empty()) << "the host saw " << i << " of " << Burst << " letters";
        ids.insert(JsonNumber(seen, "lparam"));
        if (JsonNumber(seen, "current") == 1) ++taken[JsonNumber(seen, "character")];
    }
    EXPECT_EQ((size_t)(Burst + Burst / ReadingEvery), ids.size()) << "requests of one tick shared an id";
    EXPECT_EQ((size_t)Burst, taken.size()) << "letters overwritten before the host read them";
    for (const auto &t : taken) EXPECT_EQ(1, t.second) << "character " << t.first << " taken more than once";
}

// The id is the tick count unless the block's id is that tick or at most
// 0x10000 ahead of it: then one more than the block's. Both compared modulo
// 2^32, across the tick's wrap-around.
TEST(LetterSpeech, RequestIdFromTheTickAndTheBlocksId) {
    const struct {
        const char *name;
        DWORD tick, blockId, expected;
    } cases[] = {
        {"block's id behind the tick", 5000, 4999, 5000},
        {"block's id far behind", 5000, 5000 + 0x80000000u, 5000},
        {"block's id the tick", 5000, 5000, 5001},
        {"a burst ahead of the tick", 5000, 5400, 5401},
        {"ahead by the whole lead", 5000, 5000 + 0x10000, 5001 + 0x10000},
        {"ahead by more than the lead", 5000, 5001 + 0x10000, 5000},
        {"the tick's last value", 0xFFFFFFFF, 0xFFFFFFFF, 0},
        {"ahead across the wrap-around", 0xFFFFFFF0, 5, 6},
        {"behind across the wrap-around", 3, 0xFFFFFFF0, 3},
    };
    Library lib;
    HostProcess host;
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    FrozenTick tick(lib.module, 0);
    ASSERT_TRUE(tick.installed());
    int value = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        block.header()->RequestId = c.blockId;
        FrozenTick::Set(c.tick);
        // A value of its own: with the tick held, a request can get the id of
        // the one before, which the host would take for a second message of
        // that request were the two alike.
        EXPECT_NE(0, lib.LumeralSpeechUnicodeLetter('x', ++value));
        EXPECT_EQ(c.expected, block.header()->RequestId);
        std::string seen = host.Next("letter");
        EXPECT_EQ(c.expected, (DWORD)JsonNumber(seen, "lparam"));
        EXPECT_EQ(1, JsonNumber(seen, "current"));
    }
}
