#include "channel/DataArea.h"

using namespace channel;

bool LocateDataArea(const RequestBlockHeader *block, unsigned char **area, uint32_t *bytes) {
    uint32_t offset;
    if (!DataAreaBounds(block->DataOffset, block->DataSize, RequestBlockSize, &offset, bytes)) return false;
    *area = (unsigned char *)block + offset;
    return true;
}
