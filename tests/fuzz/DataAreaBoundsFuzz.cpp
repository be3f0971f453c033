// The request block's data-area check over any header values: what it
// accepts is written in full in a heap block of exactly the block's size,
// and its answer is compared with the same rule in 64-bit arithmetic.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "shared/ChannelFormat.h"

using namespace channel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int16_t dataOffset;
    uint32_t dataSize, blockSize;
    if (size < 10) return 0;
    memcpy(&dataOffset, data, 2);
    memcpy(&dataSize, data + 2, 4);
    memcpy(&blockSize, data + 6, 4);
    blockSize %= 2 * RequestBlockSize;  // room enough for every header, small enough to allocate
    uint32_t offset = 0, bytes = 0;
    bool inside = DataAreaBounds(dataOffset, dataSize, blockSize, &offset, &bytes);
    bool expected = dataOffset >= (int16_t)sizeof(RequestBlockHeader) && dataSize >= 2 &&
                    (uint64_t)(uint16_t)dataOffset + dataSize <= blockSize;
    if (inside != expected) abort();
    if (!inside) return 0;
    uint8_t *block = (uint8_t *)malloc(blockSize);
    memset(block + offset, 0, bytes);
    free(block);
    return 0;
}
