// GetLumeralShortcutKey against key tables that the stand-in host publishes:
// the search order, the two versions, the assignment lists and their ranges,
// the 12-match limit, and damaged or short blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/SectionWatch.h"
#include "keys/ShortcutLookup.h"
#include "support/HostProcess.h"

namespace {

struct LookupCase {
    const char *what;
    std::vector<std::string> block;  // host lines that publish and fill the table
    unsigned command;
    int index;
    Found expected;
};

const std::string Version2 = "keytable version 2";

// Each case in a fresh load of the library: the section handle a load keeps
// would otherwise hold the previous case's table alive.
void ExpectLookup(HostProcess &host, const LookupCase &c) {
    SCOPED_TRACE(c.what);
    for (const std::string &line : c.block) ASSERT_TRUE(host.Send(line)) << line;
    Library lib;
    SectionWatch watch(lib.module);
    MarkLastError(lib);
    EXPECT_EQ(c.expected, LookUp(lib, c.command, c.index));
    EXPECT_EQ(101, lib.GetLumeralLastError());
    SectionCalls calls = watch.calls();
    EXPECT_EQ(1, calls.keyTableViews);
    EXPECT_EQ(0, calls.viewsLeftMapped);
    EXPECT_EQ(0, calls.strayUnmaps);
}

// Command 700 twenty times: keys 200..209 at position 1, then 100..109 at
// position 5. The first 12 in search order end at position 5, key 101.
std::vector<std::string> TwentyAssignments() {
    std::vector<std::string> lines = {Version2};
    for (int i = 0; i < 10; ++i) {
        lines.push_back("key 5 " + std::to_string(100 + i) + " 700");
        lines.push_back("key 1 " + std::to_string(200 + i) + " 700");
    }
    return lines;
}

// A valid table that assigns key 65 to command 700, then `damage`.
std::vector<std::string> Damaged(std::initializer_list<std::string> damage) {
    std::vector<std::string> lines = {Version2, "key 0 65 700"};
    lines.insert(lines.end(), damage);
    return lines;
}

const Found None = {0, 0, 0};

}  // namespace

TEST(ShortcutKey, TableSearch) {
    const std::vector<std::string> twoPositions = {Version2, "key 0 65 700", "key 4 65 700"};
    const LookupCase cases[] = {
        {"match 0 is the lower position", twoPositions, 700, 0, {2, 0, 65}},
        {"match 1 is position 4, ModifierCode 3", twoPositions, 700, 1, {2, 3, 65}},
        {"index -1", twoPositions, 700, -1, {2, 0, 0}},
        {"index equal to the count", twoPositions, 700, 2, {2, 0, 0}},
        {"position 3 (ModifierCode 4) comes before position 4 (ModifierCode 3)",
         {Version2, "key 0 65 700", "key 4 65 700", "key 3 66 700"}, 700, 1, {3, 4, 66}},
        {"key codes ascend within a table", {Version2, "key 2 200 700", "key 2 10 700"}, 700, 0, {2, 2, 10}},
        {"version 2 has no tables after the lists",
         {"keytable version 2 size=11280", "key 14 3 700", "key 17 9 700"}, 700, 0, None},
        {"version 3 searches them after the others",
         {"keytable version 3", "key 14 3 700", "key 17 9 700", "key 13 1 700"}, 700, 2, {3, 4096, 9}},
        {"20 assignments: 12 counted, the 12th in search order", TwentyAssignments(), 700, 11, {12, 5, 101}},
        {"index 12 after 12 matches", TwentyAssignments(), 700, 12, {12, 0, 0}},
        {"an id above 65535 matches no entry", {Version2, "key 0 5 700"}, 65536 + 700, 0, None},
        {"-1 taken as unsigned matches no entry", {Version2, "key 0 5 65535"}, 0xFFFFFFFFu, 0, None},
        {"65535 itself", {Version2, "key 0 5 65535"}, 65535, 0, {1, 0, 5}},
        {"id 0 matches empty entries, up to 12", {Version2}, 0, 11, {12, 0, 11}},
        {"tables at an odd TablesOffset", {"keytable version 2 offset=0x1001", "key 13 255 700"}, 700, 0,
         {1, 27, 255}},
    };
    HostProcess host;
    for (const LookupCase &c : cases) ExpectLookup(host, c);
}

TEST(ShortcutKey, EveryPositionCarriesItsModifierCode) {
    const unsigned modifierCodes[18] = {0, 1, 2, 4, 3, 5, 6, 7, 8, 16, 25, 26, 28, 27, 512, 1024, 2048, 4096};
    HostProcess host({"keytable version 3"});
    for (int p = 0; p < 18; ++p)
        ASSERT_TRUE(host.Send("key " + std::to_string(p) + " " + std::to_string(10 * p + 5) + " " +
                              std::to_string(1000 + p)));
    Library lib;
    for (unsigned p = 0; p < 18; ++p)
        EXPECT_EQ((Found{1, modifierCodes[p], 10 * p + 5}), LookUp(lib, 1000 + p)) << "position " << p;
}

