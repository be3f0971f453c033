#!/bin/sh
# Runs Debian's cargo (a rustup one elsewhere on PATH has no Windows target)
# for x86_64 Windows against the build tree TREE: offline, with Wine as the
# runner, TREE's prefix, DLL and host, and cargo's home and output inside
# TREE, so that the source tree stays clean.
#   cargo.sh TREE COMMAND [ARGS...]
#   e.g. cargo.sh build/x64 bench -p lmrmanip --bench call_cost -- 2000
set -eu
tree=$(cd "$1" && pwd)
command=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
export CARGO_HOME="$tree/bindings/rust/cargo-home" CARGO_TARGET_DIR="$tree/bindings/rust/target"
export RUSTC=/usr/bin/rustc
export CARGO_TARGET_X86_64_PC_WINDOWS_GNU_LINKER=x86_64-w64-mingw32-gcc
export CARGO_TARGET_X86_64_PC_WINDOWS_GNU_RUNNER=wine
export WINEPREFIX="${WINEPREFIX:-$tree/wineprefix}" WINEDEBUG="${WINEDEBUG:--all}"
# A panic's backtrace is not worth a crash of the test program under Wine.
export RUST_BACKTRACE=0
# The tree's bin folder, and the other width's when the tree knows it, as
# Windows paths: Wine shows the Unix root as drive Z:.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
LMR_BIN_DIR=$(windows_path "$tree/bin")
export LMR_BIN_DIR
other=$(sed -n 's/^LMR_OTHER_WIDTH_BIN:PATH=//p' "$tree/CMakeCache.txt" 2>/dev/null || true)
if [ -n "$other" ]; then
    LMR_OTHER_BIN_DIR=$(windows_path "$other")
    export LMR_OTHER_BIN_DIR
fi
exec /usr/bin/cargo "$command" --offline --target x86_64-pc-windows-gnu --manifest-path "$here/Cargo.toml" "$@"
