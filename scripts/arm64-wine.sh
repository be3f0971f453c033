#!/bin/sh
# Runs a command of the arm64 Debian root (scripts/arm64-chroot.sh), e.g.
# its wine, in the current folder: the ctest emulator of the ARM64 tree.
#   scripts/arm64-wine.sh ROOT TREE COMMAND [ARGUMENTS...]
#   scripts/arm64-wine.sh --unmount ROOT TREE
# TREE (the ARM64 build tree) is bind-mounted at its own path inside ROOT,
# so that the tree's programs and its Wine prefix have the same names in
# both; /proc is mounted for Wine's loader. Both mounts are made on first
# use and kept (each run checks first); --unmount takes them down, as
# scripts/test.sh does at the end of its run. The environment (WINEPREFIX,
# WINEDEBUG, the tests' own variables) passes through. Runs itself through
# sudo when not root.
set -eu
[ "$(id -u)" -eq 0 ] || exec sudo -E "$0" "$@"
if [ "$1" = --unmount ]; then
    ROOT=$2 TREE=$3
    if mountpoint -q "$ROOT$TREE"; then umount "$ROOT$TREE"; fi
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
if ! mountpoint -q "$ROOT$TREE"; then
    mkdir -p "$ROOT$TREE"
    mount --bind "$TREE" "$ROOT$TREE"
fi
# Outside the tree the folder has no counterpart in the root.
case $PWD/ in
    "$TREE"/*) HERE=$PWD ;;
    *) HERE=$TREE ;;
esac
exec chroot "$ROOT" /bin/sh -c 'cd "$0" && exec "$@"' "$HERE" "$@"