// One table in which every id near a list boundary has a list record and a
// key-table entry, so the result shows where the id was looked up.
TEST(ShortcutKey, ListsServeTheirRangesAlone) {
    HostProcess host({
        Version2,
        // First list, ids 18301..18399.
        "assign 1 0 18300 1 130", "key 0 30 18300",
        "assign 1 3 18301 1 0", "assign 1 4 18301 1 77", "key 0 31 18301",
        "assign 1 99 18399 1 199", "key 0 32 18399",
        "assign 1 2 18400 1 140", "key 0 33 18400",
        // Second list, ids 19100..19149; its record 0 would be record 100 of the first.
        "assign 2 0 18350 1 50",
        "assign 2 1 19099 2 99", "key 0 38 19099",
        "assign 2 2 19100 2 100", "key 0 39 19100",
        "assign 2 49 19149 2 149", "key 0 40 19149",
        "assign 2 3 19150 2 150", "key 0 41 19150",
        // Third list, ids 18500..18599; its record 0 would be record 50 of the second.
        "assign 3 0 19120 2 120",
        "assign 3 1 18499 3 99", "key 0 34 18499",
        "assign 3 2 18500 3 100", "key 0 35 18500",
        "assign 3 50 18550 0 112",
        "assign 3 99 18599 3 199", "key 0 36 18599",
        "assign 3 3 18600 3 160", "key 0 37 18600",
    });
    const struct {
        unsigned command;
        Found expected;
        const char *why;
    } lookups[] = {
        {18300, {1, 0, 30}, "below the first list: key tables"},
        {18301, None, "the first record with the id has KeyCode 0; a later one is not looked at"},
        {18399, {1, 1, 199}, "the first list's last record"},
        {18400, {1, 0, 33}, "above the first list: key tables"},
        {18350, None, "a first-list id is not looked up past the first list"},
        {19099, {1, 0, 38}, "below the second list"},
        {19100, {1, 2, 100}, "the second list's first id"},
        {19149, {1, 2, 149}, "the second list's last record"},
        {19150, {1, 0, 41}, "above the second list"},
        {19120, None, "a second-list id is not looked up past its 50 records"},
        {18499, {1, 0, 34}, "below the third list"},
        {18500, {1, 3, 100}, "the third list's first id"},
        {18550, {1, 0, 112}, "ModifierCode 0 from a record"},
        {18599, {1, 3, 199}, "the third list's last record"},
        {18600, {1, 0, 37}, "above the third list"},
    };
    Library lib;
    for (const auto &l : lookups) EXPECT_EQ(l.expected, LookUp(lib, l.command)) << l.command << ": " << l.why;
}

TEST(ShortcutKey, DamagedOrShortBlocksGiveNothing) {
    const LookupCase cases[] = {
        {"undamaged", Damaged({}), 700, 0, {1, 0, 65}},
        {"header bytes 6-7 are not read", Damaged({"keytable-raw 6 0xFFFF 2"}), 700, 0, {1, 0, 65}},
        {"header bytes after 18 are not read", Damaged({"keytable-raw 18 0xFFFFFFFF 4", "keytable-raw 60 0xFFFFFFFF 4"}),
         700, 0, {1, 0, 65}},
        {"FormatVersion 4", Damaged({"keytable-raw 4 4 2"}), 700, 0, None},
        {"FormatVersion 1", Damaged({"keytable-raw 4 1 2"}), 700, 0, None},
        {"EntryBytes 3", Damaged({"keytable-raw 8 3 2"}), 700, 0, None},
        {"EntriesPerTable 255", Damaged({"keytable-raw 10 255 4"}), 700, 0, None},
        {"EntriesPerTable 0x10100", Damaged({"keytable-raw 10 0x10100 4"}), 700, 0, None},
        {"BaseTableCount 13", Damaged({"keytable-raw 14 13 4"}), 700, 0, None},
        {"BaseTableCount 0x1000E", Damaged({"keytable-raw 14 0x1000E 4"}), 700, 0, None},
        {"version 3 with BaseTableCount 18", {"keytable version 3", "key 0 65 700", "keytable-raw 14 18 4"}, 700, 0,
         None},
        {"a one-page section", {"keytable version 2 size=4096", "key 0 65 700"}, 700, 0, None},
        {"a list id in a section that ends inside the last list",
         {"keytable version 2 size=8192", "assign 1 0 18301 1 70"}, 18301, 0, None},
        {"tables area ending at the section's end",
         {"keytable version 2 offset=3120 size=12288", "key 13 255 700"}, 700, 0, {1, 27, 255}},
        {"tables area one byte past the section's end",
         {"keytable version 2 offset=3121 size=12288", "key 13 255 700"}, 700, 0, None},
        {"version 3 in a section that holds only version 2's area",
         {"keytable version 3 offset=2000 size=12288", "key 0 65 700"}, 700, 0, None},
        {"TablesOffset past the section", Damaged({"keytable-raw 0 0x10000 4"}), 700, 0, None},
        {"TablesOffset that wraps round past 4 GB", Damaged({"keytable-raw 0 0xFFFFFFF0 4"}), 700, 0, None},
    };
    HostProcess host;
    for (const LookupCase &c : cases) ExpectLookup(host, c);
}
