#!/bin/sh
# Checks the npm package the build made:
#   check_package.sh SOURCE_DIR PACKAGE DLL_IA32 DLL_X64 WORK_DIR NODE_TOOLS [DLL_ARM64]
# its entries, its version and platforms, that each architecture's folder
# holds that architecture's DLL as built, that packing again gives the same
# bytes, and that installed in an application's node_modules it loads its
# own DLL in a 32-bit and in a 64-bit node (under Wine, in $WINEPREFIX;
# test/installed.sh). The ARM64 tree runs the same in an ARM64 node.
set -eu
SRC=$1
PACKAGE=$2
DLL_IA32=$3
DLL_X64=$4
WORK=$5
TOOLS=$6
DLL_ARM64=${7:-}
fail() { echo "FAIL: $*"; exit 1; }

[ -f "$PACKAGE" ] || fail "$PACKAGE is missing: build the packages target"
rm -rf "$WORK"
mkdir -p "$WORK/unpacked"
tar xzf "$PACKAGE" -C "$WORK/unpacked"

expected="package/LICENSE
package/README.md
package/index.d.ts
package/index.js
package/lib/completion.js
package/lib/constants.js
package/lib/error-cell.js
package/lib/errors.js
package/lib/native.js
package/package.json
package/win32-ia32/LMRManip.dll
package/win32-x64/LMRManip.dll"
[ -z "$DLL_ARM64" ] || expected="$expected
package/win32-arm64/LMRManip.dll"
expected=$(echo "$expected" | sort)
entries=$(tar tzf "$PACKAGE" | sort)
[ "$entries" = "$expected" ] || fail "entries differ:
$entries"

version=$(node -p "require('$WORK/unpacked/package/package.json').version")
source_version=$(node -p "require('$SRC/package.json').version")
[ "$version" = "$source_version" ] || fail "version $version, the manifest says $source_version"
# The architectures it declares are those it carries a DLL for, each with
# koffi's module for it at koffi's version.
cpus=ia32,x64
[ -z "$DLL_ARM64" ] || cpus=$cpus,arm64
platforms=$(node -p "
    const m = require('$WORK/unpacked/package/package.json');
    const modules = Object.entries(m.optionalDependencies).map(([name, v]) => name + '@' + v).join(',');
    m.os.join(',') + ' ' + m.cpu.join(',') + ' ' + modules")
koffi=$(node -p "require('$WORK/unpacked/package/package.json').dependencies.koffi")
modules=$(echo "$cpus" | tr , '\n' | sed "s|.*|@koromix/koffi-win32-&@$koffi|" | paste -sd, -)
[ "$platforms" = "win32 $cpus $modules" ] || fail "platforms: $platforms"

# The machine field of a PE file's header: 14c for i386, 8664 for x86-64.
machine() {
    pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tx2 -j$((pe + 4)) -N2 "$1" | tr -d ' '
}
cmp -s "$WORK/unpacked/package/win32-ia32/LMRManip.dll" "$DLL_IA32" || fail "win32-ia32 does not hold $DLL_IA32"
cmp -s "$WORK/unpacked/package/win32-x64/LMRManip.dll" "$DLL_X64" || fail "win32-x64 does not hold $DLL_X64"
[ "$(machine "$DLL_IA32")" = 014c ] || fail "the win32-ia32 DLL is not a 32-bit x86 one"
[ "$(machine "$DLL_X64")" = 8664 ] || fail "the win32-x64 DLL is not an x86-64 one"
if [ -n "$DLL_ARM64" ]; then
    cmp -s "$WORK/unpacked/package/win32-arm64/LMRManip.dll" "$DLL_ARM64" || fail "win32-arm64 does not hold $DLL_ARM64"
    [ "$(machine "$DLL_ARM64")" = aa64 ] || fail "the win32-arm64 DLL is not an ARM64 one"
fi

for n in 1 2; do
    sh "$SRC/pack.sh" "$SRC" "$WORK/stage$n" "$DLL_IA32" "$DLL_X64" "$WORK/out$n" $DLL_ARM64
done
cmp "$WORK/out1/$(basename "$PACKAGE")" "$WORK/out2/$(basename "$PACKAGE")" || fail "two packs differ"
cmp "$WORK/out1/$(basename "$PACKAGE")" "$PACKAGE" || fail "a new pack differs from the built package (is it out of date? build the packages target)"
# Installed in an application, as npm would lay it out, for each width.
sh "$SRC/test/installed.sh" "$PACKAGE" "$WORK/app" "$TOOLS" ia32 x64
echo "package ok: $(basename "$PACKAGE"), $(wc -c <"$PACKAGE") bytes"
