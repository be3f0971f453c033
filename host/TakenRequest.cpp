#include "TakenRequest.h"

namespace {

// The request taken last, with a digest of its text in place of the text.
struct Taken {
    bool any;
    uint16_t command;
    uint32_t requestId, character, flags;
    uint32_t params[3];
    uint64_t textDigest;
} g_Taken;

// 64-bit FNV-1a over the units: it tells two texts apart without a copy of
// the last one.
uint64_t Digest(const wchar_t *text, size_t length) {
    uint64_t digest = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) {
        digest ^= (uint16_t)text[i];
        digest *= 1099511628211ull;
    }
    return digest;
}

bool SameAsTaken(const Taken &taken) {
    return g_Taken.any && taken.command == g_Taken.command && taken.requestId == g_Taken.requestId &&
           taken.character == g_Taken.character && taken.flags == g_Taken.flags &&
           taken.params[0] == g_Taken.params[0] && taken.params[1] == g_Taken.params[1] &&
           taken.params[2] == g_Taken.params[2] && taken.textDigest == g_Taken.textDigest;
}

}  // namespace

bool TakeRequest(const BlockRequest &request, uint32_t lparam, uint16_t command) {
    if (request.requestId != lparam || request.command != command) return false;
    Taken taken = {true,          request.command, request.requestId, request.character, request.flags,
                   {request.params[0], request.params[1], request.params[2]},
                   Digest(request.text, request.length)};
    if (SameAsTaken(taken)) return false;
    g_Taken = taken;
    return true;
}
