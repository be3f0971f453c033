#include "shared/RequestBlockFormat.h"

#include <string.h>

#include "shared/Waits.h"

using namespace channel;

namespace {

constexpr DWORD FormatLockTimeout = 1000;

}  // namespace

void FormatNewRequestBlock(HANDLE blockMutex, RequestBlockHeader *block) {
    if (!AcquireMutex(blockMutex, FormatLockTimeout)) return;
    memset(block, 0, RequestBlockSize);
    block->Magic = RequestBlockMagic;
    block->DataOffset = FormattedDataOffset;
    block->DataSize = FormattedDataSize;
    ReleaseMutex(blockMutex);
}
