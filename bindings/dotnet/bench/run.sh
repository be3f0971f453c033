#!/bin/sh
# The .NET binding's call cost against the same calls from C, in one run:
#   sh bindings/dotnet/bench/run.sh build [CALLS]        (32-bit tree)
#   sh bindings/dotnet/bench/run.sh build/x64 [CALLS]    (64-bit tree)
# after scripts/build.sh. Prints a Markdown table; never fails on a figure.
set -eu
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
TREE=$(cd "$1" && pwd)
CALLS=${2:-2000}
if grep -q '^CMAKE_TOOLCHAIN_FILE.*x86_64' "$TREE/CMakeCache.txt"; then ARCH=x64; else ARCH=x86; fi
export WINEPREFIX="$TREE/wineprefix" WINEDEBUG=-all LMR_HOST="Z:$TREE/bin/lmrhost.exe"
# Wine's helper processes start with the first program and keep its handles:
# start them on /dev/null, so that nothing waits on this script's output.
wineserver -p 2>/dev/null || true
wine "$TREE/bin/lmrhost.exe" -e quit </dev/null >/dev/null 2>&1 || true
status=0
wine "$ROOT/build/tools/dotnet/$ARCH/package/dotnet.exe" "$TREE/bindings/dotnet/bench/LMRManip.Bench.dll" "$CALLS" </dev/null || status=$?
wineserver -k 2>/dev/null || true
exit "$status"
