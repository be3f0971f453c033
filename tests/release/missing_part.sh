#!/bin/sh
# scripts/release.sh refuses, loudly, when any part of the archive is
# missing: it exits non-zero, names the part, and leaves no archive (not even
# that of an earlier run) behind. Runs a copy of the sources against stand-in
# build trees, whose install step copies a kit taken from the real trees,
# with one part taken away at a time.
set -eu
SRC=$1      # the sources
TREE=$2     # the built 32-bit tree (its x64/ the 64-bit one)
OUT=$3      # scratch folder
VERSION=$4  # project(VERSION)
NAME=LMRManip-$VERSION-windows
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$OUT"
mkdir -p "$OUT/src"

# The sources as they are, uncommitted work included, committed in a
# repository of their own (release.sh reads the commit's time and files).
git -C "$SRC" ls-files --cached --others --exclude-standard | while IFS= read -r file; do
    if [ -f "$SRC/$file" ]; then
        mkdir -p "$OUT/src/$(dirname "$file")"
        cp "$SRC/$file" "$OUT/src/$file"
    fi
done
git -C "$OUT/src" init -q
git -C "$OUT/src" add -A
git -C "$OUT/src" -c user.name=test -c user.email=test@localhost commit -qm sources
COPY=$OUT/src

cmake --install "$TREE" --prefix "$OUT/kit" >/dev/null
cmake --install "$TREE/x64" --prefix "$OUT/kit" >/dev/null
# And the ARM64 tree's part, where this build has that tree: the fake trees
# then have one too, whose files are taken away in turn with the others.
ARM64=
if [ -f "$TREE/arm64/cmake_install.cmake" ]; then
    ARM64=arm64
    cmake --install "$TREE/arm64" --prefix "$OUT/kit" >/dev/null
fi

# A pair of build trees whose install copies the kit in $1 (the 32-bit tree
# installs it all; the 64-bit one nothing), with the real trees' packages,
# each recording the checkout's commit as a build does.
FAKE=$OUT/trees
fake_trees() {
    rm -rf "$FAKE"
    mkdir -p "$FAKE/x64" "$FAKE/packages" ${ARM64:+"$FAKE/arm64"}
    echo "file(INSTALL \"$1/\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}\" USE_SOURCE_PERMISSIONS)" >"$FAKE/cmake_install.cmake"
    echo "# the other tree installs both widths here" >"$FAKE/x64/cmake_install.cmake"
    [ -z "$ARM64" ] || echo "# the 32-bit tree installs this one's files too" >"$FAKE/arm64/cmake_install.cmake"
    if [ -d "$TREE/packages" ]; then cp -R "$TREE/packages/." "$FAKE/packages/"; fi
    for record in source-commit x64/source-commit ${ARM64:+arm64/source-commit} packages-source-commit; do
        cmake -DSOURCE="$COPY" -DRECORD="$FAKE/$record" -P "$COPY/cmake/RecordCommit.cmake"
    done
}
# With the kit less the file $1.
fake_trees_without() {
    rm -rf "$OUT/partial"
    cp -R "$OUT/kit" "$OUT/partial"
    rm "$OUT/partial/$1"
    fake_trees "$OUT/partial"
}
# With --allow-dirty, unless RELEASE_OPTIONS says otherwise.
release() {
    # shellcheck disable=SC2086  # none or several options
    sh "$COPY/scripts/release.sh" --reuse "$FAKE" --out "$OUT/dist" ${RELEASE_OPTIONS---allow-dirty} >"$OUT/release.log" 2>&1
}
# The case's name and the words the message must hold; an archive of the
# same version from an earlier run is there before it.
expect_refusal() {
    touch "$OUT/dist/$NAME.zip" "$OUT/dist/$NAME.zip.sha256"
    if release; then cat "$OUT/release.log"; fail "$1: release.sh made an archive"; fi
    grep -qF -- "$2" "$OUT/release.log" || { cat "$OUT/release.log"; fail "$1: the message does not name $2"; }
    [ -z "$(ls -A "$OUT/dist")" ] || fail "$1: dist/ still holds $(ls -A "$OUT/dist" | tr '\n' ' ')"
    echo "ok: $1"
}

# The whole kit gives an archive: what is refused below lacks only its part.
# Every kit file it holds is then taken away in turn.
fake_trees "$OUT/kit"
release || { cat "$OUT/release.log"; fail "the whole kit gave no archive"; }
[ -f "$OUT/dist/$NAME.zip" ] && [ -f "$OUT/dist/$NAME.zip.sha256" ] || fail "the whole kit gave no archive"
echo "ok: the whole kit gives $NAME.zip"
kit_files=$(cd "$OUT/kit" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ -n "$kit_files" ] || fail "the trees installed nothing"
for file in $kit_files; do
    fake_trees_without "$file"
    expect_refusal "without $file" "$file"
done
fake_trees "$OUT/kit"

rm "$FAKE/x64/cmake_install.cmake"
expect_refusal "without the 64-bit tree" "64-bit build tree"
fake_trees "$OUT/kit"

