// How the host's line parsers give up: false, with what was wrong in
// `error`, so that a parser can end with `return ok || Fail(error, "...")`.
#ifndef LMRHOST_PARSE_FAILURE_H
#define LMRHOST_PARSE_FAILURE_H

#include <string>

inline bool Fail(std::string &error, const std::string &message) {
    error = message;
    return false;
}

#endif
