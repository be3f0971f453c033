#!/bin/sh
# Prepares the Debian arm64 root in which the ARM64 tree's programs run:
# trixie's arm64 Wine under qemu-user-static. Made once in DIR
# (scripts/build.sh uses build/tools/arm64-root, shared by the trees of the
# build) and reused when present; every step checks before it acts. A root
# of another suite (the bookworm one of earlier builds, whose Wine has ELF
# built-ins) is made anew. Runs itself through sudo when not root. Leaves
# nothing mounted: scripts/arm64-wine.sh mounts what a run needs.
#   scripts/arm64-chroot.sh DIR
set -eu
DIR=$1
[ "$(id -u)" -eq 0 ] || exec sudo -E "$0" "$@"
SUITE=trixie
# trixie's ntdll.so is built with branch-target protection, which qemu's
# default CPU enforces, and Wine's syscall dispatcher has no landing pad
# for it: without a CPU that lacks the feature, wineboot faults for ever.
export QEMU_CPU=neoverse-n1

have_package() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
if ! have_package qemu-user-static || ! have_package debootstrap; then
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends qemu-user-static debootstrap
fi

# The kernel runs aarch64 ELF programs through qemu: Debian's own line for
# it, alone. Its F flag opens the interpreter now, so that it works inside
# the root too, where no qemu is at that path.
BINFMT=/proc/sys/fs/binfmt_misc
[ -f "$BINFMT/register" ] || mount -t binfmt_misc binfmt_misc "$BINFMT"
[ -f "$BINFMT/qemu-aarch64" ] || cat /usr/lib/binfmt.d/qemu-aarch64.conf > "$BINFMT/register"

# The machine's own Debian mirror, as its apt sources name it.
mirror() {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -n -e 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\/debian\/\{0,1\}\) .*/\2/p' \
               -e 's/^URIs: \(.*\/debian\/\{0,1\}\)$/\1/p' "$f"
    done | head -n 1
}

# The suite the root was made from; a root from before this file has none.
if [ -d "$DIR" ] && [ "$(cat "$DIR/.lmrmanip-suite" 2>/dev/null)" != "$SUITE" ]; then
    rm -f "$DIR/.lmrmanip-ready" "$DIR/.lmrmanip-stage2"
    rm -rf "$DIR/debootstrap"
fi

if [ ! -f "$DIR/.lmrmanip-ready" ]; then
    MIRROR=$(mirror)
    MIRROR=${MIRROR:-http://deb.debian.org/debian}
    if [ ! -x "$DIR/debootstrap/debootstrap" ] && [ ! -f "$DIR/.lmrmanip-stage2" ]; then
        # Never delete through a mount a past run left there.
        if grep -q " $DIR/" /proc/mounts; then
            echo "arm64-chroot.sh: something is mounted under $DIR: scripts/arm64-wine.sh --unmount first" >&2
            exit 1
        fi
        rm -rf "$DIR"
        mkdir -p "$DIR"
        debootstrap --arch=arm64 --foreign --variant=minbase "$SUITE" "$DIR" "$MIRROR"
        echo "$SUITE" > "$DIR/.lmrmanip-suite"
    fi
    cp /usr/bin/qemu-aarch64-static "$DIR/usr/bin/"
    if [ ! -f "$DIR/.lmrmanip-stage2" ]; then
        chroot "$DIR" /debootstrap/debootstrap --second-stage
        touch "$DIR/.lmrmanip-stage2"
    fi
    # Its own sources, the suite and its updates from the same mirror, in
    # place of the one line debootstrap wrote.
    rm -f "$DIR/etc/apt/sources.list"
    cat > "$DIR/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $MIRROR
Suites: $SUITE $SUITE-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    # Wine's installation runs its programs, whose loader needs /proc.
    mount -t proc proc "$DIR/proc"
    trap 'umount "$DIR/proc"' EXIT
    # An installation cut short (a full disk, an interrupt) is finished first.
    chroot "$DIR" dpkg --configure -a
    chroot "$DIR" apt-get update -q
    DEBIAN_FRONTEND=noninteractive chroot "$DIR" apt-get install -y -q --no-install-recommends wine wine64
    # apt's downloaded packages are of no further use there.
    chroot "$DIR" apt-get clean
    umount "$DIR/proc"
    trap - EXIT
    touch "$DIR/.lmrmanip-ready"
fi
