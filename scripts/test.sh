#!/bin/sh
# The test command: set-up, build, and every test under Wine.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${1:-$ROOT/build}
"$ROOT/scripts/build.sh" "$BUILD_DIR"
export WINEPREFIX="$BUILD_DIR/wineprefix" WINEDEBUG=-all
# One persistent wineserver for the run keeps each program start fast; it
# ends with the run, and only this prefix's programs with it.
wineserver -p 2>/dev/null || true  # already running is fine
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine starts its service and desktop processes with the first program and
# first window; they live as long as the server and keep the standard handles
# they were given, so let them inherit nothing that ctest waits on.
wine "$BUILD_DIR/bin/lmrhost.exe" -e quit </dev/null >/dev/null 2>&1 || true
cd "$BUILD_DIR"
ctest --output-on-failure
