// Copying a text of a known length that may end early at a NUL.
#ifndef LMRMANIP_COPY_TEXT_H
#define LMRMANIP_COPY_TEXT_H

#include <stdint.h>

// Copies at most `count` characters, stopping before a NUL; gives how many.
template <typename Char>
uint32_t CopyUpToNul(Char *to, const Char *from, uint32_t count) {
    uint32_t n = 0;
    while (n < count && from[n]) {
        to[n] = from[n];
        ++n;
    }
    return n;
}

#endif
