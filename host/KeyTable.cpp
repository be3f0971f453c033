#include "KeyTable.h"

#include <windows.h>

#include "HostObjects.h"
#include "HostScript.h"
#include "shared/ParseFailure.h"
#include "Report.h"
#include "shared/ChannelFormat.h"
#include "shared/KeyTableFormat.h"
#include "shared/Numbers.h"

using namespace keys;

namespace {

constexpr uint32_t DefaultTablesOffset = 64;
constexpr uint32_t MaxSixteenBits = 0xFFFF;

// What is published now. The writes of `key` and `assign` go to the tables
// area at the offset published, whatever the header says later.
struct PublishedKeyTable {
    HANDLE mapping;
    BYTE *view;
    uint32_t size;
    uint32_t tablesOffset;
};

PublishedKeyTable g_KeyTable;

// Reads tokens[at] as a number of at most `max`.
bool ParseToken(const Words &tokens, size_t at, uint32_t max, uint32_t &value, Text &error) {
    return ParseUnsigned(tokens[at], max, &value) || Fail(error, "bad number '", tokens[at], "'");
}

bool ParsePublishOption(const char *option, KeyTableEdit &edit, bool &sized, Text &error) {
    bool isOffset = StartsWith(option, "offset=");
    if (!isOffset && !StartsWith(option, "size=")) return Fail(error, "unknown option '", option, "'");
    const char *value = option + (isOffset ? 7 : 5);
    uint32_t *target = isOffset ? &edit.tablesOffset : &edit.size;
    if (!ParseUnsigned(value, UINT32_MAX, target)) return Fail(error, "bad number '", value, "'");
    sized = sized || !isOffset;
    return true;
}

// keytable version 2|3 [offset=N] [size=N], or keytable off.
bool ParsePublish(const Words &tokens, KeyTableEdit &edit, Text &error) {
    if (tokens.count == 2 && SameText(tokens[1], "off")) {
        edit.action = KeyTableAction::Withdraw;
        return true;
    }
    if (tokens.count < 3 || !SameText(tokens[1], "version") || (!SameText(tokens[2], "2") && !SameText(tokens[2], "3")))
        return Fail(error, "'keytable' takes 'version 2|3 [offset=N] [size=N]' or 'off'");
    edit.action = KeyTableAction::Publish;
    edit.version = (int16_t)(tokens[2][0] - '0');
    edit.tablesOffset = DefaultTablesOffset;
    bool sized = false;
    for (size_t i = 3; i < tokens.count; ++i) {
        if (!ParsePublishOption(tokens[i], edit, sized, error)) return false;
    }
    uint64_t fitting = (uint64_t)edit.tablesOffset + TablesAreaBytes(edit.version);
    if (!sized && fitting > UINT32_MAX) return Fail(error, "that offset needs a size=");
    if (!sized) edit.size = (uint32_t)fitting;
    if (edit.size < sizeof(KeyTableHeader)) return Fail(error, "the size must hold the 18-byte header");
    return true;
}

void AddWrite(KeyTableEdit &edit, bool inTables, uint32_t offset, uint32_t value, uint32_t width) {
    edit.writes[edit.writeCount++] = {inTables, offset, value, width};
}

// key POSITION KEYCODE COMMAND
bool ParseKey(const Words &tokens, KeyTableEdit &edit, Text &error) {
    if (tokens.count != 4) return Fail(error, "'key' takes POSITION KEYCODE COMMAND");
    uint32_t position, keyCode, command;
    if (!ParseToken(tokens, 1, ExtendedTablePositions - 1, position, error) ||
        !ParseToken(tokens, 2, KeyTableEntries - 1, keyCode, error) ||
        !ParseToken(tokens, 3, MaxSixteenBits, command, error))
        return false;
    uint32_t offset = TablePositions[position].Offset + keyCode * KeyTableEntryBytes;
    AddWrite(edit, true, offset, command, KeyTableEntryBytes);
    return true;
}

// assign LIST RECORD COMMAND MODIFIER KEYCODE
bool ParseAssign(const Words &tokens, KeyTableEdit &edit, Text &error) {
    if (tokens.count != 6) return Fail(error, "'assign' takes LIST RECORD COMMAND MODIFIER KEYCODE");
    uint32_t list, record, words[3];
    if (!ParseUnsigned(tokens[1], 3, &list) || list == 0) return Fail(error, "LIST is 1, 2 or 3");
    const AssignmentList &target = AssignmentLists[list - 1];
    if (!ParseToken(tokens, 2, target.Records - 1, record, error)) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!ParseToken(tokens, 3 + i, MaxSixteenBits, words[i], error)) return false;
    }
    uint32_t at = target.Offset + record * sizeof(AssignmentRecord);
    AddWrite(edit, true, at + (uint32_t)offsetof(AssignmentRecord, Command), words[0], 2);
    AddWrite(edit, true, at + (uint32_t)offsetof(AssignmentRecord, ModifierCode), words[1], 2);
    AddWrite(edit, true, at + (uint32_t)offsetof(AssignmentRecord, KeyCode), words[2], 2);
    return true;
}

