#!/bin/sh
# Checks the built DLL's export directory and imports: its own name, every
# export undecorated at its ordinal and nothing else, and only system DLLs;
# and that it is a DLL of the expected machine. TOOL is GNU objdump of the
# DLL's width, with FORMAT pei-i386 or pei-x86-64; or, for ARM64, which GNU
# objdump cannot read, llvm-readobj with FORMAT COFF-ARM64.
set -eu
DLL=$1
EXPECTED=$2
TOOL=$3
FORMAT=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

case $(basename "$TOOL") in
    llvm-readobj*)
        DUMP=$("$TOOL" --coff-exports --coff-imports "$DLL")
        echo "$DUMP" | grep -q "^Format: $FORMAT\$" || fail "not a $FORMAT DLL"
        # readobj shows no export directory name: it must at least be among
        # the strings of the read-only data, where lld-link puts it.
        "$TOOL" --string-dump=.rdata "$DLL" | grep -Eq '^\[ *[0-9a-f]+\] LMRManip\.dll$' ||
            fail "export directory does not name LMRManip.dll"
        # "Ordinal: N" then "Name: X" in each Export block; an empty slot
        # (ordinal 0 of LLVM 14's lld-link) has no name, and fails the
        # comparison below as "(unnamed)".
        ACTUAL=$(echo "$DUMP" | sed -n '/^Export {/,/^}/p' |
            awk '$1 == "Ordinal:" { ordinal = $2 } $1 == "Name:" { print ordinal, (NF == 2 ? $2 : "(unnamed)") }' |
            sort -n)
        IMPORTS=$(echo "$DUMP" | sed -n '/^Import {/,/^}/s/^[[:space:]]*Name: //p' | tr 'A-Z' 'a-z' | sort -u)
        ;;
    *)
        DUMP=$("$TOOL" -p "$DLL")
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
        IMPORTS=$(echo "$DUMP" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
        ;;
esac

WANT=$(sort -n "$EXPECTED")
[ "$ACTUAL" = "$WANT" ] || fail "exports differ:
$(printf '%s\n' "$WANT" > /tmp/lmr-want.$$; printf '%s\n' "$ACTUAL" | diff /tmp/lmr-want.$$ - || true; rm -f /tmp/lmr-want.$$)"

for dll in $IMPORTS; do
    case $dll in
        kernel32.dll|user32.dll|advapi32.dll|msvcrt.dll) ;;
        *) fail "imports $dll, which is not a system DLL" ;;
    esac
done
echo "exports and imports as expected"
