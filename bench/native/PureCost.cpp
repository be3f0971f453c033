// Cost curves of the pieces that need no operating system, natively with
// Google Benchmark. Time per unit of text should stay flat: the rewrite is
// linear in the text's length.
#include <benchmark/benchmark.h>

#include <vector>

#include "speech/PauseTags.h"

namespace {

// A text of `length` units with a space every `spacing` units.
std::vector<uint16_t> Text(int length, int spacing) {
    std::vector<uint16_t> text(length, 'a');
    for (int i = spacing - 1; i < length; i += spacing) text[i] = ' ';
    return text;
}

void PauseInsertion(benchmark::State &state, int spacing) {
    int length = (int)state.range(0);
    std::vector<uint16_t> text = Text(length, spacing);
    std::vector<uint16_t> output(PauseOutputUnits(length));
    int outputLength;
    for (auto _ : state) {
        std::fill(output.begin(), output.end(), 0);
        benchmark::DoNotOptimize(InsertPauseTags(text.data(), length, 20, output.data(), &outputLength));
    }
    state.SetItemsProcessed(state.iterations() * length);
}

void PauseInsertionFewSpaces(benchmark::State &state) { PauseInsertion(state, 64); }
void PauseInsertionManySpaces(benchmark::State &state) { PauseInsertion(state, 4); }

}  // namespace

BENCHMARK(PauseInsertionFewSpaces)->RangeMultiplier(2)->Range(16, 1024)->Arg(2047);
BENCHMARK(PauseInsertionManySpaces)->RangeMultiplier(2)->Range(16, 1024)->Arg(2047);

BENCHMARK_MAIN();
