#!/bin/sh
# Runs the POSIX shell snippet of docs/testing-your-application.md under
# Wine, as a CI script would, in its three outcomes: the expectations met,
# a host that ends before it is up (another host runs), and a host that
# never comes up (a program that never reports). The last two must fail the step at once and within the
# 30 s the text states.
set -eu
DOC=$1
HOST=$2
CLIENT=$3
OUT=$4
LOADER=$5
mkdir -p "$OUT"
cd "$OUT"
# The snippet with Wine in front of each program, lmrclient's say standing
# in for the application, and the host started by a function that a case
# can replace.
{
    echo 'case $MODE in'
    echo 'never-up) run_host() { exec sleep 45; } ;;'
    echo '*) run_host() { exec "$LOADER" "$HOST" "$@"; } ;;'
    echo 'esac'
    awk '/^    : > host.log/ { on = 1 }
         on { print substr($0, 5) }
         on && /^    wait \$host/ { exit }' "$DOC" |
        sed -e 's|^lmrhost\.exe |run_host |' \
            -e 's|my-app\.exe --self-test|"$LOADER" "$CLIENT" say "File saved"|'
} >snippet.sh
grep -q '^run_host ' snippet.sh && grep -q 'wait \$host' snippet.sh ||
    { echo "FAIL: no snippet found in $DOC" >&2; exit 1; }
printf 'speech File saved\ntimeout 15000\n' >saved.expect
export LOADER HOST CLIENT

# Runs the snippet in MODE $1; sets CODE, SAID and TOOK (seconds).
run() {
    start=$(date +%s)
    CODE=0
    SAID=$(MODE=$1 sh snippet.sh 2>&1) || CODE=$?
    TOOK=$(($(date +%s) - start))
}

run ""
[ "$CODE" -eq 0 ] || { echo "FAIL: expectations met, exit code $CODE: $SAID" >&2; exit 1; }

"$LOADER" "$HOST" </dev/null >blocker.log 2>&1 &
blocker=$!
for _ in $(seq 300); do grep -q '^started' blocker.log && break; sleep 0.1; done
run ""
kill "$blocker"
wait "$blocker" || true
case $SAID in *"ended before it was up (exit code 3)"*) ;; *) echo "FAIL: host ended: $SAID" >&2; exit 1 ;; esac
[ "$CODE" -ne 0 ] && [ "$TOOK" -lt 15 ] || { echo "FAIL: host ended: exit code $CODE after $TOOK s" >&2; exit 1; }

run never-up
case $SAID in *"did not come up within 30 s"*) ;; *) echo "FAIL: never up: $SAID" >&2; exit 1 ;; esac
[ "$CODE" -ne 0 ] && [ "$TOOK" -ge 29 ] && [ "$TOOK" -le 40 ] ||
    { echo "FAIL: never up: exit code $CODE after $TOOK s, not about 30" >&2; exit 1; }
echo "the snippet: met, ended at once, gave up after $TOOK s"
