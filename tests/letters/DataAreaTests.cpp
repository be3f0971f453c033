// The data area as the block's header describes it: where a reading request
// clears and reads, and a header that describes no area inside the block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Buffers.h"
#include "channel/DataArea.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"

using namespace channel;
using namespace std::string_literals;

namespace {

struct HeaderCase {
    int16_t dataOffset;
    uint32_t dataSize;
    bool valid;
};

// Ones that describe an area inside the block, and ones that do not.
const HeaderCase HeaderCases[] = {
    {88, 16384, true}, {88, 2, true},           {16470, 2, true},         {201, 20, true},
    {88, 0, false},    {88, 1, false},          {88, 16385, false},       {16471, 2, false},
    {16472, 0, false}, {32767, 2, false},       {87, 100, false},         {0, 100, false},
    {-88, 100, false}, {88, 0xFFFFFFFF, false}, {200, 0xFFFFFF40, false},
};

constexpr size_t BufferUnits = 32;

}  // namespace

TEST(DataArea, LocatedFromTheHeader) {
    for (const HeaderCase &c : HeaderCases) {
        SCOPED_TRACE(testing::Message() << "DataOffset " << c.dataOffset << ", DataSize " << c.dataSize);
        std::vector<unsigned char> block(RequestBlockSize, 0);
        RequestBlockHeader *header = (RequestBlockHeader *)block.data();
        header->DataOffset = c.dataOffset;
        header->DataSize = c.dataSize;
        unsigned char *area = nullptr;
        uint32_t bytes = 0;
        ASSERT_EQ(c.valid, LocateDataArea(header, &area, &bytes));
        if (c.valid) {
            EXPECT_EQ(block.data() + c.dataOffset, area);
            EXPECT_EQ(c.dataSize, bytes);
        }
    }
}

TEST(DataArea, ReadingUsesTheAreaTheHeaderDescribes) {
    Library lib;
    HostProcess host({"reading 65 ABCDEFGHIJKLMNOP"});
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    // An odd place and room for 10 units; the rest of the block holds a
    // pattern that neither side may touch.
    unsigned char *bytes = block.bytes();
    std::memset(bytes + sizeof(RequestBlockHeader), 0x5A, RequestBlockSize - sizeof(RequestBlockHeader));
    block.header()->DataOffset = 201;
    block.header()->DataSize = 20;
    std::vector<unsigned char> before(bytes, bytes + RequestBlockSize);

    std::wstring buffer = UntouchedUnits(BufferUnits);
    EXPECT_NE(0, lib.GetLumeralUnicodeLetterReading(65, 0, &buffer[0], BufferUnits));
    // ResultLength is 16, but the area holds 10 units.
    EXPECT_EQ(AfterCall(L"ABCDEFGHIJ\0"s, BufferUnits), buffer);
    for (uint32_t i = sizeof(RequestBlockHeader); i < RequestBlockSize; ++i) {
        if (i >= 201 && i < 221) continue;
        ASSERT_EQ(before[i], bytes[i]) << "byte " << i << " is outside the data area";
    }
}

TEST(DataArea, DamagedHeaderIsNotInitialised) {
    Library lib;
    HostProcess host;
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    RequestBlockHeader *header = block.header();
    for (const HeaderCase &c : HeaderCases) {
        if (c.valid) continue;
        SCOPED_TRACE(testing::Message() << "DataOffset " << c.dataOffset << ", DataSize " << c.dataSize);
        std::memset(block.bytes(), 0x5A, RequestBlockSize);
        header->DataOffset = c.dataOffset;
        header->DataSize = c.dataSize;
        std::vector<unsigned char> before(block.bytes(), block.bytes() + RequestBlockSize);

        std::wstring wide = UntouchedUnits(BufferUnits);
        EXPECT_EQ(0, lib.GetLumeralUnicodeLetterReading(65, 0, &wide[0], BufferUnits));
        EXPECT_EQ(2, lib.GetLumeralLastError());
        std::string ansi = UntouchedBytes(BufferUnits);
        EXPECT_EQ(0, lib.GetLumeralAnsiLetterReading("A", 0, &ansi[0], BufferUnits));
        EXPECT_EQ(2, lib.GetLumeralLastError());

        EXPECT_EQ(UntouchedUnits(BufferUnits), wide);
        EXPECT_EQ(UntouchedBytes(BufferUnits), ansi);
        EXPECT_EQ(0, std::memcmp(before.data(), block.bytes(), RequestBlockSize)) << "the block was written";
    }
    EXPECT_EQ("", host.Next("reading", 200)) << "the host was asked for a reading";
    EXPECT_TRUE(MutexIsFree(TransactionMutexName));
    EXPECT_TRUE(MutexIsFree(BlockMutexName));
    // Letter speech uses no data area, so such a block does not stop it.
    EXPECT_NE(0, lib.LumeralSpeechUnicodeLetter(0x41, 0));
}
