#!/bin/sh
# Installs the build into a fresh tree, checks its layout, builds the
# examples against it as an application's own CMake project would
# (find_package), and runs them under Wine.
set -eu
SRC=$1
BUILD=$2
OUT=$3
PREFIX=$OUT/install
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$OUT"
mkdir -p "$OUT"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
for file in bin/LMRManip.dll bin/lmrhost.exe bin/lmrclient.exe include/LMRManip.h \
    lib/libLMRManip.dll.a lib/LMRManip.lib \
    lib/cmake/LMRManip/LMRManipConfig.cmake lib/cmake/LMRManip/LMRManipConfigVersion.cmake; do
    [ -f "$PREFIX/$file" ] || fail "not installed: $file"
done

cmake -S "$SRC/examples" -B "$OUT/examples" -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/i686-w64-mingw32.cmake" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_C_FLAGS="-Wall -Wextra -pedantic -Werror" >/dev/null
cmake --build "$OUT/examples"

# The examples find the installed DLL on PATH, as an application finds a
# DLL installed apart from it.
cd "$OUT"
LMR_EXAMPLES_DIR=$(winepath -w "$OUT/examples") WINEPATH=$(winepath -w "$PREFIX/bin") \
    wine "$BUILD/bin/example_tests.exe"
