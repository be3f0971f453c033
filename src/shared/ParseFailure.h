// How the line parsers of the host and the client give up: false, with what was wrong in
// `error` (the pieces composed, as Compose takes them), so that a parser can
// end with `return ok || Fail(error, "...")`.
#ifndef LMRMANIP_PARSE_FAILURE_H
#define LMRMANIP_PARSE_FAILURE_H

#include "shared/Text.h"

template <typename... Pieces>
bool Fail(Text &error, const Pieces &...pieces) {
    Text message = {};
    Compose(message, pieces...);
    Release(error);
    error = message;
    return false;
}

#endif
