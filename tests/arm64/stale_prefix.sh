#!/bin/sh
# A prefix in the ARM64 tree that another Wine made is noticed and made anew
# by scripts/arm64-wine.sh, so that the program still runs: one holding
# another machine's system DLLs, and one of ARM64 DLLs that an older root's
# Wine made (no record of this root's suite).
#   stale_prefix.sh ROOT TREE PROGRAM OTHER_MACHINE_DLL ARM64_DLL
set -eu
ROOT=$1 TREE=$2 PROGRAM=$3 OTHER=$4 ARM64=$5
WINE_SH=$(cd "$(dirname "$0")/../.." && pwd)/scripts/arm64-wine.sh
export WINEPREFIX="$TREE/stale-prefix" WINEDEBUG=-all
failed=0
for case in "another machine's:$OTHER" "an older root's:$ARM64"; do
    name=${case%%:*} dll=${case#*:}
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX/drive_c/windows/system32"
    cp "$dll" "$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
    touch "$WINEPREFIX/.lmrmanip-ready"
    if ! "$WINE_SH" "$ROOT" "$TREE" wine "$PROGRAM" >"$TREE/stale-prefix.out" 2>&1; then
        echo "FAIL: a prefix of $name Wine: the program did not run"; cat "$TREE/stale-prefix.out"; failed=1
    elif ! grep -q 'making it anew' "$TREE/stale-prefix.out"; then
        echo "FAIL: a prefix of $name Wine was not noticed"; cat "$TREE/stale-prefix.out"; failed=1
    elif [ "$(cat "$WINEPREFIX/.lmrmanip-root-suite")" != "$(cat "$ROOT/.lmrmanip-suite")" ]; then
        echo "FAIL: the prefix made anew does not record the root's suite"; failed=1
    else
        echo "ok: a prefix of $name Wine is made anew"
    fi
    # The prefix made anew is used as it is the next time.
    if [ "$failed" = 0 ] && "$WINE_SH" "$ROOT" "$TREE" wine "$PROGRAM" 2>&1 | grep -q 'making it anew'; then
        echo "FAIL: a prefix this root's Wine made was made anew again"; failed=1
    fi
    "$WINE_SH" "$ROOT" "$TREE" wineserver -k 2>/dev/null || true
done
rm -rf "$WINEPREFIX" "$TREE/stale-prefix.out"
exit "$failed"