// keytable-raw OFFSET VALUE WIDTH
bool ParseRaw(const Words &tokens, KeyTableEdit &edit, Text &error) {
    if (tokens.count != 4) return Fail(error, "'keytable-raw' takes OFFSET VALUE WIDTH");
    uint32_t offset, value, width;
    if (!ParseToken(tokens, 1, UINT32_MAX, offset, error) || !ParseToken(tokens, 3, 4, width, error))
        return false;
    if (width != 1 && width != 2 && width != 4) return Fail(error, "WIDTH is 1, 2 or 4");
    if (!ParseToken(tokens, 2, width == 4 ? UINT32_MAX : (1u << (8 * width)) - 1, value, error)) return false;
    AddWrite(edit, false, offset, value, width);
    return true;
}

void PublishKeyTable(const KeyTableEdit &edit) {
    WithdrawKeyTable();
    bool created = false;
    DWORD error;
    HANDLE mapping;
    void *view = MapSection(channel::KeyTableBlockName, edit.size, mapping, created, error);
    if (!view) return WarnUnavailable("KeyTableBlock", error);
    // A client still holding the old section keeps it alive, size and all.
    if (!created) ReportWarning("KeyTableBlock still open in a client: rewritten in place");
    g_KeyTable = {mapping, (BYTE *)view, edit.size, edit.tablesOffset};
    // A new section is zeroed already; one still open in a client is not.
    ZeroMemory(view, edit.size);
    KeyTableHeader header = {edit.tablesOffset, edit.version, 0, KeyTableEntryBytes, KeyTableEntries,
                             BaseTablePositions};
    CopyMemory(view, &header, sizeof header);
}

void WriteValue(const KeyTableWrite &write) {
    uint64_t at = (uint64_t)write.offset + (write.inTables ? g_KeyTable.tablesOffset : 0);
    if (!g_KeyTable.view) return ReportWarning("no key table is published");
    if (at + write.width > g_KeyTable.size)
        return ReportWarning("byte ", (uint32_t)(at + write.width - 1), " is outside the key table");
    // Little-endian, like the host's own layout.
    for (uint32_t i = 0; i < write.width; ++i) g_KeyTable.view[at + i] = (BYTE)(write.value >> (8 * i));
}

}  // namespace

bool IsKeyTableDirective(const char *name) {
    return SameText(name, "keytable") || SameText(name, "keytable-raw") || SameText(name, "key") ||
           SameText(name, "assign");
}

bool ParseKeyTableDirective(const Words &tokens, KeyTableEdit &edit, Text &error) {
    edit = KeyTableEdit();
    const char *name = tokens[0];
    if (SameText(name, "keytable")) return ParsePublish(tokens, edit, error);
    edit.action = KeyTableAction::Write;
    if (SameText(name, "key")) return ParseKey(tokens, edit, error);
    if (SameText(name, "assign")) return ParseAssign(tokens, edit, error);
    return ParseRaw(tokens, edit, error);
}

void ApplyKeyTableEdit(const KeyTableEdit &edit) {
    switch (edit.action) {
    case KeyTableAction::Publish: PublishKeyTable(edit); break;
    case KeyTableAction::Withdraw: WithdrawKeyTable(); break;
    case KeyTableAction::Write:
        for (uint32_t i = 0; i < edit.writeCount; ++i) WriteValue(edit.writes[i]);
        break;
    }
}

void WithdrawKeyTable() {
    if (g_KeyTable.view) UnmapViewOfFile(g_KeyTable.view);
    if (g_KeyTable.mapping) CloseHandle(g_KeyTable.mapping);
    g_KeyTable = {};
}
