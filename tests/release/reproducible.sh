#!/bin/sh
# Two runs of the release command on the same sources, each from an empty
# build folder of its own, must give byte-identical archives. On a
# difference, names the files inside that differ. A release build sets up no
# Wine prefix: it runs no test. And --reuse of the trees that the tests
# built, from the same sources, packs the same bytes too.
set -eu
SRC=$1   # the sources
OUT=$2   # scratch folder
TREE=$3  # the tests' 32-bit tree (its x64/ the 64-bit one)
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$OUT"
for run in a b; do
    mkdir -p "$OUT/build-$run"
    "$SRC/scripts/release.sh" --allow-dirty --build-dir "$OUT/build-$run" --out "$OUT/dist-$run" \
        >"$OUT/release-$run.log" 2>&1 || { cat "$OUT/release-$run.log"; fail "release run $run failed"; }
    for prefix in "$OUT/build-$run/wineprefix" "$OUT/build-$run/x64/wineprefix"; do
        [ ! -e "$prefix" ] || fail "release run $run made a Wine prefix, $prefix"
    done
    rm -rf "$OUT/build-$run"
done
"$SRC/scripts/release.sh" --allow-dirty --reuse "$TREE" --out "$OUT/dist-reuse" >"$OUT/release-reuse.log" 2>&1 ||
    { cat "$OUT/release-reuse.log"; fail "release --reuse failed"; }
a=$(ls "$OUT/dist-a"/*.zip)
same() {  # run, what it is
    if ! cmp -s "$a" "$OUT/dist-$1/$(basename "$a")"; then
        for run in a "$1"; do python3 -m zipfile -e "$OUT/dist-$run"/*.zip "$OUT/unpacked-$run"; done
        diff -rq "$OUT/unpacked-a" "$OUT/unpacked-$1" >&2 || true
        fail "$2 gave a different archive"
    fi
    cmp -s "$a.sha256" "$OUT/dist-$1/$(basename "$a").sha256" || fail "$2 gave a different checksum file"
}
same b "a second release run"
same reuse "release --reuse $TREE"
echo "two runs and --reuse gave the same $(basename "$a"), $(sha256sum <"$a" | cut -c1-64)"
