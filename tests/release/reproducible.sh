#!/bin/sh
# Two runs of the release command on the same sources, each from an empty
# build folder of its own, must give byte-identical archives. On a
# difference, names the files inside that differ.
set -eu
SRC=$1  # the sources
OUT=$2  # scratch folder
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$OUT"
for run in a b; do
    mkdir -p "$OUT/build-$run"
    "$SRC/scripts/release.sh" --allow-dirty --build-dir "$OUT/build-$run" --out "$OUT/dist-$run" \
        >"$OUT/release-$run.log" 2>&1 || { cat "$OUT/release-$run.log"; fail "release run $run failed"; }
    rm -rf "$OUT/build-$run"
done
a=$(ls "$OUT/dist-a"/*.zip)
b=$(ls "$OUT/dist-b"/*.zip)
if ! cmp -s "$a" "$b"; then
    for run in a b; do python3 -m zipfile -e "$OUT/dist-$run"/*.zip "$OUT/unpacked-$run"; done
    diff -rq "$OUT/unpacked-a" "$OUT/unpacked-b" >&2 || true
    fail "two release runs gave different archives"
fi
cmp -s "$a.sha256" "$b.sha256" || fail "the checksum files differ"
echo "two runs gave the same $(basename "$a"), $(sha256sum <"$a" | cut -c1-64)"
