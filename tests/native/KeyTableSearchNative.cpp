// The key-table search built natively, over blocks held in heap buffers of
// exactly the size given, so that the sanitizers catch any read past the
// end; the DLL's tests can only see the end of a whole page.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "keys/KeyTableSearch.h"
#include "shared/KeyTableFormat.h"

using namespace keys;

namespace {

constexpr uint16_t Command = 700;

// A valid block whose last table entry and last list record are the last
// bytes of its tables area, cut to `size` bytes.
std::vector<uint8_t> Block(int16_t version, uint32_t tablesOffset, size_t size) {
    std::vector<uint8_t> full(tablesOffset + TablesAreaBytes(version), 0);
    KeyTableHeader header = {tablesOffset, version, 0, KeyTableEntryBytes, KeyTableEntries, BaseTablePositions};
    memcpy(full.data(), &header, sizeof header);
    const TablePosition &last = TablePositions[TablePositionCount(version) - 1];
    memcpy(&full[tablesOffset + last.Offset + 255 * KeyTableEntryBytes], &Command, sizeof Command);
    AssignmentRecord record = {18599, 3, 72, 0};
    memcpy(&full[tablesOffset + AssignmentLists[2].Offset + 99 * sizeof record], &record, sizeof record);
    full.resize(size);
    return full;
}

struct SearchCase {
    const char *name;
    int16_t version;
    uint32_t tablesOffset;
    long sizeChange;  // from TablesOffset plus the tables area
    uint32_t command;
    int count;
};

bool Check(const SearchCase &c) {
    size_t fitting = c.tablesOffset + TablesAreaBytes(c.version);
    std::vector<uint8_t> block = Block(c.version, c.tablesOffset, fitting + c.sizeChange);
    // A separate heap block of exactly that size: the vector may hold more.
    std::vector<uint8_t> exact(block.begin(), block.end());
    exact.shrink_to_fit();
    ShortcutMatch matches[MaxShortcutMatches];
    int count = FindShortcutMatches(exact.data(), exact.size(), c.command, matches);
    if (count == c.count) return true;
    printf("FAIL %s: %d matches, want %d\n", c.name, count, c.count);
    return false;
}

const SearchCase Cases[] = {
    {"version 2, last entry at the block's end", 2, 18, 0, Command, 1},
    {"version 3, last entry at the block's end", 3, 18, 0, Command, 1},
    {"version 2, last list record", 2, 18, 0, 18599, 1},
    {"version 2, every entry read (id 0)", 2, 18, 0, 0, 12},
    {"version 2, odd TablesOffset", 2, 33, 0, Command, 1},
    {"version 2, one byte short", 2, 18, -1, Command, 0},
    {"version 3, one byte short", 3, 18, -1, Command, 0},
    {"version 3 in version 2's size", 3, 18, 9168 - 11216, Command, 0},
    {"TablesOffset at the block's end", 2, 18, -9168, Command, 0},
    {"shorter than the header", 2, 18, 10 - (18 + 9168), Command, 0},
};

}  // namespace

int main() {
    int failures = 0;
    for (const SearchCase &c : Cases) failures += !Check(c);
    // Offsets near 4 GB must not wrap round the bounds test.
    std::vector<uint8_t> block = Block(2, 18, 18 + 9168);
    uint32_t wrapping = 0xFFFFFFF0;
    memcpy(block.data(), &wrapping, sizeof wrapping);
    ShortcutMatch matches[MaxShortcutMatches];
    if (FindShortcutMatches(block.data(), block.size(), Command, matches) != 0) {
        printf("FAIL a wrapping TablesOffset was searched\n");
        ++failures;
    }
    printf("%d failures\n", failures);
    return failures ? 1 : 0;
}
