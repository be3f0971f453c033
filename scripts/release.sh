#!/bin/sh
# Makes the release archive, dist/LMRManip-<version>-windows.zip, and its
# checksum file beside it. Builds both widths (and ARM64) in Release mode in
# a fresh folder (build-release/, without the tests), installs them into one
# tree, adds the archive's README (kit/README.md.in), the bindings' packages
# and their READMEs, the documentation, the examples, the benchmarks, the
# licence and the notices of the runtime code that the tools carry, the
# changelog, the toolchain files for building applications (kit/toolchains/)
# and a SHA256SUMS of every other file, and zips that tree.
# One commit gives the same bytes each time: the binaries carry no link time,
# and every time in the archive is the last commit's (or SOURCE_DATE_EPOCH's,
# when it is set). A missing part stops it, with a message naming each one,
# before anything is written; an archive of the same version from an earlier
# run is removed first, so a failed run never leaves an outdated one behind.
#
#   scripts/release.sh [--reuse TREE] [--build-dir DIR] [--out DIR] [--allow-dirty]
#
#   --reuse TREE     take the built 32-bit tree TREE and 64-bit tree TREE/x64
#                    as they are (for instance build/ after scripts/build.sh),
#                    when both and TREE's packages were built from this commit
#                    with no uncommitted changes (with them: --allow-dirty)
#   --build-dir DIR  build in DIR instead of build-release/ (emptied first)
#   --out DIR        write the archive into DIR instead of dist/
#   --allow-dirty    release a checkout with uncommitted changes, which is
#                    refused otherwise: the archive would not be a commit's
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "release: $*" >&2; exit 1; }
absolute() { mkdir -p "$1" && (cd "$1" && pwd); }

# The package that each binding's rule writes into the 32-bit tree's
# packages/ folder. Every bindings/<name>/ that has a CMakeLists.txt needs its
# line here, and its package must have been built.
binding_package() {
    case $1 in
    dotnet) echo "LMRManip.$VERSION.nupkg" ;;
    rust) echo "lmrmanip-rust-$VERSION.tar.gz" ;;
    go) echo "lmrmanip-go-$VERSION.zip" ;;
    node) echo "lmrmanip-$VERSION.tgz" ;;
    *) return 1 ;;
    esac
}

# Every file of the kit, relative to the archive's top folder; docs/,
# examples/, toolchains/ and bindings/ are checked apart.
kit_files() {
    echo include/LMRManip.h
    echo include/LMRTestHost.h
    for width in x86 x64; do
        for file in bin/LMRManip.dll bin/lmrhost.exe bin/lmrclient.exe \
            lib/libLMRManip.dll.a lib/LMRManip.lib lib/LMRManip.def lib/libLMRTestHost.a lib/LMRTestHost.lib; do
            echo "$width/$file"
        done
    done
    # ARM64: the DLL, the stand-in host and the MSVC-style libraries. There
    # is no MinGW-w64 for ARM64, so no client (it needs the C++ standard
    # library) and no MinGW import libraries.
    if [ -n "$ARM64_TREE" ]; then
        for file in bin/LMRManip.dll bin/lmrhost.exe lib/LMRManip.lib lib/LMRManip.def lib/LMRTestHost.lib; do
            echo "arm64/$file"
        done
    fi
    echo lib/cmake/LMRManip/LMRManipConfig.cmake
    echo lib/cmake/LMRManip/LMRManipConfigVersion.cmake
    echo README.md LICENSE THIRD-PARTY-NOTICES.txt CHANGELOG.md BENCHMARKS.md | tr ' ' '\n'
}

MISSING=
missing() {
    MISSING="$MISSING
  - $*"
}
stop_if_missing() {
    [ -z "$MISSING" ] || fail "no archive written; missing:$MISSING"
}

