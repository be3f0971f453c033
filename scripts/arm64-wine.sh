#!/bin/sh
# Runs a command of the arm64 Debian root (scripts/arm64-chroot.sh), e.g.
# its wine, in the current folder: the ctest emulator of the ARM64 tree.
#   scripts/arm64-wine.sh ROOT TREE COMMAND [ARGUMENTS...]
#   scripts/arm64-wine.sh --unmount ROOT TREE
# TREE (the ARM64 build tree) and the source tree that holds this script
# are bind-mounted at their own paths inside ROOT, so that the tree's
# programs, its Wine prefix, the bindings' sources and the tools fetched
# into build/tools have the same names in both; /proc is mounted for Wine's
# loader. The mounts are made on first use and kept (each run checks
# first); --unmount takes them down, as
# scripts/test.sh does at the end of its run. The environment (WINEPREFIX,
# WINEDEBUG, the tests' own variables) passes through. The prefix that
# WINEPREFIX names is made on first use (scripts/wine-prefix.sh), and made
# anew when another machine's Wine made it. Runs itself through sudo when
# not root.
set -eu
[ "$(id -u)" -eq 0 ] || exec sudo -E "$0" "$@"
# Every program of the root: see scripts/arm64-chroot.sh.
export QEMU_CPU=neoverse-n1
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
# The folders mounted in the root: the source tree, and the build tree
# unless it lies inside the source tree, which shows it already.
folders() {
    echo "$SOURCE"
    case $1/ in
        "$SOURCE"/*) ;;
        *) echo "$1" ;;
    esac
}
if [ "$1" = --unmount ]; then
    ROOT=$2 TREE=$3
    for folder in $(folders "$TREE"); do
        if mountpoint -q "$ROOT$folder"; then umount "$ROOT$folder"; fi
    done
    if mountpoint -q "$ROOT/proc"; then umount "$ROOT/proc"; fi
    exit 0
fi
ROOT=$1 TREE=$2
shift 2
if [ ! -f "$ROOT/.lmrmanip-ready" ]; then
    echo "arm64-wine.sh: no arm64 root in $ROOT (scripts/arm64-chroot.sh makes it)" >&2
    exit 1
fi
mountpoint -q "$ROOT/proc" || mount -t proc proc "$ROOT/proc"
for folder in $(folders "$TREE"); do
    if ! mountpoint -q "$ROOT$folder"; then
        mkdir -p "$ROOT$folder"
        mount --bind "$folder" "$ROOT$folder"
    fi
done
# The machine field of a PE file's header, in hex (aa64 for ARM64).
pe_machine() {
    header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}
# Which Wine made a prefix. A prefix that the machine's own Wine made (ctest
# of this tree run with it, by hand) holds x64 system DLLs; one that the
# Wine of an older root made (bookworm's, with ELF built-ins) holds ARM64
# ones of another layout. This Wine then loads no program at all
# (kernel32.dll, status c000007b). So each prefix made here records the
# root's suite, and one in the tree that another Wine made is made anew
# (its server ends first); one elsewhere is someone's own, and left alone
# unless it is plainly another machine's.
ROOT_SUITE=$(cat "$ROOT/.lmrmanip-suite" 2>/dev/null || echo unknown)
made_by_another_wine() {
    kernel32=$WINEPREFIX/drive_c/windows/system32/kernel32.dll
    [ -f "$kernel32" ] || return 1
    [ "$(pe_machine "$kernel32")" = aa64 ] || return 0
    case $WINEPREFIX/ in
        "$TREE"/*) [ "$(cat "$WINEPREFIX/.lmrmanip-root-suite" 2>/dev/null)" != "$ROOT_SUITE" ] ;;
        *) return 1 ;;
    esac
}
if [ -n "${WINEPREFIX:-}" ]; then
    if made_by_another_wine; then
        case $WINEPREFIX/ in
            "$TREE"/*) ;;
            *) echo "arm64-wine.sh: $WINEPREFIX was made by another Wine, and this one cannot run ARM64 programs in it" >&2
               exit 1 ;;
        esac
        echo "arm64-wine.sh: $WINEPREFIX was made by another Wine: making it anew" >&2
        wineserver -k 2>/dev/null || true
        chroot "$ROOT" wineserver -k 2>/dev/null || true
        rm -rf "$WINEPREFIX"
    fi
    if [ ! -f "$WINEPREFIX/.lmrmanip-ready" ]; then
        chroot "$ROOT" sh -s "$WINEPREFIX" <"$SOURCE/scripts/wine-prefix.sh"
        echo "$ROOT_SUITE" > "$WINEPREFIX/.lmrmanip-root-suite"
    fi
fi
# Outside the tree the folder has no counterpart in the root.
case $PWD/ in
    "$TREE"/* | "$SOURCE"/*) HERE=$PWD ;;
    *) HERE=$TREE ;;
esac
exec chroot "$ROOT" /bin/sh -c 'cd "$0" && exec "$@"' "$HERE" "$@"
