#!/bin/sh
# Builds the native cost curves (CMakeLists.txt beside this, with $CXX or
# g++) and runs them: `run.sh SRC OUT [ARGS...]`;
# ARGS go to Google Benchmark (CI passes a short --benchmark_min_time).
# With CALLGRIND=1, also counts the instructions of one call under callgrind
# (min_time 0 makes one iteration), figures that repeat on a noisy machine.
set -eu
SRC=$1
OUT=$2
shift 2
mkdir -p "$OUT"
cmake -S "$SRC/bench/native" -B "$OUT" -DCMAKE_CXX_COMPILER="${CXX:-g++}" -DLMR_WERROR=ON >/dev/null
cmake --build "$OUT" -j 4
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
