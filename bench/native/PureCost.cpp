// Cost curves of the pieces that need no operating system, natively with
// Google Benchmark. Time per unit of text should stay flat: the rewrite is
// linear in the text's length.
#include <benchmark/benchmark.h>

#include <vector>

#include <cstring>

#include "keys/KeyTableSearch.h"
#include "shared/KeyTableFormat.h"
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

// A version-3 block where command 700 is on 12 of the 18 tables (the search
// reads all 18: 4608 entries) and 18350 in the first list.
std::vector<uint8_t> KeyTableBlock() {
    const uint32_t offset = 64;
    std::vector<uint8_t> block(offset + keys::TablesAreaBytes(3), 0);
    keys::KeyTableHeader header = {offset, 3, 0, keys::KeyTableEntryBytes, keys::KeyTableEntries,
                                   keys::BaseTablePositions};
    std::memcpy(block.data(), &header, sizeof header);
    uint8_t *tables = block.data() + offset;
    for (int position : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17}) {
        uint16_t command = 700;
        std::memcpy(tables + keys::TablePositions[position].Offset + 2 * (65 + position), &command, 2);
    }
    keys::AssignmentRecord record = {18350, 3, 88, 0};
    std::memcpy(tables + keys::AssignmentLists[0].Offset + 49 * sizeof record, &record, sizeof record);
    return block;
}

void KeySearch(benchmark::State &state, uint32_t command, int expected) {
    std::vector<uint8_t> block = KeyTableBlock();
    keys::ShortcutMatch matches[keys::MaxShortcutMatches];
    for (auto _ : state) {
        int found = keys::FindShortcutMatches(block.data(), block.size(), command, matches);
        if (found != expected) state.SkipWithError("wrong number of matches");
        benchmark::DoNotOptimize(matches);
    }
}

void KeyTableSearchWorstCase(benchmark::State &state) { KeySearch(state, 700, 12); }
void KeyListLookup(benchmark::State &state) { KeySearch(state, 18350, 1); }

}  // namespace

BENCHMARK(KeyTableSearchWorstCase);
BENCHMARK(KeyListLookup);
BENCHMARK(PauseInsertionFewSpaces)->RangeMultiplier(2)->Range(16, 1024)->Arg(2047);
BENCHMARK(PauseInsertionManySpaces)->RangeMultiplier(2)->Range(16, 1024)->Arg(2047);

BENCHMARK_MAIN();
