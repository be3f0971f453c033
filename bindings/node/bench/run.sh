#!/bin/sh
# The binding's call costs against the same calls from C, in one tree:
#   run.sh TREE [ITERATIONS]     (TREE: build or build/x64)
# with that tree's DLL, host, prefix and node of its width. It prints the
# table; it never fails on a figure.
set -eu
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
TREE=$(cd "$1" && pwd)
ITERATIONS=${2:-2000}
# NODE_EXE and the variables the tests use, written by the tree's configure.
. "$TREE/bindings/node/node-tree.sh"
# 64-bit node under Wine cannot write to a pipe: its output goes to a file.
OUT="$TREE/bindings/node/call_cost.txt"
status=0
wine "$NODE_EXE" "$ROOT/bindings/node/bench/call_cost.js" "Z:$TREE/bin/lmr_call_timer.dll" "$ITERATIONS" \
    >"$OUT" 2>&1 </dev/null || status=$?
cat "$OUT"
exit "$status"
