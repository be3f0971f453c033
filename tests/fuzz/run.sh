#!/bin/sh
# Builds the fuzz targets of the pieces that need no operating system with
# libFuzzer and the address and undefined-behaviour sanitizers
# (CMakeLists.txt beside this, with $FUZZ_CXX, else clang++ or clang++-14),
# and runs each for SECONDS (default 60). Fails on any finding; the crashing
# input is kept in OUT/artifacts. The seed corpus is copied to OUT, so new
# inputs never land in the source tree.
#   tests/fuzz/run.sh [SECONDS [OUT]]
set -eu
SRC=$(cd "$(dirname "$0")/../.." && pwd)
SECONDS_EACH=${1:-60}
OUT=${2:-$SRC/build/fuzz}
if [ -z "${FUZZ_CXX:-}" ]; then
    FUZZ_CXX=$(command -v clang++ || command -v clang++-14 || true)
    [ -n "$FUZZ_CXX" ] || { echo "no clang++ for the fuzz targets (set FUZZ_CXX)"; exit 1; }
fi
mkdir -p "$OUT/artifacts"
cmake -S "$SRC/tests/fuzz" -B "$OUT/build" -DCMAKE_CXX_COMPILER="$FUZZ_CXX" -DLMR_WERROR=ON >/dev/null
cmake --build "$OUT/build" -j 4

# target, the longest input worth trying
run_target() {
    name=$1 max_len=$2
    rm -rf "$OUT/corpus/$name"
    mkdir -p "$OUT/corpus/$name"
    cp "$SRC/tests/fuzz/corpus/$name/"* "$OUT/corpus/$name/"
    if ! "$OUT/build/$name" -max_total_time="$SECONDS_EACH" -max_len="$max_len" -timeout=10 -error_exitcode=77 \
            -print_final_stats=1 -artifact_prefix="$OUT/artifacts/$name-" "$OUT/corpus/$name" \
            >"$OUT/$name.log" 2>&1; then
        tail -n 40 "$OUT/$name.log"
        echo "$name: FINDING (see $OUT/$name.log and $OUT/artifacts)"
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$OUT/$name.log")
    echo "$name: no finding in ${SECONDS_EACH} s, $runs inputs"
}

run_target pause_tags 4096
run_target key_table_search 12000
run_target data_area_bounds 16
