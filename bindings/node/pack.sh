#!/bin/sh
# Makes the npm package: pack.sh SOURCE_DIR STAGE_DIR DLL_IA32 DLL_X64 OUT_DIR [DLL_ARM64].
# The package's files and the DLLs are copied into STAGE_DIR, which npm packs
# into OUT_DIR/lmrmanip-<version>.tgz. Without DLL_ARM64 (a build without the
# ARM64 tree) the package carries no win32-arm64 folder and its manifest
# leaves arm64 and koffi's ARM64 module out, so that npm refuses an ARM64
# node at install rather than the package failing at its first call. npm
# gives every entry the same time stamp and a fixed order, so two packs of
# the same files are the same bytes.
set -eu
SRC=$1
STAGE=$2
DLL_IA32=$3
DLL_X64=$4
OUT=$5
DLL_ARM64=${6:-}
rm -rf "$STAGE"
mkdir -p "$STAGE/lib" "$STAGE/win32-ia32" "$STAGE/win32-x64" "$OUT"
cp "$SRC/package.json" "$SRC/index.js" "$SRC/index.d.ts" "$SRC/README.md" "$STAGE/"
# The project's licence, two folders up; npm packs a LICENSE whatever "files" says.
cp "$SRC/../../LICENSE" "$STAGE/"
cp "$SRC"/lib/*.js "$STAGE/lib/"
cp "$DLL_IA32" "$STAGE/win32-ia32/LMRManip.dll"
cp "$DLL_X64" "$STAGE/win32-x64/LMRManip.dll"
if [ -n "$DLL_ARM64" ]; then
    mkdir -p "$STAGE/win32-arm64"
    cp "$DLL_ARM64" "$STAGE/win32-arm64/LMRManip.dll"
else
    node -e '
        const fs = require("node:fs");
        const file = process.argv[1];
        const manifest = JSON.parse(fs.readFileSync(file, "utf8"));
        manifest.cpu = manifest.cpu.filter((cpu) => cpu !== "arm64");
        manifest.files = manifest.files.filter((f) => !f.startsWith("win32-arm64/"));
        delete manifest.optionalDependencies["@koromix/koffi-win32-arm64"];
        fs.writeFileSync(file, JSON.stringify(manifest, null, 2) + "\n");' "$STAGE/package.json"
fi
# The same modes whatever the umask of the checkout.
find "$STAGE" -type d -exec chmod 755 {} + && find "$STAGE" -type f -exec chmod 644 {} +
npm pack --silent --pack-destination "$OUT" "$STAGE" >/dev/null
