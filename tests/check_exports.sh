#!/bin/sh
# Checks the built DLL's export directory and imports: its own name, every
# export undecorated at its ordinal and nothing else, and only system DLLs;
# and that it is a DLL of the expected width (pei-i386 or pei-x86-64).
set -eu
DLL=$1
EXPECTED=$2
OBJDUMP=$3
FORMAT=$4
DUMP=$("$OBJDUMP" -p "$DLL")
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "$DUMP" | grep -q "file format $FORMAT\$" || fail "not a $FORMAT DLL"

echo "$DUMP" | grep -Eq '^Name[[:space:]]+[0-9a-f]+ LMRManip\.dll$' || fail "export directory does not name LMRManip.dll"
# The table starts at the lowest ordinal, 1, as Microsoft's linker makes it
# for a .def that starts at @1: no empty slot 0 (which LLVM 14's lld-link
# left), in every build.
BASE=$(echo "$DUMP" | sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\)$/\1/p')
[ -n "$BASE" ] || fail "no ordinal base in the export directory"
[ "$BASE" = 1 ] || fail "the export table's ordinal base is $BASE, not 1"

# "[   N] Name" lines of the name table: N is the ordinal minus the base.
ACTUAL=$(echo "$DUMP" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
    awk -v base="$BASE" '{ print $1 + base, $2 }' | sort -n)
WANT=$(sort -n "$EXPECTED")
[ "$ACTUAL" = "$WANT" ] || fail "exports differ:
$(printf '%s\n' "$WANT" > /tmp/lmr-want.$$; printf '%s\n' "$ACTUAL" | diff /tmp/lmr-want.$$ - || true; rm -f /tmp/lmr-want.$$)"

IMPORTS=$(echo "$DUMP" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for dll in $IMPORTS; do
    case $dll in
        kernel32.dll|user32.dll|advapi32.dll|msvcrt.dll) ;;
        *) fail "imports $dll, which is not a system DLL" ;;
    esac
done
echo "exports and imports as expected"