rm -rf "$OUT/partial" && cp -R "$OUT/kit" "$OUT/partial"
sed -i 's/^set(PACKAGE_VERSION ".*")/set(PACKAGE_VERSION "99.0.0")/' "$OUT/partial/lib/cmake/LMRManip/LMRManipConfigVersion.cmake"
fake_trees "$OUT/partial"
expect_refusal "with a tree of another version" "CMake package of version $VERSION"
fake_trees "$OUT/kit"

# Trees, or their packages, built from another commit (or never recorded).
for record in source-commit x64/source-commit ${ARM64:+arm64/source-commit} packages-source-commit; do
    echo 0123456789abcdef0123456789abcdef01234567 >"$FAKE/$record"
    expect_refusal "with $record of another commit" "$FAKE/$record: built from 0123456789abcdef"
    rm "$FAKE/$record"
    expect_refusal "without $record" "$FAKE/$record: built from no recorded commit"
    fake_trees "$OUT/kit"
done

# Parts from the sources.
for file in kit/README.md.in LICENSE THIRD-PARTY-NOTICES.txt CHANGELOG.md BENCHMARKS.md bindings/go/README.md; do
    mv "$COPY/$file" "$OUT/moved"
    expect_refusal "without $file" "$file"
    mv "$OUT/moved" "$COPY/$file"
done
for folder in docs examples kit/toolchains; do
    mv "$COPY/$folder" "$OUT/moved"
    expect_refusal "without $folder/" "$(basename "$folder")/"
    mv "$OUT/moved" "$COPY/$folder"
done
cp "$COPY/CHANGELOG.md" "$OUT/moved"
sed -i "s/^## \[$VERSION\]/## [99.0.0]/" "$COPY/CHANGELOG.md"
expect_refusal "with a CHANGELOG.md whose top entry is another version" "an entry for $VERSION"
mv "$OUT/moved" "$COPY/CHANGELOG.md"

# Bindings: a binding's package that was not built, and a binding that the
# release script does not know.
if [ ! -d "$COPY/bindings/node" ]; then
    mkdir "$COPY/bindings/node" && touch "$COPY/bindings/node/CMakeLists.txt"
fi
rm -f "$FAKE/packages/lmrmanip-$VERSION.tgz"
expect_refusal "without the node binding's package" "lmrmanip-$VERSION.tgz"
mkdir "$COPY/bindings/unheard" && touch "$COPY/bindings/unheard/CMakeLists.txt"
expect_refusal "with a binding of no known package" "bindings/unheard"
rm -rf "$COPY/bindings/unheard"

# Trees built while the checkout had uncommitted changes hold code of no
# commit, even once the changes are undone: refused without --allow-dirty,
# taken with it, and taken again once built from the clean checkout.
echo "/* changed */" >>"$COPY/host/Main.cpp"
fake_trees "$OUT/kit"
git -C "$COPY" checkout -q -- host/Main.cpp
RELEASE_OPTIONS=''
expect_refusal "with trees built from uncommitted changes since undone" \
    "source-commit: built from $(git -C "$COPY" rev-parse HEAD) with uncommitted changes"
unset RELEASE_OPTIONS
release || { cat "$OUT/release.log"; fail "--allow-dirty did not take trees built from uncommitted changes"; }
fake_trees "$OUT/kit"
RELEASE_OPTIONS=''
release || { cat "$OUT/release.log"; fail "trees built again from the clean checkout were refused"; }
unset RELEASE_OPTIONS
echo "ok: trees built from uncommitted changes are refused until built again"

# The files taken from the sources are the commit's, under their names as
# they are: a committed page whose name is not ASCII ships, and one only
# added to the index does not.
printf '# Notes\n' >"$COPY/docs/Überblick-ß.md"
git -C "$COPY" add docs/Überblick-ß.md
git -C "$COPY" -c user.name=test -c user.email=test@localhost commit -qm "a page of a non-ASCII name"
printf '# Staged\n' >"$COPY/docs/staged-only.md"
git -C "$COPY" add docs/staged-only.md
fake_trees "$OUT/kit"
release || { cat "$OUT/release.log"; fail "no archive with a page of a non-ASCII name"; }
python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$OUT/dist/$NAME.zip" >"$OUT/entries"
grep -qxF "$NAME/docs/Überblick-ß.md" "$OUT/entries" || fail "the committed docs/Überblick-ß.md is not in the archive"
! grep -qxF "$NAME/docs/staged-only.md" "$OUT/entries" || fail "docs/staged-only.md, added to the index alone, shipped"
grep -qxF "$NAME/toolchains/x86_64-pc-windows-msvc.cmake" "$OUT/entries" ||
    fail "the toolchain files are not in the archive's toolchains/"
git -C "$COPY" rm -q --cached docs/staged-only.md
rm "$COPY/docs/staged-only.md"
echo "ok: the files from the sources are the commit's, a non-ASCII name too"

# And a checkout with uncommitted changes is refused without --allow-dirty.
echo "# changed" >>"$COPY/README.md"
if sh "$COPY/scripts/release.sh" --reuse "$FAKE" --out "$OUT/dist" >"$OUT/release.log" 2>&1; then
    fail "an uncommitted change was released"
fi
grep -q "uncommitted changes" "$OUT/release.log" || { cat "$OUT/release.log"; fail "the refusal does not say why"; }
echo "ok: uncommitted changes are refused"
