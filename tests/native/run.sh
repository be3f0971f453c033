#!/bin/sh
# Builds the native checks of the pieces that need no operating system
# (CMakeLists.txt beside this, with the build machine's compiler, $CXX or
# g++) and runs them.
set -eu
SRC=$1
OUT=$2
cmake -S "$SRC/tests/native" -B "$OUT" -DCMAKE_CXX_COMPILER="${CXX:-g++}" -DLMR_WERROR=ON >/dev/null
cmake --build "$OUT" -j 4
"$OUT/pause_tags_native"
"$OUT/key_table_search_native"
"$OUT/data_area_native"
"$OUT/numbers_native"
