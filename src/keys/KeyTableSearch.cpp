#include "keys/KeyTableSearch.h"

#include <string.h>

#include "shared/KeyTableFormat.h"

namespace keys {

namespace {

// The host may rewrite the block while it is read and places the tables at
// any offset: every value is copied out, whatever its alignment.
uint16_t ReadEntry(const uint8_t *at) {
    uint16_t entry;
    memcpy(&entry, at, sizeof entry);
    return entry;
}

bool IsKnownHeader(const KeyTableHeader &header) {
    return IsKnownFormatVersion(header.FormatVersion) && header.EntryBytes == KeyTableEntryBytes &&
           header.EntriesPerTable == KeyTableEntries && header.BaseTableCount == BaseTablePositions;
}

// Null when the tables area does not fit in the block. Written so that no
// TablesOffset can wrap the sum round.
const uint8_t *FindTablesArea(const uint8_t *block, size_t blockSize, const KeyTableHeader &header) {
    size_t length = TablesAreaBytes(header.FormatVersion);
    if (header.TablesOffset > blockSize || blockSize - header.TablesOffset < length) return nullptr;
    return block + header.TablesOffset;
}

const AssignmentList *ListServing(uint32_t command) {
    for (const AssignmentList &list : AssignmentLists) {
        if (command >= list.FirstCommand && command <= list.LastCommand) return &list;
    }
    return nullptr;
}

// The first record with the id decides, even when it says "no key".
int LookUpList(const uint8_t *tables, const AssignmentList &list, uint32_t command,
               ShortcutMatch matches[]) {
    for (uint32_t i = 0; i < list.Records; ++i) {
        AssignmentRecord record;
        memcpy(&record, tables + list.Offset + i * sizeof record, sizeof record);
        if (record.Command != command) continue;
        if (record.KeyCode == 0) return 0;
        matches[0] = {record.ModifierCode, record.KeyCode};
        return 1;
    }
    return 0;
}

// Positions in table order, key codes ascending within each; the entry is
// compared with the whole 32-bit id, so ids above 65535 never match.
int SearchTables(const uint8_t *tables, uint32_t positions, uint32_t command, ShortcutMatch matches[]) {
    int count = 0;
    for (uint32_t p = 0; p < positions; ++p) {
        const uint8_t *table = tables + TablePositions[p].Offset;
        for (uint32_t key = 0; key < KeyTableEntries; ++key) {
            if (ReadEntry(table + key * KeyTableEntryBytes) != command) continue;
            matches[count++] = {TablePositions[p].ModifierCode, (int32_t)key};
            if (count == MaxShortcutMatches) return count;
        }
    }
    return count;
}

}  // namespace

int FindShortcutMatches(const uint8_t *block, size_t blockSize, uint32_t command,
                        ShortcutMatch matches[MaxShortcutMatches]) {
    KeyTableHeader header;
    if (blockSize < sizeof header) return 0;
    // One copy, so that the offset tested is the offset used.
    memcpy(&header, block, sizeof header);
    if (!IsKnownHeader(header)) return 0;
    const uint8_t *tables = FindTablesArea(block, blockSize, header);
    if (!tables) return 0;
    const AssignmentList *list = ListServing(command);
    if (list) return LookUpList(tables, *list, command, matches);
    return SearchTables(tables, TablePositionCount(header.FormatVersion), command, matches);
}

}  // namespace keys
