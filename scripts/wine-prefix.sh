#!/bin/sh
# Creates the private Wine prefix once: windows need no X display (null
# graphics driver), so the tests run headless.
set -eu
PREFIX=$1
export WINEPREFIX="$PREFIX" WINEDEBUG=-all
if [ ! -f "$PREFIX/.lmrmanip-ready" ]; then
    mkdir -p "$PREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wineserver -w
    touch "$PREFIX/.lmrmanip-ready"
fi
# A program that crashes prints its backtrace and ends, instead of waiting
# for someone to close a crash dialog that no one can see.
if [ ! -f "$PREFIX/.lmrmanip-no-crash-dialog" ]; then
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    touch "$PREFIX/.lmrmanip-no-crash-dialog"
fi
