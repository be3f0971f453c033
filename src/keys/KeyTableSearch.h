// The shortcut lookup over a KeyTableBlock held in memory. It reads only the
// bytes it is given and needs no operating system, so it also builds natively.
#ifndef LMRMANIP_KEY_TABLE_SEARCH_H
#define LMRMANIP_KEY_TABLE_SEARCH_H

#include <stddef.h>
#include <stdint.h>

namespace keys {

constexpr int MaxShortcutMatches = 12;

struct ShortcutMatch {
    uint16_t ModifierCode;
    int32_t KeyCode;  // a table entry's index, or a record's KeyCode with its sign
};

// The assignments of `command` in the `blockSize` bytes at `block`, in search
// order: their number, 0 to 12, with the matches in `matches`. 0 when the
// header is not one the library knows or its tables area does not lie wholly
// inside the block.
int FindShortcutMatches(const uint8_t *block, size_t blockSize, uint32_t command,
                        ShortcutMatch matches[MaxShortcutMatches]);

}  // namespace keys

#endif
