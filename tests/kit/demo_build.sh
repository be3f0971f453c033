#!/bin/sh
# The demo's build (LMR_DEMO_ONLY=1 scripts/build.sh, which scripts/demo.sh
# runs) makes what the demo shows and nothing else: the DLL, the stand-in
# host and the client of both widths, with no test program, no ARM64 tree
# and no binding's package. Prints how long it took.
#   demo_build.sh SOURCE_DIR OUT_DIR WINE_PREFIX
set -eu
SRC=$1 OUT=$2 PREFIX=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$OUT"
mkdir -p "$OUT"
# The tests' own prefix, so that no new one is made for this.
ln -s "$PREFIX" "$OUT/wineprefix"
start=$(date +%s)
LMR_DEMO_ONLY=1 sh "$SRC/scripts/build.sh" "$OUT" >"$OUT/build.log" 2>&1 ||
    { cat "$OUT/build.log"; fail "the demo's build failed"; }
echo "the demo's build took $(($(date +%s) - start)) s"
for program in LMRManip.dll lmrhost.exe lmrclient.exe; do
    for bin in bin x64/bin; do
        [ -f "$OUT/$bin/$program" ] || fail "no $bin/$program"
    done
done
more=$(cd "$OUT" && find bin x64/bin -type f ! -name LMRManip.dll ! -name lmrhost.exe ! -name lmrclient.exe)
[ -z "$more" ] || fail "the demo's build made more than it shows: $more"
[ ! -e "$OUT/arm64" ] || fail "the demo's build made an ARM64 tree"
[ ! -e "$OUT/packages" ] || fail "the demo's build made packages: $(ls "$OUT/packages")"
rm -rf "$OUT"
