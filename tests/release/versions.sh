#!/bin/sh
# One version everywhere: every DLL and program of an unpacked release tree
# (its version resource), the tree's CMake package and its CHANGELOG.md's top
# entry, and the manifest of each binding in the sources, all say VERSION,
# the project's.
set -eu
VERSION=$1  # project(VERSION) of CMakeLists.txt
SRC=$2      # the sources, for the bindings' manifests
TREE=$3     # an unpacked release archive
failures=0
check() {  # what, the version it says
    if [ "$2" != "$VERSION" ]; then
        echo "FAIL: $1 says ${2:-no version}, not $VERSION" >&2
        failures=$((failures + 1))
    fi
}
first() { sed -n "$1" "$2" | head -n 1; }
RC=$(mktemp)
trap 'rm -f "$RC"' EXIT

# windres reads the resources of a PE file of its own width.
for width in x86 x64; do
    [ "$width" = x64 ] && windres=x86_64-w64-mingw32-windres || windres=i686-w64-mingw32-windres
    for file in "$TREE/$width"/bin/*.dll "$TREE/$width"/bin/*.exe; do
        name=$width/bin/$(basename "$file")
        "$windres" -i "$file" -O rc >"$RC" 2>/dev/null || { check "$name (no version resource)" ""; continue; }
        check "$name FileVersion" "$(first 's/.*VALUE "FileVersion", "\(.*\)"/\1/p' "$RC")"
        check "$name ProductVersion" "$(first 's/.*VALUE "ProductVersion", "\(.*\)"/\1/p' "$RC")"
        check "$name FILEVERSION" "$(first 's/^ *FILEVERSION \([0-9]*\), \([0-9]*\), \([0-9]*\), 0$/\1.\2.\3/p' "$RC")"
    done
done

check "the CMake package" "$(first 's/^set(PACKAGE_VERSION "\(.*\)")/\1/p' "$TREE/lib/cmake/LMRManip/LMRManipConfigVersion.cmake")"
check "CHANGELOG.md's top entry" \
    "$(sed -n 's/^## \[\([^]]*\)\].*/\1/p' "$TREE/CHANGELOG.md" | grep -vx Unreleased | head -n 1)"

# The bindings' manifests, where a binding has landed.
for file in "$SRC"/bindings/dotnet/*.csproj; do
    [ -f "$file" ] && check "$file <Version>" "$(first 's:.*<Version>\(.*\)</Version>.*:\1:p' "$file")"
done
for file in "$SRC"/bindings/rust/*/Cargo.toml; do
    [ -f "$file" ] && check "$file version" "$(first '/^\[package\]/,/^\[/s/^version *= *"\(.*\)".*/\1/p' "$file")"
done
file=$SRC/bindings/node/package.json
[ -f "$file" ] && check "$file version" "$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["version"])' "$file")"
file=$SRC/bindings/go/version.go
[ -f "$file" ] && check "$file Version" "$(first 's/^const Version = "\(.*\)".*/\1/p' "$file")"

[ "$failures" -eq 0 ] || exit 1
echo "every version is $VERSION"
