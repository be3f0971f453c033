#!/bin/sh
# The archive's README is its own, not the repository's: the sources'
# kit/README.md.in with the version and the commit filled in, no placeholder
# left, every top-level entry of the archive named, and none of what exists
# only in the sources (their build and test commands, folders and
# sections).
#   kit_readme.sh SOURCES UNPACKED_ARCHIVE VERSION
set -eu
SRC=$1 U=$2 VERSION=$3
README=$U/README.md
fail() { echo "FAIL: README.md: $*" >&2; exit 1; }
COMMIT=$(git -C "$SRC" rev-parse HEAD)
sed -e "s/@VERSION@/$VERSION/g" -e "s/@COMMIT@/$COMMIT/g" "$SRC/kit/README.md.in" | cmp -s - "$README" ||
    fail "is not kit/README.md.in with the version and commit filled in"
! grep -n '@[A-Z_]*@' "$README" >&2 || fail "keeps a placeholder (above)"
grep -q "commit \`$COMMIT\`" "$README" || fail "does not name the commit $COMMIT it was made from"
grep -q "^# LMRManip $VERSION for Windows$" "$README" || fail "its title does not give the version $VERSION"
for entry in $(ls "$U"); do
    grep -q "\`$entry[/\`]" "$README" || fail "does not say what $entry is"
done
for repository_only in 'scripts/' 'build/' 'src/' 'tests/' 'The two commands' 'test.sh' 'release.sh' \
    'dist/' 'wineprefix'; do
    ! grep -nF -- "$repository_only" "$README" >&2 || fail "names $repository_only, which the archive lacks (above)"
done
echo "README.md: the archive's own, for $VERSION at $COMMIT"
