#!/bin/sh
# Two runs of the release command on the same commit, each from an empty
# build folder of its own, must give byte-identical archives. On a
# difference, names the files inside that differ. The runs are made in a
# clone of the sources, where untracked files lie in the bindings' folders,
# each where its package's files are taken from: none of them may ship. A release build sets up no Wine prefix: it runs no test. --reuse of
# the trees that the tests built, from the same sources, packs the same
# bytes too; and --reuse of a tree built from another commit is refused.
set -eu
SRC=$1   # the sources
OUT=$2   # scratch folder
TREE=$3  # the tests' 32-bit tree (its x64/ the 64-bit one)
HERE=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$OUT"
mkdir -p "$OUT"

# A clone of the sources at their commit, with the files that git tracks as
# they are in the sources (what the tests' trees were built from).
COPY=$OUT/src
git clone -q "$SRC" "$COPY"
git -C "$COPY" checkout -q --detach "$(git -C "$SRC" rev-parse HEAD)"
git -C "$SRC" ls-files | while IFS= read -r file; do
    if [ -f "$SRC/$file" ]; then mkdir -p "$COPY/$(dirname "$file")" && cp -p "$SRC/$file" "$COPY/$file"; fi
done

# Untracked files that each binding's package step would take by their
# name's pattern, written so that each would build.
MARKER=stray_untracked
cat >"$COPY/bindings/go/$MARKER.go" <<GO
package lmrmanip

const $MARKER = "$MARKER"
GO
echo "pub const $MARKER: &str = \"$MARKER\";" >"$COPY/bindings/rust/lmrmanip/src/$MARKER.rs"
printf '[package]\nname = "%s"\n' "$MARKER" >"$COPY/bindings/rust/lmrmanip/$MARKER.toml"
echo "namespace LMRManip { internal static class $MARKER { internal const string Text = \"$MARKER\"; } }" \
    >"$COPY/bindings/dotnet/src/LMRManip/$MARKER.cs"
echo "module.exports = '$MARKER';" >"$COPY/bindings/node/lib/$MARKER.js"
echo "# $MARKER" >"$COPY/bindings/$MARKER.md"
[ -n "$(git -C "$COPY" status --porcelain --untracked-files=all -- bindings)" ] || fail "the planted files are not untracked"

for run in a b; do
    mkdir -p "$OUT/build-$run"
    "$COPY/scripts/release.sh" --allow-dirty --build-dir "$OUT/build-$run" --out "$OUT/dist-$run" \
        >"$OUT/release-$run.log" 2>&1 || { cat "$OUT/release-$run.log"; fail "release run $run failed"; }
    for prefix in "$OUT/build-$run/wineprefix" "$OUT/build-$run/x64/wineprefix"; do
        [ ! -e "$prefix" ] || fail "release run $run made a Wine prefix, $prefix"
    done
done
a=$(ls "$OUT/dist-a"/*.zip)
python3 -m zipfile -e "$a" "$OUT/unpacked-a"
python3 "$HERE/untracked_absent.py" "$OUT/unpacked-a" "$MARKER"

# A tree built from one commit is not released as another's.
echo "# a later commit" >>"$COPY/CHANGELOG.md"
git -C "$COPY" -c user.name=test -c user.email=test@localhost commit -qam later
if "$COPY/scripts/release.sh" --allow-dirty --reuse "$OUT/build-a" --out "$OUT/dist-stale" >"$OUT/release-stale.log" 2>&1; then
    fail "release --reuse packed a tree built from the commit before"
fi
grep -q "built from $(git -C "$COPY" rev-parse HEAD~1)" "$OUT/release-stale.log" ||
    { cat "$OUT/release-stale.log"; fail "the refusal of a tree of another commit does not name its commit"; }
rm -rf "$OUT/build-a" "$OUT/build-b"

"$SRC/scripts/release.sh" --allow-dirty --reuse "$TREE" --out "$OUT/dist-reuse" >"$OUT/release-reuse.log" 2>&1 ||
    { cat "$OUT/release-reuse.log"; fail "release --reuse failed"; }
same() {  # run, what it is
    if ! cmp -s "$a" "$OUT/dist-$1/$(basename "$a")"; then
        python3 -m zipfile -e "$OUT/dist-$1"/*.zip "$OUT/unpacked-$1"
        diff -rq "$OUT/unpacked-a" "$OUT/unpacked-$1" >&2 || true
        fail "$2 gave a different archive"
    fi
    cmp -s "$a.sha256" "$OUT/dist-$1/$(basename "$a").sha256" || fail "$2 gave a different checksum file"
}
same b "a second release run"
same reuse "release --reuse $TREE"
echo "two runs and --reuse gave the same $(basename "$a"), $(sha256sum <"$a" | cut -c1-64)"
