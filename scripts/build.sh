#!/bin/sh
# Installs what is missing, then configures and builds the 32-bit tree in
# build/ (or $1), the 64-bit tree in its x64/ folder and the ARM64 tree in
# its arm64/ folder. Each tree has its own Wine prefix, and each width's
# knows where the other's programs are, for the tests that mix the two.
# LMR_DEMO_ONLY=1 builds what the demo shows alone: the DLL, the stand-in
# host and the client of both widths, in the same trees, with no tests, no
# ARM64 tree and no bindings' packages.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${1:-$ROOT/build}
# Absolute, since each tree is told where the other's programs are.
BUILD_DIR=$(mkdir -p "$BUILD_DIR" && cd "$BUILD_DIR" && pwd)
X64_DIR=$BUILD_DIR/x64
configure() {
    tree=$1 toolchain=$2
    shift 2
    # shellcheck disable=SC2086  # several options, split on blanks
    cmake -S "$ROOT" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/$toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DLMR_WERROR=ON "$@" ${LMR_CMAKE_ARGS:-} >/dev/null
}
if [ "${LMR_DEMO_ONLY:-}" = 1 ]; then
    "$ROOT/scripts/bootstrap.sh" "$BUILD_DIR"
    for tree in "$BUILD_DIR":i686-w64-mingw32 "$X64_DIR":x86_64-w64-mingw32; do
        # Tests and bindings off for this configure only: the full build
        # sets both again.
        configure "${tree%%:*}" "${tree##*:}" -DBUILD_TESTING=OFF -DLMR_REQUIRE_BINDINGS=OFF
        cmake --build "${tree%%:*}" -j "$(nproc)" --target LMRManip lmrhost lmrclient
    done
    exit 0
fi
"$ROOT/scripts/bootstrap.sh" "$BUILD_DIR"
"$ROOT/scripts/bootstrap.sh" "$X64_DIR"
# LMR_CMAKE_ARGS: further options for configuring the trees. LMR_BUILD_ONLY=1
# leaves the tests out (the release build), and with them their set-up.
# The tests are set on again each time, as a demo build leaves them off.
if [ "${LMR_BUILD_ONLY:-}" = 1 ]; then
    LMR_CMAKE_ARGS="-DBUILD_TESTING=OFF --no-warn-unused-cli ${LMR_CMAKE_ARGS:-}"
else
    LMR_CMAKE_ARGS="-DBUILD_TESTING=ON ${LMR_CMAKE_ARGS:-}"
fi
# The ARM64 tree (the DLL and LMRTestHost.lib, MSVC-style, and its tests
# under an arm64 Wine) needs clang, lld-link and LLVM's tools, which the
# bootstrap installs; CI requires it (LMR_REQUIRE_ARM64=1).
ARM64_DIR=$BUILD_DIR/arm64
ARM64_ROOT=$BUILD_DIR/tools/arm64-root
if command -v clang >/dev/null 2>&1 && command -v lld-link >/dev/null 2>&1 &&
   command -v llvm-dlltool-14 >/dev/null 2>&1 && command -v llvm-readobj-14 >/dev/null 2>&1; then
    if [ "${LMR_BUILD_ONLY:-}" != 1 ]; then
        "$ROOT/scripts/arm64-chroot.sh" "$ARM64_ROOT"
    fi
    # Its bindings' tests refuse the x64 DLL and install the 32-bit tree's
    # npm package.
    configure "$ARM64_DIR" aarch64-pc-windows-msvc -DLMR_ARM64_ROOT="$ARM64_ROOT" -DLMR_REQUIRE_BINDINGS=ON \
        -DLMR_OTHER_WIDTH_BIN="$X64_DIR/bin" -DLMR_PACKAGES="$BUILD_DIR/packages"
    LMR_ARM64_BIN_ARG=-DLMR_ARM64_BIN=$ARM64_DIR/bin
elif [ "${LMR_REQUIRE_ARM64:-}" = 1 ]; then
    echo "build.sh: no clang, lld-link and LLVM tools for the ARM64 tree" >&2
    exit 1
else
    echo "build.sh: no clang, lld-link and LLVM tools: no ARM64 tree" >&2
    LMR_ARM64_BIN_ARG=
fi
configure "$BUILD_DIR" i686-w64-mingw32 -DLMR_REQUIRE_BINDINGS=ON -DLMR_OTHER_WIDTH_BIN="$X64_DIR/bin" ${LMR_ARM64_BIN_ARG:+"$LMR_ARM64_BIN_ARG"}
configure "$X64_DIR" x86_64-w64-mingw32 -DLMR_REQUIRE_BINDINGS=ON -DLMR_OTHER_WIDTH_BIN="$BUILD_DIR/bin"
[ -z "$LMR_ARM64_BIN_ARG" ] || cmake --build "$ARM64_DIR" -j "$(nproc)"
cmake --build "$BUILD_DIR" -j "$(nproc)"
cmake --build "$X64_DIR" -j "$(nproc)"
# The bindings' packages need the DLLs of both widths (and of ARM64).
cmake --build "$BUILD_DIR" --target packages