REUSE='' BUILD=$ROOT/build-release OUT=$ROOT/dist DIRTY=
while [ $# -gt 0 ]; do
    case $1 in
    --reuse | --build-dir | --out)
        [ $# -ge 2 ] || fail "$1 needs a folder"
        case $1 in
        --reuse) REUSE=$2 ;;
        --build-dir) BUILD=$2 ;;
        --out) OUT=$2 ;;
        esac
        shift 2 ;;
    --allow-dirty) DIRTY=1; shift ;;
    *) fail "unknown option $1 (see the top of $0)" ;;
    esac
done

VERSION=$(sed -n 's/^project(LMRManip VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$ROOT/CMakeLists.txt")
[ -n "$VERSION" ] || fail "no project(LMRManip VERSION x.y.z ...) in $ROOT/CMakeLists.txt"
NAME=LMRManip-$VERSION-windows

git -C "$ROOT" rev-parse --verify -q HEAD >/dev/null || fail "$ROOT is not a git checkout with a commit"
if [ -z "$DIRTY" ] && [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ]; then
    fail "the checkout has uncommitted changes: commit them, or pass --allow-dirty"
fi
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct)}
export SOURCE_DATE_EPOCH

OUT=$(absolute "$OUT")
ARCHIVE=$OUT/$NAME.zip
rm -f "$ARCHIVE" "$ARCHIVE.sha256"

if [ -n "$REUSE" ]; then
    TREE=$(cd "$REUSE" 2>/dev/null && pwd) || fail "no build tree at $REUSE"
else
    TREE=$(absolute "$BUILD")
    [ "$TREE" != "$ROOT/build" ] || fail "not building in $TREE, the test tree: --reuse build packs what it holds"
    # Emptied first, so only a folder that is empty or a build tree.
    if [ -n "$(ls -A "$TREE")" ] && [ ! -f "$TREE/CMakeCache.txt" ]; then
        fail "$TREE is neither empty nor a build tree: not emptying it"
    fi
    find "$TREE" -mindepth 1 -delete
    LMR_BUILD_ONLY=1 "$ROOT/scripts/build.sh" "$TREE"
fi
[ -f "$TREE/cmake_install.cmake" ] || missing "the 32-bit build tree $TREE"
[ -f "$TREE/x64/cmake_install.cmake" ] || missing "the 64-bit build tree $TREE/x64"
stop_if_missing
# The ARM64 tree, which scripts/build.sh builds where clang, lld-link and
# LLVM's tools are.
ARM64_TREE=
if [ -f "$TREE/arm64/cmake_install.cmake" ]; then ARM64_TREE=$TREE/arm64; fi
# Each tree records the commit it was last built from, its packages too,
# and whether the checkout had uncommitted changes then: a tree of another
# commit, or of changes since undone, would ship code that is not this
# commit's under its name.
COMMIT=$(git -C "$ROOT" rev-parse HEAD)
for record in "$TREE/source-commit" "$TREE/x64/source-commit" ${ARM64_TREE:+"$ARM64_TREE/source-commit"} \
    "$TREE/packages-source-commit"; do
    built=$(sed -n 1p "$record" 2>/dev/null) || built=
    if [ "$built" != "$COMMIT" ]; then
        missing "$record: built from ${built:-no recorded commit}, not from $COMMIT (build the trees again, scripts/build.sh)"
    elif [ -z "$DIRTY" ] && [ "$(sed -n 2p "$record")" = "uncommitted changes" ]; then
        missing "$record: built from $COMMIT with uncommitted changes (build the trees again from the clean checkout, or pass --allow-dirty)"
    fi
done
stop_if_missing

WORK=$(mktemp -d)
PART=$OUT/.$NAME.zip.part
trap 'rm -rf "$WORK" "$PART"' EXIT
STAGE=$WORK/$NAME
for tree in "$TREE" "$TREE/x64" ${ARM64_TREE:+"$ARM64_TREE"}; do
    if ! cmake --install "$tree" --prefix "$STAGE" >"$WORK/install.log" 2>&1; then
        cat "$WORK/install.log" >&2
        fail "no archive written: installing $tree failed (above)"
    fi
done

for file in LICENSE THIRD-PARTY-NOTICES.txt CHANGELOG.md BENCHMARKS.md; do
    if [ -f "$ROOT/$file" ]; then cp "$ROOT/$file" "$STAGE/"; fi
