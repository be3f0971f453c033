#!/bin/sh
# One version everywhere: every DLL and program of an unpacked release tree
# (its version resource), the tree's CMake package and its CHANGELOG.md's top
# entry, and every place in the sources that writes it out (the bindings'
# manifests, the download commands of the READMEs), all say VERSION, the
# project's.
set -eu
VERSION=$1  # project(VERSION) of CMakeLists.txt
SRC=$2      # the sources, for the places that write the version out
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

# Everywhere the sources write the version out: a file, and the text around
# the version there (@VERSION@ standing for it). Every occurrence of that text
# in the file must carry VERSION, and there must be one, so that a place that
# changes its wording is noticed here too.
PLACES='
bindings/dotnet/LMRManip.csproj	<Version>@VERSION@</Version>
bindings/rust/lmrmanip-sys/Cargo.toml	version = "@VERSION@"
bindings/rust/lmrmanip/Cargo.toml	version = "@VERSION@"
bindings/rust/lmrmanip/Cargo.toml	lmrmanip-sys = { path = "../lmrmanip-sys", version = "@VERSION@" }
bindings/node/package.json	"version": "@VERSION@"
bindings/go/version.go	const Version = "@VERSION@"
README.md	LMRManip-@VERSION@-windows
docs/dotnet.md	--version @VERSION@
bindings/dotnet/README.md	--version @VERSION@
bindings/rust/README.md	lmrmanip-rust-@VERSION@
bindings/go/README.md	Version @VERSION@,
bindings/go/README.md	lmrmanip-go-@VERSION@.zip
bindings/go/README.md	lmrmanip@v@VERSION@
bindings/node/README.md	lmrmanip-@VERSION@.tgz
'
NUMBER='[0-9][0-9]*\.[0-9][0-9]*\.[0-9][0-9]*'
literal() { printf '%s' "$1" | sed 's/[].[*^$\\]/\\&/g'; }
TAB=$(printf '\t')
while IFS=$TAB read -r file text; do
    [ -n "$file" ] || continue
    pattern=$(literal "${text%%@VERSION@*}")$NUMBER$(literal "${text#*@VERSION@}")
    found=$(grep -o -e "$pattern" "$SRC/$file" 2>/dev/null | grep -o -e "$NUMBER" || true)
    [ -n "$found" ] || check "$file (no longer holds '$text')" ""
    for version in $found; do check "$file: '$text'" "$version"; done
done <<EOF
$PLACES
EOF

[ "$failures" -eq 0 ] || exit 1
echo "every version is $VERSION"
