#!/bin/sh
# Runs one test file with a Windows node under Wine: run.sh NODE_EXE LOG FILE.
# node's output goes to a file, which is then shown: 64-bit node under Wine
# cannot write to a pipe, which is what ctest gives it.
# A node that has not ended within LIMIT seconds (a crash under Wine can
# leave the process standing) is ended, with the prefix's programs, so that
# its host cannot hold the prefix for the next suite; its log is shown all
# the same.
set -u
NODE=$1
LOG=$2
FILE=$3
LIMIT=120
timeout -k 10 "$LIMIT" wine "$NODE" --test-reporter=spec "$FILE" >"$LOG" 2>&1 </dev/null
status=$?
cat "$LOG"
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "node did not end within $LIMIT s"
    wineserver -k
fi
exit "$status"
