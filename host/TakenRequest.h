// Which request the host took from the block last, so that each request is
// taken once. A message announces its request by the RequestId it carries.
// When the block no longer holds that id, or holds another kind of request,
// a later request overwrote the announced one before the host read it. When
// it holds that id but the very request the host took last, two requests
// were given one id and the later overwrote the earlier before the host read
// either: the host took the later under the first message, and the second
// message finds nothing new. Either way the announced request is lost; the
// host reports it so rather than take what the block holds now a second time.
#ifndef LMRHOST_TAKEN_REQUEST_H
#define LMRHOST_TAKEN_REQUEST_H

#include <stddef.h>
#include <stdint.h>

// What tells one request in the block from another.
struct BlockRequest {
    uint16_t command;
    uint32_t requestId;
    uint32_t character;
    uint32_t flags;
    uint32_t params[3];
    const wchar_t *text;  // speech: the text at the start of the data area
    size_t length;        // its units
};

// Under BlockMutex, so that the window thread and the reading thread take
// in turn. True when the block holds the request that the message (`lparam`,
// `command`) announced and the host has not taken it before; it is then
// noted as the one taken last.
bool TakeRequest(const BlockRequest &request, uint32_t lparam, uint16_t command);

#endif
