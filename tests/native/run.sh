#!/bin/sh
# Builds the OS-free pieces natively with the host compiler and runs their
# checks; with the address and undefined-behaviour sanitizers when they link.
set -eu
SRC=$1
OUT=$2
mkdir -p "$OUT"
CXX=${CXX:-g++}
FLAGS="-std=c++17 -g -O1 -Wall -Wextra -Werror -I$SRC/src -I$SRC/tests"
SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=all"
echo 'int main(){return 0;}' > "$OUT/probe.cpp"
$CXX $SANITIZE "$OUT/probe.cpp" -o "$OUT/probe" 2>/dev/null || SANITIZE=
$CXX $FLAGS $SANITIZE "$SRC/tests/native/PauseTagsNative.cpp" "$SRC/src/speech/PauseTags.cpp" \
    -o "$OUT/pause_tags_native"
"$OUT/pause_tags_native"
$CXX $FLAGS $SANITIZE "$SRC/tests/native/KeyTableSearchNative.cpp" "$SRC/src/keys/KeyTableSearch.cpp" \
    -o "$OUT/key_table_search_native"
"$OUT/key_table_search_native"
$CXX $FLAGS $SANITIZE "$SRC/tests/native/DataAreaNative.cpp" -o "$OUT/data_area_native"
"$OUT/data_area_native"
$CXX $FLAGS $SANITIZE "$SRC/tests/native/NumbersNative.cpp" "$SRC/src/shared/Numbers.cpp" -o "$OUT/numbers_native"
"$OUT/numbers_native"
