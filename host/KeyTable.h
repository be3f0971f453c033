// The KeyTableBlock that the stand-in host publishes, and the script lines
// that fill it in or damage it on purpose.
#ifndef LMRHOST_KEY_TABLE_H
#define LMRHOST_KEY_TABLE_H

#include <stdint.h>

#include "shared/Text.h"
#include "Tokens.h"

enum class KeyTableAction { Publish, Withdraw, Write };

// A little-endian value placed `offset` bytes from the tables area as
// published (`inTables`) or from the start of the block.
struct KeyTableWrite {
    bool inTables;
    uint32_t offset;
    uint32_t value;
    uint32_t width;  // 1, 2 or 4 bytes
};

// The most writes one line makes (assign: command, modifier and key).
constexpr uint32_t MaxKeyTableWrites = 3;

struct KeyTableEdit {
    KeyTableAction action = KeyTableAction::Withdraw;
    int16_t version = 0;        // Publish
    uint32_t tablesOffset = 0;  // Publish
    uint32_t size = 0;          // Publish: the section's size in bytes
    KeyTableWrite writes[MaxKeyTableWrites] = {};  // Write
    uint32_t writeCount = 0;
};

// keytable, keytable-raw, key and assign.
bool IsKeyTableDirective(const char *name);
// False with a message in `error` when the line is not a valid one.
bool ParseKeyTableDirective(const Words &tokens, KeyTableEdit &edit, Text &error);

// On the window thread, like every change of the host's state. A write that
// falls outside the section is refused with a warning.
void ApplyKeyTableEdit(const KeyTableEdit &edit);
void WithdrawKeyTable();

#endif
