// The data area's unit access at every alignment, built natively with the
// sanitizers where the compiler has them: a unit loaded or stored through a
// misaligned pointer is reported as undefined behaviour and fails the run.
#include <stdio.h>

#include "shared/ChannelFormat.h"

using namespace channel;

int main() {
    int failures = 0;
    for (uint32_t offset = 0; offset < 4; ++offset) {
        unsigned char block[16] = {};
        unsigned char *area = block + offset;
        StoreUnit(area, 0, 0x0041);
        StoreUnit(area, 1, 0x3042);
        StoreUnit(area, 2, 0xFFFF);
        // Little-endian units, exactly where they belong and nowhere else.
        const unsigned char expected[6] = {0x41, 0x00, 0x42, 0x30, 0xFF, 0xFF};
        for (uint32_t i = 0; i < sizeof block; ++i) {
            bool inside = i >= offset && i < offset + 6;
            unsigned char want = inside ? expected[i - offset] : 0;
            if (block[i] != want) {
                printf("FAIL offset %u: byte %u is 0x%02X, want 0x%02X\n", offset, i, block[i], want);
                ++failures;
            }
        }
        if (LoadUnit(area, 0) != 0x0041 || LoadUnit(area, 1) != 0x3042 || LoadUnit(area, 2) != 0xFFFF) {
            printf("FAIL offset %u: units read back differ\n", offset);
            ++failures;
        }
    }
    printf("%d failures\n", failures);
    return failures ? 1 : 0;
}
