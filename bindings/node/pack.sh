#!/bin/sh
# Makes the npm package: pack.sh SOURCE_DIR STAGE_DIR DLL_IA32 DLL_X64 OUT_DIR.
# The package's files and both widths' DLLs are copied into STAGE_DIR, which
# npm packs into OUT_DIR/lmrmanip-<version>.tgz. npm gives every entry the
# same time stamp and a fixed order, so two packs of the same files are the
# same bytes.
set -eu
SRC=$1
STAGE=$2
DLL_IA32=$3
DLL_X64=$4
OUT=$5
rm -rf "$STAGE"
mkdir -p "$STAGE/lib" "$STAGE/win32-ia32" "$STAGE/win32-x64" "$OUT"
cp "$SRC/package.json" "$SRC/index.js" "$SRC/index.d.ts" "$SRC/README.md" "$STAGE/"
# The project's licence, two folders up; npm packs a LICENSE whatever "files" says.
cp "$SRC/../../LICENSE" "$STAGE/"
# The committed lib/*.js (the package ships under a commit's name), or every
# one outside a git checkout.
libs=$(git -C "$SRC" ls-files -- ':(glob)lib/*.js' 2>/dev/null) || libs=$(cd "$SRC" && ls lib/*.js)
# shellcheck disable=SC2086  # one name a line, none with blanks
(cd "$SRC" && cp $libs "$STAGE/lib/")
cp "$DLL_IA32" "$STAGE/win32-ia32/LMRManip.dll"
cp "$DLL_X64" "$STAGE/win32-x64/LMRManip.dll"
# The same modes whatever the umask of the checkout.
find "$STAGE" -type d -exec chmod 755 {} + && find "$STAGE" -type f -exec chmod 644 {} +
npm pack --silent --pack-destination "$OUT" "$STAGE" >/dev/null
