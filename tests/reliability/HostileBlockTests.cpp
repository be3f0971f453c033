// Shared memory that a peer left hostile: request block headers that place
// the data area anywhere, and key tables that are short or point outside.
// Every request that uses the area, and every kind of lookup, must stay
// inside what is mapped and give its failure or its sound result.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "keys/ShortcutLookup.h"
#include "reliability/Requests.h"
#include "support/HostProcess.h"
#include "support/Library.h"
#include "support/SharedObjects.h"

using namespace channel;

namespace {

constexpr unsigned char Pattern = 0xA5;
// The view of the block is whole pages; the bytes past the block in its last
// page must stay as they were too.
constexpr uint32_t MappedBytes = (RequestBlockSize + 4095) / 4096 * 4096;

struct AreaCase {
    int16_t offset;
    uint32_t size;
    bool inside;
};

const AreaCase AreaCases[] = {
    {88, 16384, true},        {89, 101, true},        {16470, 2, true},    {1001, 3, true},
    {-88, 100, false},        {-1, 16384, false},     {0, 100, false},     {87, 16384, false},
    {16472, 2, false},        {20000, 2, false},      {32767, 2, false},   {88, 0, false},
    {88, 1, false},           {88, 16385, false},     {16471, 2, false},   {88, 0xFFFFFFFF, false},
    {1000, 0xFFFFFC18, false},
};

const std::string LongAnsi(3000, 'x');
wchar_t g_Wide[16];
char g_Ansi[16];

struct AreaUser {
    const char *name;
    std::function<int(Library &)> run;
    bool writesText;  // places its text in the area (a reading only clears it)
};

const AreaUser AreaUsers[] = {
    {"UTF-16 speech", [](Library &l) { return Speak(l, L"hello there", false, 11, 0); }, true},
    {"ANSI speech with pauses", [](Library &l) { return Speak(l, "hello  there", true, 12, SpeechFlagInsertPauses); },
     true},
    {"long ANSI speech", [](Library &l) { return Speak(l, LongAnsi.c_str(), true, LongAnsi.size(), 0); }, true},
    {"simple speech", [](Library &l) { return l.LumeralSimpleSpeechW(L"hello", 0, 0, 0); }, true},
    {"Unicode reading", [](Library &l) { return l.GetLumeralUnicodeLetterReading(65, 0, g_Wide, 16); }, false},
    {"ANSI reading", [](Library &l) { return l.GetLumeralAnsiLetterReading("A", 0, g_Ansi, 16); }, false},
};

// Fills the block past the header with the pattern and writes the case's
// header fields; gives the mapped bytes as they then are.
std::vector<unsigned char> Prepare(RequestBlockView &block, const AreaCase &c) {
    std::memset(block.bytes() + sizeof(RequestBlockHeader), Pattern, MappedBytes - sizeof(RequestBlockHeader));
    block.header()->DataOffset = c.offset;
    block.header()->DataSize = c.size;
    return std::vector<unsigned char>(block.bytes(), block.bytes() + MappedBytes);
}

// Past the header, nothing outside the area may change; the header's own
// description of the area must stay as the peer left it.
void ExpectOutsideUntouched(RequestBlockView &block, const std::vector<unsigned char> &before, const AreaCase &c) {
    EXPECT_EQ(c.offset, block.header()->DataOffset);
    EXPECT_EQ(c.size, block.header()->DataSize);
    uint32_t start = c.inside ? (uint32_t)c.offset : MappedBytes, end = c.inside ? c.offset + c.size : MappedBytes;
    for (uint32_t i = sizeof(RequestBlockHeader); i < MappedBytes; ++i) {
        if (i >= start && i < end) continue;
        ASSERT_EQ(before[i], block.bytes()[i]) << "byte " << i << " is outside the data area";
    }
}

// A text placed in an area keeps a zero unit after it, so the area's last
// whole unit (and an odd last byte) are zero.
void ExpectAreaEndsInZero(RequestBlockView &block, const AreaCase &c) {
    const unsigned char *area = block.bytes() + c.offset;
    uint32_t lastUnit = c.size / 2 * 2 - 2;
    EXPECT_EQ(0, area[lastUnit] | area[lastUnit + 1]) << "no terminator room kept";
    if (c.size % 2) {
        EXPECT_EQ(0, area[c.size - 1]);
    }
}

}  // namespace

