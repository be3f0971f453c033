#!/bin/sh
# The Go binding's calls against the same calls made from C, in the 32-bit
# tree and then in the 64-bit one, each with its own Wine prefix and host.
# It measures and prints; it never fails on a figure.
#   bindings/go/bench.sh [BUILD_DIR] [ITERATIONS]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD_DIR=$(cd "${1:-$HERE/../../build}" && pwd)
ITERATIONS=${2:-2000}
for tree in "$BUILD_DIR:386" "$BUILD_DIR/x64:amd64"; do
    dir=${tree%:*} arch=${tree##*:}
    bin="Z:$(printf '%s' "$dir/bin" | tr / '\\')"
    export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all
    wineserver -p 2>/dev/null || true
    (cd "$HERE" && env GOCACHE="$dir/go/cache" GOPATH="$dir/go/path" GOPROXY=off GOFLAGS= GOENV=off CGO_ENABLED=0 \
        GOOS=windows GOARCH="$arch" LMR_BIN="$bin" LMRMANIP_DLL="$bin\\LMRManip.dll" \
        LMR_CALL_TIMER="$bin\\lmr_call_timer.dll" \
        go test -exec wine -count=1 -run '^$' -bench . -benchtime "${ITERATIONS}x" .) || status=$?
    wineserver -k 2>/dev/null || true
done
exit "${status:-0}"
