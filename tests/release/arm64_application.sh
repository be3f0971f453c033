#!/bin/sh
# An ARM64 application built as a user builds one on Linux, from the
# unpacked archive alone: the examples' CMake project with the archive's
# toolchains/aarch64-w64-mingw32.cmake and package, against Debian's MinGW-w64
# headers and the system import libraries the toolchain makes. Then its
# speech test (with the archive's ARM64 host and DLL beside it, as the
# project copies them) and the example that needs no host run in the arm64
# root that runs the ARM64 tree's tests, with that tree's prefix (the one
# that loads the DLL itself from a folder without it, so that it goes on
# without speech).
#   arm64_application.sh SRC UNPACKED OUT ARM64_TREE OBJDUMP CFLAGS
set -eu
SRC=$1 U=$2 OUT=$3 ARM64_TREE=$4 OBJDUMP=$5 CFLAGS=$6
fail() { echo "FAIL: $*" >&2; exit 1; }

BUILD=$OUT/arm64-application
cmake -S "$U/examples" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$U/toolchains/aarch64-w64-mingw32.cmake" \
    -DCMAKE_PREFIX_PATH="$U" -DCMAKE_C_FLAGS="$CFLAGS" >"$BUILD.log" 2>&1 ||
    { cat "$BUILD.log"; fail "the examples did not configure for ARM64 with the archive's toolchain file"; }
grep -qx "LMRManip_DIR:PATH=$U/lib/cmake/LMRManip" "$BUILD/CMakeCache.txt" ||
    fail "the ARM64 examples found a package other than the archive's"
cmake --build "$BUILD" >"$BUILD.log" 2>&1 || { cat "$BUILD.log"; fail "the ARM64 examples did not build"; }
for program in speak_and_stop.exe dynamic_load.exe file_saved/file_saved.exe file_saved/file_saved_speech_test.exe; do
    format=$("$OBJDUMP" -f "$BUILD/$program" 2>/dev/null | sed -n 's/.*file format //p')
    [ "$format" = coff-arm64 ] || fail "the ARM64 example $program is ${format:-not a PE file}"
done
for file in lmrhost.exe LMRManip.dll; do
    cmp -s "$BUILD/file_saved/$file" "$U/arm64/bin/$file" ||
        fail "the ARM64 examples' build copied a $file other than the archive's arm64/bin one"
done

ROOT=$(sed -n 's/^LMR_ARM64_ROOT:PATH=//p' "$ARM64_TREE/CMakeCache.txt")
[ -n "$ROOT" ] || fail "the ARM64 tree names no arm64 root (LMR_ARM64_ROOT) to run the examples in"
# Inside the ARM64 tree, which the root shows at its own path.
RUN=$ARM64_TREE/release-application
rm -rf "$RUN"
mkdir -p "$RUN"
cp -R "$BUILD/file_saved" "$BUILD/dynamic_load.exe" "$RUN/"
export WINEPREFIX="$ARM64_TREE/wineprefix" WINEDEBUG=-all
in_root() { "$SRC/scripts/arm64-wine.sh" "$ROOT" "$ARM64_TREE" "$@"; }
trap 'in_root wineserver -k 2>/dev/null || true; "$SRC/scripts/arm64-wine.sh" --unmount "$ROOT" "$ARM64_TREE" || true' EXIT
cd "$RUN"
status=0
in_root wine file_saved/file_saved_speech_test.exe </dev/null >"$RUN/speech-test.txt" 2>&1 || status=$?
[ "$status" = 0 ] && grep -q '^PASS: ' "$RUN/speech-test.txt" ||
    { cat "$RUN/speech-test.txt"; fail "the ARM64 speech test built from the archive failed ($status)"; }
status=0
in_root wine dynamic_load.exe </dev/null >"$RUN/dynamic-load.txt" 2>&1 || status=$?
[ "$status" = 0 ] && grep -q "LMRManip.dll is not installed" "$RUN/dynamic-load.txt" ||
    { cat "$RUN/dynamic-load.txt"; fail "the ARM64 example that loads the DLL itself failed ($status)"; }
echo "the ARM64 examples built from the archive run"
