#include "speech/PauseTags.h"

#include "characters/CopyText.h"

namespace {

constexpr uint16_t Space = 0x20;
constexpr long long MaxPause = 60000;
// A segment with the longest tag ("\Pau=60000\") must fit before the scan
// goes on.
constexpr int TagRoom = 10;

int FormatPauseTag(uint16_t *to, long long pause) {
    const char prefix[] = "\\Pau=";
    int n = 0;
    for (const char *p = prefix; *p; ++p) to[n++] = (uint16_t)*p;
    char digits[8];
    int d = 0;
    do {
        digits[d++] = (char)('0' + pause % 10);
        pause /= 10;
    } while (pause);
    while (d) to[n++] = (uint16_t)digits[--d];
    to[n++] = '\\';
    return n;
}

int SpaceRun(const uint16_t *text, int from, int length) {
    int n = 0;
    while (from + n < length && text[from + n] == Space) ++n;
    return n;
}

}  // namespace

bool InsertPauseTags(const uint16_t *text, int length, int pauseUnit, uint16_t *output, int *outputLength) {
    if (length < 0 || length >= PauseTextLimit) return false;
    const int cap = 3 * length;
    uint16_t work[PauseTextLimit];
    int start = 0, outLen = 0;
    bool sawSpace = false;
    for (int i = 0; i < length;) {
        if (text[i] != Space) {
            ++i;
            continue;
        }
        sawSpace = true;
        int s = (int)CopyUpToNul(work, text + start, (uint32_t)(i - start));
        if (s >= cap - outLen - TagRoom) break;  // the rest goes on unchanged
        for (int k = 0; k < s; ++k) output[outLen++] = work[k];
        int run = SpaceRun(text, i, length);
        if (i + run == length) {  // trailing spaces make no tag
            start = length;
            break;
        }
        long long pause = (long long)run * pauseUnit;
        pause = pause > MaxPause ? MaxPause : (pause < 0 ? 0 : pause);
        int tag = FormatPauseTag(work, pause);
        for (int k = 0; k < tag; ++k) output[outLen++] = work[k];
        start = i = i + run;
    }
    if (!sawSpace) return false;
    if (start < length) {
        // The room test covers segments and tags, not this rest: if it does
        // not fit, send the text as it was rather than write past the output.
        int rest = 0;
        while (start + rest < length && text[start + rest]) ++rest;
        if (outLen + rest > cap) return false;
        outLen += (int)CopyUpToNul(output + outLen, text + start, (uint32_t)rest);
    }
    output[outLen] = 0;
    *outputLength = outLen;
    return true;
}
