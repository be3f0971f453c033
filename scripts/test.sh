#!/bin/sh
# The test command: set-up, build, and every test under Wine, first of the
# 32-bit tree, then of the 64-bit one, then of the ARM64 one. Each tree runs
# in its own prefix, one after the other, so their hosts never meet by
# accident. Arguments after
# the build folder go to ctest, e.g. `scripts/test.sh build -R kit`.
set -eu
# This Wine has no preloader to keep the low address space free before a
# process's unix loader runs, and the kernel starts the loader's heap at a
# random place in the gigabyte above the loader (0x7d000000). Now and then
# the heap covers 0x7ffe0000, where each process must map its shared user
# data; that process then dies before it starts ("failed to map the shared
# user data: c0000018", and CreateProcess fails with error 1359). Without
# address space randomisation the heap starts where the loader ends, so the
# whole run, set-up included, goes without it.
if [ -z "${LMR_FIXED_LAYOUT:-}" ]; then
    export LMR_FIXED_LAYOUT=1
    exec setarch "$(uname -m)" --addr-no-randomize sh "$0" "$@"
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${1:-$ROOT/build}
[ $# -eq 0 ] || shift
BUILD_DIR=$(mkdir -p "$BUILD_DIR" && cd "$BUILD_DIR" && pwd)
"$ROOT/scripts/build.sh" "$BUILD_DIR"
export WINEDEBUG=-all

run_tree() {
    tree=$1
    shift
    export WINEPREFIX="$tree/wineprefix"
    # One persistent wineserver for the run keeps each program start fast; it
    # ends with the run, and only this prefix's programs with it.
    wineserver -p 2>/dev/null || true  # already running is fine
    trap 'wineserver -k 2>/dev/null || true' EXIT
    # Wine starts its service and desktop processes with the first program and
    # first window; they live as long as the server and keep the standard
    # handles they were given, so let them inherit nothing that ctest waits on.
    wine "$tree/bin/lmrhost.exe" -e quit </dev/null >/dev/null 2>&1 || true
    status=0
    (cd "$tree" && ctest --output-on-failure "$@") || status=$?
    wineserver -k 2>/dev/null || true
    WINEPREFIX="$tree/wineprefix-cp932" wineserver -k 2>/dev/null || true
    trap - EXIT
    return "$status"
}

# The ARM64 tree's programs run in the arm64 root's Wine, through
# scripts/arm64-wine.sh (its ctest emulator, which makes the prefix), with a
# prefix and a persistent wineserver of their own there; the root's mounts
# come down at the end.
run_arm64_tree() {
    tree=$1
    shift
    root=$BUILD_DIR/tools/arm64-root
    in_root() { "$ROOT/scripts/arm64-wine.sh" "$root" "$tree" "$@"; }
    export WINEPREFIX="$tree/wineprefix"
    trap 'in_root wineserver -k 2>/dev/null || true; "$ROOT/scripts/arm64-wine.sh" --unmount "$root" "$tree"' EXIT
    in_root wineserver -p 2>/dev/null || true  # already running is fine
    # As in run_tree: Wine's service and desktop processes start here, with
    # the host where this tree builds one (the other program takes no
    # arguments and ignores them).
    warm=$tree/bin/lmrhost.exe
    [ -f "$warm" ] || warm=$tree/bin/arm64_host_absent.exe
    in_root wine "$warm" -e quit </dev/null >/dev/null 2>&1 || true
    status=0
    (cd "$tree" && ctest --output-on-failure "$@") || status=$?
    in_root wineserver -k 2>/dev/null || true
    "$ROOT/scripts/arm64-wine.sh" --unmount "$root" "$tree"
    trap - EXIT
    return "$status"
}

failed=0
run_tree "$BUILD_DIR" "$@" || failed=1
run_tree "$BUILD_DIR/x64" "$@" || failed=1
if [ -f "$BUILD_DIR/arm64/CTestTestfile.cmake" ]; then
    run_arm64_tree "$BUILD_DIR/arm64" "$@" || failed=1
fi
exit "$failed"
