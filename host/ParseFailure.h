// How the host's line parsers give up: false, with what was wrong in
// `error` (the pieces composed, as Compose takes them), so that a parser can
// end with `return ok || Fail(error, "...")`.
#ifndef LMRHOST_PARSE_FAILURE_H
#define LMRHOST_PARSE_FAILURE_H

#include "Text.h"

template <typename... Pieces>
bool Fail(Text &error, const Pieces &...pieces) {
    Text message = {};
    Compose(message, pieces...);
    Release(error);
    error = message;
    return false;
}

#endif
