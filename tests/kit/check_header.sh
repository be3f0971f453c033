#!/bin/sh
# The client header and the test-host header must compile cleanly as C89,
# C99, C++98 and C++17, and every export the client header declares must
# match its PFN_ pointer type.
set -eu
SRC=$1
OUT=$2
CC=$3
CXX=$4
mkdir -p "$OUT"
sed -n 's/^[0-9][0-9]* \([A-Za-z0-9_]*\)$/LMR_CHECK(\1)/p' "$SRC/tests/exports.txt" >"$OUT/ExportChecks.h"
[ -s "$OUT/ExportChecks.h" ] || { echo "FAIL: no exports read from tests/exports.txt" >&2; exit 1; }
FLAGS="-Wall -Wextra -pedantic -Werror -fsyntax-only -I$SRC/include -I$OUT"
for std in c89 c99; do
    echo "$std"
    "$CC" -std=$std $FLAGS -x c "$SRC/tests/kit/HeaderCheck.c"
done
for std in c++98 c++17; do
    echo "$std"
    "$CXX" -std=$std $FLAGS -x c++ "$SRC/tests/kit/HeaderCheck.c"
done
echo "header compiles cleanly; $(wc -l <"$OUT/ExportChecks.h") exports match their pointer types"
