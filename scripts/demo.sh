#!/bin/sh
# The main job: the stand-in host under Wine, and the command-line client
# speaking through LMRManip.dll to it, first the 32-bit client, then the
# 64-bit one with the same host. Shows what the clients got and what the
# host received. Builds (and installs the packages for) only what it shows:
# the DLL, the host and the client of both widths.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${1:-$ROOT/build}
LMR_DEMO_ONLY=1 "$ROOT/scripts/build.sh" "$BUILD_DIR" >/dev/null
export WINEPREFIX="$BUILD_DIR/wineprefix" WINEDEBUG=-all
BIN="$BUILD_DIR/bin"
wineserver -p 2>/dev/null || true  # already running is fine
HOST_LOG=$(mktemp)
FIFO=$(mktemp -u)
mkfifo "$FIFO"
cleanup() {
    exec 3>&- 2>/dev/null || true
    rm -f "$FIFO" "$HOST_LOG"
    wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

# The host reads script lines from its stdin; keep it open until the end.
wine "$BIN/lmrhost.exe" -e "reply attribute 7 words=42" -e "reply get-status 2 words=1" \
    -e "sync done=500" -e "speaking 1" \
    -e "keytable version 2" -e "key 0 65 700" -e "key 4 65 700" \
    <"$FIFO" >"$HOST_LOG" 2>&1 &
HOST_PID=$!
exec 3>"$FIFO"
for _ in $(seq 300); do
    grep -q '^started' "$HOST_LOG" && break
    sleep 0.1
done

client() {
    echo "\$ lmrclient $*"
    wine "$BIN/lmrclient.exe" "$@" || true
}
client64() {
    echo "\$ x64/lmrclient $*"
    wine "$BUILD_DIR/x64/bin/lmrclient.exe" "$@" || true
}
client alive
client ready
client say "Hello from LMRManip."
client say --ansi --pauses "Three   spaces make a pause."
client say --notify "A synchronous text, waited for to the end."
client speaking
client stop 7
client attribute 7
client status 2
client set-status 4 7 9
client voice-stopped
client subscribe 5 7
client key 700
client letter 65 7
client reading 65
client64 say --pauses "Hello   from the 64-bit client."
client64 key 700
client64 reading 66

echo quit >&3
wait "$HOST_PID" || true
echo
echo "--- what the stand-in host received ---"
cat "$HOST_LOG"
