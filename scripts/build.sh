#!/bin/sh
# Installs what is missing, then configures and builds the 32-bit tree in
# build/ (or $1) and the 64-bit tree in its x64/ folder. Each tree has its own
# Wine prefix, and each knows where the other's programs are, for the tests
# that mix the two widths.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${1:-$ROOT/build}
# Absolute, since each tree is told where the other's programs are.
BUILD_DIR=$(mkdir -p "$BUILD_DIR" && cd "$BUILD_DIR" && pwd)
X64_DIR=$BUILD_DIR/x64
"$ROOT/scripts/bootstrap.sh" "$BUILD_DIR"
"$ROOT/scripts/bootstrap.sh" "$X64_DIR"
# LMR_CMAKE_ARGS: further options for configuring both trees. LMR_BUILD_ONLY=1
# leaves the tests out (the release build), and with them their set-up.
if [ "${LMR_BUILD_ONLY:-}" = 1 ]; then
    LMR_CMAKE_ARGS="-DBUILD_TESTING=OFF --no-warn-unused-cli ${LMR_CMAKE_ARGS:-}"
fi
configure() {
    # shellcheck disable=SC2086  # several options, split on blanks
    cmake -S "$ROOT" -B "$1" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$2.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DLMR_WERROR=ON -DLMR_REQUIRE_BINDINGS=ON -DLMR_OTHER_WIDTH_BIN="$3" \
        ${LMR_CMAKE_ARGS:-} >/dev/null
}
configure "$BUILD_DIR" i686-w64-mingw32 "$X64_DIR/bin"
configure "$X64_DIR" x86_64-w64-mingw32 "$BUILD_DIR/bin"
cmake --build "$BUILD_DIR" -j "$(nproc)"
cmake --build "$X64_DIR" -j "$(nproc)"
# The bindings' packages need the DLLs of both widths.
cmake --build "$BUILD_DIR" --target packages
