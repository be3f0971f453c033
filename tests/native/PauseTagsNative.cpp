// The pause rewrite built natively (with the sanitizers where the compiler
// has them) and run over the shared cases.
#include <stdio.h>

#include <vector>

#include "speech/PauseCases.h"
#include "speech/PauseTags.h"

namespace {

std::string Shown(const std::u16string &text) {
    std::string shown;
    for (char16_t c : text) shown += c < 0x80 ? (char)c : '?';
    return shown;
}

bool Check(const PauseCase &c) {
    int length = (int)c.input.size();
    // Exactly the room the library gives it, so a write past it is caught.
    std::vector<uint16_t> output(PauseOutputUnits(length), 0);
    int outputLength = -1;
    bool rewritten = InsertPauseTags((const uint16_t *)c.input.data(), length, c.pauseUnit, output.data(),
                                     &outputLength);
    std::u16string got = rewritten ? std::u16string(output.begin(), output.begin() + outputLength) : c.input;
    if (rewritten == c.rewritten && got == c.output && (!rewritten || output[outputLength] == 0)) return true;
    printf("FAIL %s: rewritten %d (want %d), got \"%s\", want \"%s\"\n", c.name, rewritten, c.rewritten,
           Shown(got).c_str(), Shown(c.output).c_str());
    return false;
}

}  // namespace

int main() {
    int failures = 0;
    for (const PauseCase &c : PauseCases()) failures += !Check(c);
    printf("%d failures\n", failures);
    return failures ? 1 : 0;
}
