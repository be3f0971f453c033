// The numbers of the host's script lines and the client's command line,
// read the same way by both.
#ifndef LMRMANIP_NUMBERS_H
#define LMRMANIP_NUMBERS_H

#include <stdint.h>

// Digits of `base` (10 or 16) and nothing else, at least one, up to `max`.
bool ParseDigits(const char *digits, unsigned base, uint64_t max, uint64_t *value);
// Decimal, or 0x-hex, up to `max` (at most 0xFFFFFFFF).
bool ParseUnsigned(const char *text, uint64_t max, uint32_t *value);
// A 32-bit number: as ParseUnsigned up to 0xFFFFFFFF, or a negative decimal
// down to -2147483648, stored as its two's complement. Hex spells a bit
// pattern, so it takes no sign.
bool ParseNumber32(const char *text, uint32_t *bits);

#endif
