// The number parser that the host's script lines and the client's command
// line share, built natively and run over its edges: one fault here would
// pass through both programs alike.
#include <stdio.h>

#include "shared/Numbers.h"

namespace {

struct NumberCase {
    const char *text;
    bool valid;
    uint32_t bits;  // when valid
};

const NumberCase Number32Cases[] = {
    {"0", true, 0},
    {"42", true, 42},
    {"4294967295", true, 0xFFFFFFFFu},
    {"4294967296", false, 0},
    {"0xFFFFFFFF", true, 0xFFFFFFFFu},
    {"0X1a", true, 0x1A},
    {"0x100000000", false, 0},
    {"-1", true, 0xFFFFFFFFu},
    {"-2147483648", true, 0x80000000u},
    {"-2147483649", false, 0},
    {"-0", true, 0},
    {"-0x1", false, 0},
    {"0x", false, 0},
    {"", false, 0},
    {"-", false, 0},
    {"+1", false, 0},
    {"12a", false, 0},
    {" 1", false, 0},
};

bool Check(const char *what, const char *text, bool valid, bool wantValid, uint32_t bits, uint32_t wantBits) {
    if (valid == wantValid && (!valid || bits == wantBits)) return true;
    printf("FAIL %s(\"%s\"): %s 0x%08X, want %s 0x%08X\n", what, text, valid ? "valid" : "invalid", bits,
           wantValid ? "valid" : "invalid", wantBits);
    return false;
}

}  // namespace

int main() {
    int failures = 0;
    for (const NumberCase &c : Number32Cases) {
        uint32_t bits = 0;
        bool valid = ParseNumber32(c.text, &bits);
        failures += !Check("ParseNumber32", c.text, valid, c.valid, bits, c.bits);
    }
    // The bound of the unsigned form is inclusive, in both notations.
    const NumberCase bounded[] = {{"65535", true, 65535}, {"65536", false, 0}, {"0xFFFF", true, 0xFFFF},
                                  {"0x10000", false, 0},  {"-1", false, 0}};
    for (const NumberCase &c : bounded) {
        uint32_t value = 0;
        bool valid = ParseUnsigned(c.text, 0xFFFF, &value);
        failures += !Check("ParseUnsigned", c.text, valid, c.valid, value, c.bits);
    }
    printf("%d failures\n", failures);
    return failures ? 1 : 0;
}
