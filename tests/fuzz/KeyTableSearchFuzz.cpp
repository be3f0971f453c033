// The key-table search over any bytes: the first four choose the command,
// the rest are the block, copied to a heap block of exactly that size so
// that a read past its end is caught.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "keys/KeyTableSearch.h"
#include "shared/KeyTableFormat.h"

using namespace keys;

namespace {

// A block too short for its header, of an unknown version, or whose tables
// area does not fit, has no matches.
bool MustFindNone(const uint8_t *block, size_t size) {
    if (size < sizeof(KeyTableHeader)) return true;
    KeyTableHeader header;
    memcpy(&header, block, sizeof header);
    if (!IsKnownFormatVersion(header.FormatVersion)) return true;
    return (uint64_t)header.TablesOffset + TablesAreaBytes(header.FormatVersion) > size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    uint32_t command;
    memcpy(&command, data, 4);
    size_t blockSize = size - 4;
    uint8_t *block = (uint8_t *)malloc(blockSize ? blockSize : 1);
    memcpy(block, data + 4, blockSize);
    ShortcutMatch matches[MaxShortcutMatches];
    int count = FindShortcutMatches(block, blockSize, command, matches);
    if (count < 0 || count > MaxShortcutMatches) abort();
    if (count && MustFindNone(block, blockSize)) abort();
    free(block);
    return 0;
}