done
# The archive's own README (the repository's is about the sources), with
# the version and the commit it was made from.
if [ -f "$ROOT/kit/README.md.in" ]; then
    sed -e "s/@VERSION@/$VERSION/g" -e "s/@COMMIT@/$COMMIT/g" "$ROOT/kit/README.md.in" >"$STAGE/README.md"
else
    missing "kit/README.md.in, the archive's README"
fi
# The files of the commit only (not those of the index, nor any lying about
# in the checkout), under their names as they are (-z: git quotes others):
# docs/ and examples/ as they are, the toolchain files as toolchains/. The
# pages about building the library itself stay with its sources.
git -C "$ROOT" ls-tree -r -z --name-only "$COMMIT" -- docs examples kit/toolchains |
    xargs -0 -r sh -c '
        root=$1 stage=$2
        shift 2
        for file; do
            case $file in
            docs/building.md) continue ;;
            kit/toolchains/*) shipped=toolchains/${file#kit/toolchains/} ;;
            *) shipped=$file ;;
            esac
            if [ -f "$root/$file" ]; then
                mkdir -p "$stage/$(dirname "$shipped")"
                cp "$root/$file" "$stage/$shipped"
            fi
        done' sh "$ROOT" "$STAGE"

for file in $(kit_files); do
    [ -f "$STAGE/$file" ] || missing "$file"
done
for folder in docs examples toolchains; do
    [ -n "$(ls -A "$STAGE/$folder" 2>/dev/null)" ] || missing "$folder/ (no committed files)"
done
if [ -f "$STAGE/CHANGELOG.md" ]; then
    top=$(sed -n 's/^## \[\([^]]*\)\].*/\1/p' "$STAGE/CHANGELOG.md" | grep -vx Unreleased | head -n 1)
    [ "$top" = "$VERSION" ] || missing "CHANGELOG.md: an entry for $VERSION at the top (its top entry is ${top:-none})"
fi
config_version=$STAGE/lib/cmake/LMRManip/LMRManipConfigVersion.cmake
if [ -f "$config_version" ] && ! grep -q "set(PACKAGE_VERSION \"$VERSION\")" "$config_version"; then
    missing "a CMake package of version $VERSION (the tree was built from another version)"
fi

for folder in "$ROOT"/bindings/*/; do
    [ -f "$folder/CMakeLists.txt" ] || continue
    binding=$(basename "$folder")
    # Its README, which the top one links to.
    if [ -f "$folder/README.md" ]; then
        mkdir -p "$STAGE/bindings/$binding"
        cp "$folder/README.md" "$STAGE/bindings/$binding/"
    else
        missing "bindings/$binding/README.md"
    fi
    if ! package=$(binding_package "$binding"); then
        missing "bindings/$binding: its package's name (add it to binding_package in $0)"
    elif [ -f "$TREE/packages/$package" ]; then
        mkdir -p "$STAGE/bindings"
        cp "$TREE/packages/$package" "$STAGE/bindings/"
    else
        missing "bindings/$binding: its package $package (not in $TREE/packages)"
    fi
done
stop_if_missing

(cd "$STAGE" && find . -type f | sed 's|^\./||' | LC_ALL=C sort |
    while IFS= read -r file; do sha256sum "$file"; done >"$WORK/SHA256SUMS")
mv "$WORK/SHA256SUMS" "$STAGE/SHA256SUMS"
python3 "$ROOT/scripts/zip_tree.py" "$STAGE" "$WORK/$NAME.zip" "$SOURCE_DATE_EPOCH"
# Renamed into place whole, so dist/ never holds part of an archive.
(cd "$WORK" && sha256sum "$NAME.zip" >"$NAME.zip.sha256")
cp "$WORK/$NAME.zip" "$PART"
mv "$PART" "$ARCHIVE"
mv "$WORK/$NAME.zip.sha256" "$ARCHIVE.sha256"
echo "release: $ARCHIVE"
cat "$ARCHIVE.sha256"
