#!/bin/sh
# The DLL, the host and the client configure and build with MinGW alone: a
# PATH that holds only CMake, make and this width's MinGW tools, and no
# system folder searched besides, so that none of the bindings' toolchains
# (go, cargo, mcs, python3, npm) is found. Each binding must then be left
# out with a message, and asking for every binding must stop the configure
# with a message that names what is missing.
#   mingw_alone.sh SOURCE_DIR OUT_DIR TOOLCHAIN_FILE TRIPLET
set -eu
SRC=$1 OUT=$2 TOOLCHAIN=$3 TRIPLET=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$OUT"
mkdir -p "$OUT/path"
for tool in cmake make sh /usr/bin/"$TRIPLET"-*; do
    ln -s "$(command -v "$tool")" "$OUT/path/$(basename "$tool")"
done
# What find_program searches besides PATH: nothing of the system's folders.
configure() {  # build folder, further options
    build=$1
    shift
    env PATH="$OUT/path" "$OUT/path/cmake" -S "$SRC" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF \
        -DCMAKE_IGNORE_PATH="/usr/local/bin;/usr/bin;/bin" "$@"
}

configure "$OUT/build" >"$OUT/configure.log" 2>&1 || { cat "$OUT/configure.log"; fail "configure failed"; }
for binding in dotnet rust go node; do
    grep -q "bindings/$binding left out" "$OUT/configure.log" ||
        { cat "$OUT/configure.log"; fail "no message that bindings/$binding is left out"; }
done
env PATH="$OUT/path" "$OUT/path/cmake" --build "$OUT/build" -j 4 --target LMRManip lmrhost lmrclient \
    >"$OUT/build.log" 2>&1 || { tail -40 "$OUT/build.log"; fail "the DLL, host and client did not build"; }
for program in LMRManip.dll lmrhost.exe lmrclient.exe; do
    [ -f "$OUT/build/bin/$program" ] || fail "not built: $program"
done
# Nothing of a binding is left in the packages either.
env PATH="$OUT/path" "$OUT/path/cmake" --build "$OUT/build" --target packages >"$OUT/packages.log" 2>&1 ||
    { cat "$OUT/packages.log"; fail "the packages target fails without the bindings"; }
[ -z "$(ls -A "$OUT/build/packages" 2>/dev/null)" ] || fail "packages made without their toolchains"

if configure "$OUT/required" -DLMR_REQUIRE_BINDINGS=ON >"$OUT/required.log" 2>&1; then
    fail "the configure asking for every binding succeeded without their toolchains"
fi
for program in mcs python3 cargo go npm; do
    grep -q "not found:.*$program" "$OUT/required.log" ||
        { cat "$OUT/required.log"; fail "the configure's error does not name $program"; }
done
echo "built with MinGW alone; the bindings left out, and refused when required"
