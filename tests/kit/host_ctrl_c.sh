#!/bin/sh
# Ctrl+C ends the stand-in host the clean way: Wine turns SIGINT into the
# console's Ctrl+C event, so this is what a person at the console does.
# LOADER is the Wine loader of the host's width: `wine` starts a 64-bit
# program as a child of its own process, which a signal sent to the pid of
# `wine` would miss (a terminal's Ctrl+C reaches both, being sent to the
# whole foreground group).
set -eu
HOST=$1
OUT=$2
LOADER=$3
mkdir -p "$OUT"
FIFO=$OUT/stdin
LOG=$OUT/report
rm -f "$FIFO" "$LOG"
mkfifo "$FIFO"
"$LOADER" "$HOST" <"$FIFO" >"$LOG" 2>&1 &
PID=$!
exec 3>"$FIFO"  # its stdin stays open: only Ctrl+C can end it
for _ in $(seq 300); do
    grep -q '^started' "$LOG" && break
    sleep 0.1
done
grep -q '^started' "$LOG" || { kill "$PID"; echo "FAIL: the host did not start" >&2; exit 1; }
kill -INT "$PID"
CODE=0
wait "$PID" || CODE=$?
exec 3>&-
cat "$LOG"
[ "$CODE" -eq 0 ] || { echo "FAIL: exit code $CODE after Ctrl+C" >&2; exit 1; }
grep -q '^stopped' "$LOG" || { echo "FAIL: no 'stopped' report after Ctrl+C" >&2; exit 1; }
