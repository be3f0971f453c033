#!/bin/sh
# Installs the build (and the other width's, when there is one) into a fresh
# tree, checks its layout and the width of every file in it, builds the
# examples against it as an application's own CMake project would
# (find_package), and runs them under Wine. A tree without the consumer's
# width must turn the consumer away with a message that says so.
set -eu
SRC=$1         # the sources
BUILD=$2       # this width's build tree
OUT=$3         # scratch folder
WIDTH=$4       # x86 or x64: this build's
OBJDUMP=$5     # reads PE files of both widths
OTHER_BUILD=${6:-}  # the other width's build tree, if any
PREFIX=$OUT/install
fail() { echo "FAIL: $*" >&2; exit 1; }

toolchain() { [ "$1" = x64 ] && echo "$SRC/cmake/x86_64-w64-mingw32.cmake" || echo "$SRC/cmake/i686-w64-mingw32.cmake"; }
format() { [ "$1" = x64 ] && echo coff-x86-64 || echo coff-i386; }
other() { [ "$1" = x64 ] && echo x86 || echo x64; }
configure_examples() {  # width, prefix, build folder
    cmake -S "$SRC/examples" -B "$3" -DCMAKE_TOOLCHAIN_FILE="$(toolchain "$1")" \
        -DCMAKE_PREFIX_PATH="$2" -DCMAKE_C_FLAGS="-Wall -Wextra -pedantic -Werror"
}
check_format() {  # width, file
    "$OBJDUMP" -f "$2" | grep -q "file format $(format "$1")$" || fail "$2 is not $(format "$1")"
}
check_width() {  # width, prefix
    [ -f "$2/$1/lib/LMRManip.def" ] || fail "not installed: $1/lib/LMRManip.def"
    for file in bin/LMRManip.dll bin/lmrhost.exe bin/lmrclient.exe lib/libLMRManip.dll.a lib/LMRManip.lib \
                lib/libLMRTestHost.a lib/LMRTestHost.lib; do
        [ -f "$2/$1/$file" ] || fail "not installed: $1/$file"
        check_format "$1" "$2/$1/$file"
    done
}

rm -rf "$OUT"
mkdir -p "$OUT"

# This width alone: the other width's consumer is turned away.
cmake --install "$BUILD" --prefix "$OUT/one-width" >/dev/null
OTHER=$(other "$WIDTH")
if configure_examples "$OTHER" "$OUT/one-width" "$OUT/turned-away" >"$OUT/turned-away.log" 2>&1; then
    fail "a $OTHER consumer found a tree that holds only $WIDTH"
fi
# CMake wraps the message to its width, where the path's length decides.
tr -s ' \n' '  ' <"$OUT/turned-away.log" | grep -q "holds no $OTHER build" ||
    { cat "$OUT/turned-away.log"; fail "a $OTHER consumer was not told why"; }

# The whole kit: both widths into one tree.
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
[ -z "$OTHER_BUILD" ] || cmake --install "$OTHER_BUILD" --prefix "$PREFIX" >/dev/null
for file in include/LMRManip.h include/LMRTestHost.h lib/cmake/LMRManip/LMRManipConfig.cmake lib/cmake/LMRManip/LMRManipConfigVersion.cmake; do
    [ -f "$PREFIX/$file" ] || fail "not installed: $file"
done
check_width "$WIDTH" "$PREFIX"
[ -z "$OTHER_BUILD" ] || check_width "$OTHER" "$PREFIX"

# An MSVC-style project: the package gives it the .lib files, the DLL's
# import library and the test-host library of its width.
if command -v clang >/dev/null || command -v clang-14 >/dev/null; then
    [ "$WIDTH" = x64 ] && msvc=x86_64-pc-windows-msvc || msvc=i686-pc-windows-msvc
    cmake -S "$SRC/tests/kit/msvc/test_host_project" -B "$OUT/msvc" -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/$msvc.cmake" \
        -DCMAKE_PREFIX_PATH="$PREFIX" >"$OUT/msvc.log" 2>&1 ||
        { cat "$OUT/msvc.log"; fail "an MSVC-style project could not use the package"; }
    printf '%s\n' "$PREFIX/$WIDTH/lib/LMRManip.lib" "$PREFIX/$WIDTH/lib/LMRTestHost.lib" | diff - "$OUT/msvc/linked.txt" ||
        fail "an MSVC-style project was given other libraries than $WIDTH/lib's LMRManip.lib and LMRTestHost.lib"
fi

configure_examples "$WIDTH" "$PREFIX" "$OUT/examples" >/dev/null
cmake --build "$OUT/examples"
for program in speak_and_stop.exe dynamic_load.exe file_saved/file_saved.exe file_saved/file_saved_speech_test.exe; do
    check_format "$WIDTH" "$OUT/examples/$program"
done

# The examples find the installed DLL on PATH, as an application finds a
# DLL installed apart from it.
cd "$OUT"
LMR_EXAMPLES_DIR=$(winepath -w "$OUT/examples") WINEPATH=$(winepath -w "$PREFIX/$WIDTH/bin") \
    wine "$BUILD/bin/example_tests.exe"
# The example's own speech test, as its project registers it.
(cd "$OUT/examples" && ctest --output-on-failure)
