#include <string.h>

#include "channel/Channel.h"
#include "context/LibraryContext.h"

using namespace channel;

namespace {

constexpr DWORD FormatLockTimeout = 1000;

// Only the creator formats, and only under BlockMutex; if the mutex is not
// had in time the block stays all zero, as the system created it.
void FormatRequestBlock(RequestBlockHeader *block) {
    if (!AcquireMutex(g_Context.BlockMutex, FormatLockTimeout)) return;
    memset(block, 0, RequestBlockSize);
    block->Magic = RequestBlockMagic;
    block->DataOffset = FormattedDataOffset;
    block->DataSize = FormattedDataSize;
    ReleaseMutex(g_Context.BlockMutex);
}

}  // namespace

DWORD PlaceRequest(RequestBlockHeader *block, WORD command, WORD status, uint32_t character, uint32_t flags) {
    DWORD requestId = GetTickCount();
    block->Command = command;
    block->ResultLength = 0;
    block->AuxWord1 = 0;
    block->RequestId = requestId;
    block->Character = character;
    block->Flags = flags;
    block->Status = status;
    block->AuxWord2 = 0;
    ResetEvent(g_Context.ReplyEvent);
    return requestId;
}

bool OpenRequestBlock() {
    LibraryContext &c = g_Context;
    if (c.RequestBlockView) return true;
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        RequestBlockSize, RequestBlockName);
    if (!mapping) return false;
    bool creator = GetLastError() != ERROR_ALREADY_EXISTS;
    void *view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, RequestBlockSize);
    if (!view) {
        CloseHandle(mapping);
        c.RequestBlockMapping = nullptr;
        return false;
    }
    c.RequestBlockMapping = mapping;
    c.RequestBlockView = (RequestBlockHeader *)view;
    if (creator) FormatRequestBlock(c.RequestBlockView);
    return true;
}
