#include "channel/Channel.h"
#include "context/LibraryContext.h"
#include "shared/RequestBlockFormat.h"

using namespace channel;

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
    if (creator) FormatNewRequestBlock(c.BlockMutex, c.RequestBlockView);
    return true;
}