TEST(HostileRequestBlock, EveryAreaUserStaysInsideTheBlock) {
    HostProcess host({"reading 65 ABCDEFGHIJKLMNOPQRSTUVWXYZ"});
    Library lib;
    RequestBlockView block;
    ASSERT_TRUE(block.ok());
    for (const AreaUser &user : AreaUsers) {
        for (const AreaCase &c : AreaCases) {
            SCOPED_TRACE(testing::Message() << user.name << ", DataOffset " << c.offset << ", DataSize " << c.size);
            std::vector<unsigned char> before = Prepare(block, c);
            lib.GetLMDllAttributeInt(2);  // leaves a marker in LastError
            int result = user.run(lib);
            if (c.inside) {
                EXPECT_NE(0, result);
                if (user.writesText) ExpectAreaEndsInZero(block, c);
            } else {
                EXPECT_EQ(0, result);
                EXPECT_EQ(LMR_ERR_NOT_INITIALISED, lib.GetLumeralLastError());
            }
            // The host's reply to a reading is in by the time the call
            // returns, so nothing writes the block after this.
            ExpectOutsideUntouched(block, before, c);
            EXPECT_TRUE(MutexComesFree(TransactionMutexName));
            EXPECT_TRUE(MutexComesFree(BlockMutexName));
        }
    }
    block.header()->DataOffset = FormattedDataOffset;
    block.header()->DataSize = FormattedDataSize;
}

namespace {

// One lookup of each kind, with the table lines that give it its key.
struct LookupKind {
    const char *name;
    unsigned command;
    std::vector<std::string> fill;
    Found found;
};

const LookupKind LookupKinds[] = {
    {"base table", 700, {"key 3 65 700"}, {1, 4, 65}},
    {"version 3 table", 701, {"key 16 66 701"}, {1, 2048, 66}},
    {"list 1", 18301, {"assign 1 0 18301 1 70"}, {1, 1, 70}},
    {"list 2", 19149, {"assign 2 49 19149 2 71"}, {1, 2, 71}},
    {"list 3", 18599, {"assign 3 99 18599 3 72"}, {1, 3, 72}},
};

struct TableDamage {
    const char *name;
    std::vector<std::string> lines;  // applied after the table is filled
};

const TableDamage Damages[] = {
    {"one page", {"keytable version 3 size=4096"}},
    {"the tables area's last byte past the mapped pages", {"keytable version 3 offset=1073 size=12288"}},
    {"TablesOffset past the section", {"keytable-raw 0 0x10000 4"}},
    {"TablesOffset at the end of the mapped pages", {"keytable-raw 0 12288 4"}},
    {"TablesOffset that wraps round", {"keytable-raw 0 0xFFFFFF00 4"}},
};

Found LookUpFresh(unsigned command) {
    Library lib;
    return LookUp(lib, command);
}

void Publish(HostProcess &host, const std::vector<std::string> &lines) {
    for (const std::string &line : lines) ASSERT_TRUE(host.Send(line)) << line;
}

// The host refuses the entries that a short section has no room for.
void FillAsFarAsItGoes(HostProcess &host, const std::vector<std::string> &lines) {
    for (const std::string &line : lines) host.Send(line);
}

}  // namespace

// A damaged section is republished before it is filled when the damage is
// in its size or offset, and damaged after filling when it is in the header.
TEST(HostileKeyTable, EveryKindOfLookupStaysInsideTheSection) {
    HostProcess host;
    for (const LookupKind &kind : LookupKinds) {
        SCOPED_TRACE(kind.name);
        Publish(host, {"keytable version 3"});
        Publish(host, kind.fill);
        EXPECT_EQ(kind.found, LookUpFresh(kind.command)) << "intact";
        for (const TableDamage &damage : Damages) {
            SCOPED_TRACE(damage.name);
            bool republish = damage.lines[0].rfind("keytable version", 0) == 0;
            Publish(host, republish ? damage.lines : std::vector<std::string>{"keytable version 3"});
            FillAsFarAsItGoes(host, kind.fill);
            if (!republish) Publish(host, damage.lines);
            EXPECT_EQ((Found{0, 0, 0}), LookUpFresh(kind.command));
        }
    }
}
