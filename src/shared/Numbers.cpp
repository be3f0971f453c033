#include "shared/Numbers.h"

namespace {

int DigitValue(char c, unsigned base) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    return digit >= 0 && (unsigned)digit < base ? digit : -1;
}

}  // namespace

bool ParseDigits(const char *digits, unsigned base, uint64_t max, uint64_t *value) {
    if (!*digits) return false;
    uint64_t parsed = 0;
    for (const char *p = digits; *p; ++p) {
        int digit = DigitValue(*p, base);
        if (digit < 0) return false;
        parsed = parsed * base + (unsigned)digit;
        if (parsed > max) return false;
    }
    *value = parsed;
    return true;
}

bool ParseUnsigned(const char *text, uint64_t max, uint32_t *value) {
    bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    uint64_t parsed;
    if (!ParseDigits(text + (hex ? 2 : 0), hex ? 16 : 10, max, &parsed)) return false;
    *value = (uint32_t)parsed;
    return true;
}

bool ParseNumber32(const char *text, uint32_t *bits) {
    if (text[0] != '-') return ParseUnsigned(text, UINT32_MAX, bits);
    uint64_t magnitude;
    if (!ParseDigits(text + 1, 10, 0x80000000u, &magnitude)) return false;
    *bits = (uint32_t)(0 - magnitude);
    return true;
}
