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
