#include "channel/Channel.h"
#include "context/LibraryContext.h"
#include "shared/RequestBlockFormat.h"

using namespace channel;

namespace {

// How far a burst may carry the ids ahead of the tick count. Past it the id
// is the tick again, last handed out more than this many requests earlier:
// more than a window's queue of posted messages holds (10,000 by default),
// so no message of that request can still be waiting.
constexpr DWORD RequestIdLead = 0x10000;

// The host takes a message as the block's request when its lParam is the
// block's RequestId, so no two requests that may both still be waiting may
// share one. The id is the tick count, unless the block already holds that
// tick or an id a little ahead of it (requests within one tick, about 15.6
// ms on Windows, or a burst faster than the clock): then it is one more than
// the block's. Compared modulo 2^32, so the tick's wrap-around changes
// nothing.
DWORD NextRequestId(DWORD blockId) {
    DWORD tick = GetTickCount();
    return blockId - tick <= RequestIdLead ? blockId + 1 : tick;
}

}  // namespace

DWORD PlaceRequest(RequestBlockHeader *block, WORD command, WORD status, uint32_t character, uint32_t flags) {
    DWORD requestId = NextRequestId(block->RequestId);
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
    if (creator) FormatNewRequestBlock(c.BlockMutex, c.RequestBlockView);
    return true;
}
