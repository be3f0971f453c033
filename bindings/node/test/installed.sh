#!/bin/sh
# The npm package installed in an application's node_modules, with koffi
# and its prebuilt modules as npm lays them out and nothing else to find the
# DLL by, run by the Windows node of each ARCH under Wine ($WINEPREFIX):
#   installed.sh PACKAGE APP_DIR NODE_TOOLS ARCH...
# Each node must take its own architecture's folder of the package and load
# the DLL there, with koffi's module for that architecture. check_package.sh
# runs it for ia32 and x64; the ARM64 tree, inside the arm64 root, for arm64.
set -eu
PACKAGE=$1
APP=$2
TOOLS=$3
shift 3
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$APP"
mkdir -p "$APP/node_modules/lmrmanip"
tar xzf "$PACKAGE" -C "$APP/node_modules/lmrmanip" --strip-components=1
cp -r "$TOOLS/node_modules/koffi" "$TOOLS/node_modules/@koromix" "$APP/node_modules/"
cat >"$APP/app.js" <<'JS'
const path = require('node:path');
const lmr = require('lmrmanip');
const folder = path.basename(path.dirname(lmr.libraryPath()));
console.log(`${process.arch} ${folder} ${lmr.getAttribute(lmr.Attribute.Fixed)} ${lmr.isAlive()}`);
JS
for arch in "$@"; do
    # 64-bit node under Wine cannot write to a pipe.
    out=$APP/out-$arch.txt
    (cd "$APP" && env -u LMRMANIP_DLL -u NODE_PATH wine "$TOOLS/win32-$arch/bin/node.exe" app.js \
        >"$out" 2>&1 </dev/null) || fail "the installed package failed in $arch node: $(cat "$out")"
    [ "$(cat "$out")" = "$arch win32-$arch 5 false" ] || fail "the installed package in $arch node: $(cat "$out")"
    echo "installed package ok in $arch node"
done
