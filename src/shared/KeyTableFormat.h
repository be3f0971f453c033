// Layout of the KeyTableBlock, where the host publishes which keys run its
// commands. The host writes these bytes and the library reads them, so
// nothing here may change. Needs no windows.h: the library, its byte-view
// search and the stand-in host all use this one file.
#ifndef LMRMANIP_KEY_TABLE_FORMAT_H
#define LMRMANIP_KEY_TABLE_FORMAT_H

#include <stddef.h>
#include <stdint.h>

namespace keys {

#pragma pack(push, 1)
// At the start of the block. Bytes 6-7 and those from 18 up to the tables
// area are the host's.
struct KeyTableHeader {
    uint32_t TablesOffset;     // from the block start to the tables area
    int16_t FormatVersion;     // 2 or 3
    uint16_t Reserved6;
    uint16_t EntryBytes;       // 2
    uint32_t EntriesPerTable;  // 256; starts on a 2-byte boundary
    uint32_t BaseTableCount;   // 14 in both versions
};

// One element of the three assignment lists.
struct AssignmentRecord {
    uint16_t Command;
    uint16_t ModifierCode;
    int16_t KeyCode;  // 0: the command has no key
    uint16_t Reserved6;
};
#pragma pack(pop)

static_assert(sizeof(KeyTableHeader) == 18, "KeyTableBlock header is 18 bytes");
static_assert(offsetof(KeyTableHeader, FormatVersion) == 4, "FormatVersion");
static_assert(offsetof(KeyTableHeader, EntryBytes) == 8, "EntryBytes");
static_assert(offsetof(KeyTableHeader, EntriesPerTable) == 10, "EntriesPerTable");
static_assert(offsetof(KeyTableHeader, BaseTableCount) == 14, "BaseTableCount");
static_assert(sizeof(AssignmentRecord) == 8, "AssignmentRecord is 8 bytes");

// A key table: entry k holds the command that key code k runs.
constexpr uint16_t KeyTableEntryBytes = 2;
constexpr uint32_t KeyTableEntries = 256;
constexpr uint32_t KeyTableBytes = KeyTableEntryBytes * KeyTableEntries;

constexpr uint32_t BaseTablePositions = 14;
constexpr uint32_t ExtendedTablePositions = 18;

struct TablePosition {
    uint32_t Offset;  // in the tables area
    uint16_t ModifierCode;
};

// In search order. The codes are not ascending (4 comes before 3, 28 before
// 27); positions 14 to 17 follow the lists and exist in version 3 only.
constexpr TablePosition TablePositions[ExtendedTablePositions] = {
    {0, 0},       {512, 1},     {1024, 2},     {1536, 4},     {2048, 3},    {2560, 5},
    {3072, 6},    {3584, 7},    {4096, 8},     {4608, 16},    {5120, 25},   {5632, 26},
    {6144, 28},   {6656, 27},   {9168, 512},   {9680, 1024},  {10192, 2048}, {10704, 4096},
};

struct AssignmentList {
    uint32_t Offset;  // in the tables area
    uint32_t Records;
    uint32_t FirstCommand;
    uint32_t LastCommand;
};

// A command id in one of these ranges is looked up in its list alone.
constexpr AssignmentList AssignmentLists[] = {
    {7168, 100, 18301, 18399},
    {7968, 50, 19100, 19149},
    {8368, 100, 18500, 18599},
};

constexpr bool IsKnownFormatVersion(int16_t version) { return version == 2 || version == 3; }

constexpr uint32_t TablePositionCount(int16_t version) {
    return version == 3 ? ExtendedTablePositions : BaseTablePositions;
}

// Version 3 is version 2 with four key tables appended after the lists.
constexpr uint32_t TablesAreaBytes(int16_t version) { return version == 3 ? 11216 : 9168; }

static_assert(TablesAreaBytes(2) == 8368 + 100 * sizeof(AssignmentRecord), "lists end the version 2 area");
static_assert(TablesAreaBytes(3) == 10704 + KeyTableBytes, "four tables end the version 3 area");

}  // namespace keys

#endif
