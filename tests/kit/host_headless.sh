#!/bin/sh
# Wine with no display and no null graphics driver (a CI machine whose prefix
# was not set up) can make no window: the host must end with code 1 and say
# what to do. The tree's own prefix has the null driver, so this makes a
# throwaway prefix of its own, and removes it.
# Usage: host_headless.sh LMRHOST.EXE WORK_FOLDER WINE_LOADER
set -eu
host=$1
work=$2
loader=$3
prefix=$work/wineprefix
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$prefix" WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
wineboot -i >/dev/null 2>&1
status=0
"$loader" "$host" -e quit </dev/null >"$work/out" 2>"$work/err" || status=$?
failed=0
if [ "$status" != 1 ]; then
    echo "exit code $status, not 1 (could not start)"
    failed=1
fi
for part in "cannot create the host window (error 1400)" "display" \
    "wine reg add 'HKCU\\Software\\Wine\\Drivers' /v Graphics /d null /f"; do
    if ! grep -qF "$part" "$work/err"; then
        echo "the message does not say: $part"
        failed=1
    fi
done
if [ "$failed" != 0 ]; then
    echo "stderr was:"
    cat "$work/err"
fi
exit "$failed"
