#!/bin/sh
# Runs one test file with a Windows node under Wine: run.sh NODE_EXE LOG FILE.
# node's output goes to a file, which is then shown: 64-bit node under Wine
# cannot write to a pipe, which is what ctest gives it.
set -u
NODE=$1
LOG=$2
FILE=$3
wine "$NODE" --test-reporter=spec "$FILE" >"$LOG" 2>&1 </dev/null
status=$?
cat "$LOG"
exit "$status"
