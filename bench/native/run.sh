#!/bin/sh
# Builds the native cost curves and runs them: `run.sh SRC OUT [ARGS...]`;
# ARGS go to Google Benchmark (CI passes a short --benchmark_min_time).
# With CALLGRIND=1, also counts the instructions of one call under callgrind
# (min_time 0 makes one iteration), figures that repeat on a noisy machine.
set -eu
SRC=$1
OUT=$2
shift 2
mkdir -p "$OUT"
${CXX:-g++} -std=c++17 -O2 -Wall -Wextra -Werror -I"$SRC/src" "$SRC/bench/native/PureCost.cpp" \
    "$SRC/src/speech/PauseTags.cpp" "$SRC/src/keys/KeyTableSearch.cpp" -lbenchmark -lpthread -o "$OUT/pure_cost"
"$OUT/pure_cost" "$@"
if [ "${CALLGRIND:-0}" = 1 ]; then
    for filter in PauseInsertionFewSpaces/16 PauseInsertionFewSpaces/2047 PauseInsertionManySpaces/16 \
        PauseInsertionManySpaces/2047 KeyTableSearchWorstCase KeyListLookup; do
        count=$(valgrind --tool=callgrind --toggle-collect='*InsertPauseTags*' \
            --toggle-collect='*FindShortcutMatches*' \
            --callgrind-out-file="$OUT/callgrind.out" "$OUT/pure_cost" --benchmark_filter="$filter\$" \
            --benchmark_min_time=0 2>&1 | sed -n 's/.*Collected : //p')
        echo "$filter: $count instructions per call"
    done
fi
