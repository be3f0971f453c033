// One GetLumeralShortcutKey call and what it reported, for comparing with
// what a case expects.
#ifndef LMRTEST_SHORTCUT_LOOKUP_H
#define LMRTEST_SHORTCUT_LOOKUP_H

#include <gtest/gtest.h>

#include <ostream>

#include "support/Library.h"

struct Found {
    int count;
    unsigned modifier;
    unsigned key;
};

inline bool operator==(const Found &a, const Found &b) {
    return a.count == b.count && a.modifier == b.modifier && a.key == b.key;
}

inline std::ostream &operator<<(std::ostream &out, const Found &found) {
    return out << "count " << found.count << ", modifier " << found.modifier << ", key " << found.key;
}

// The outputs start as a pattern that no call may leave in place.
inline Found LookUp(Library &lib, unsigned command, int index = 0) {
    unsigned short modifier = 0xAAAA, key = 0xAAAA;
    int count = lib.GetLumeralShortcutKey(command, &modifier, &key, index);
    return {count, modifier, key};
}

#endif
