// Pause insertion over any text: the first two bytes choose the pause unit,
// the rest are UTF-16 units. The output buffer is a heap block of exactly
// the documented room, so a write past it is caught.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "speech/PauseTags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    int pauseUnit = (int)(data[0] | data[1] << 8) - 1000;  // negative units too
    size_t length = (size - 2) / 2;
    if (length >= (size_t)PauseTextLimit) return 0;
    // The text too in a block of its exact size: no read may pass its end.
    uint16_t *text = (uint16_t *)malloc(length ? length * 2 : 1);
    if (length) memcpy(text, data + 2, length * 2);
    int room = PauseOutputUnits((int)length);
    uint16_t *output = (uint16_t *)calloc((size_t)room, 2);
    int outputLength = -1;
    bool rewritten = InsertPauseTags(text, (int)length, pauseUnit, output, &outputLength);
    bool hasSpace = false;
    for (size_t i = 0; i < length && !hasSpace; ++i) hasSpace = text[i] == ' ';
    if (rewritten && !hasSpace) abort();  // only a text with a space, wherever, is rewritten
    if (rewritten && (outputLength < 0 || outputLength >= room || output[outputLength] != 0)) abort();
    free(output);
    free(text);
    return 0;
}
