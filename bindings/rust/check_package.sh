#!/bin/sh
# Checks the crates' archive as a user gets it: packing the same sources
# again gives the same bytes; unpacked, a program of the user's own that
# depends on the safe crate by path builds offline and loads the DLL under
# Wine; and the archive's own tests build from it.
#   check_package.sh PACKAGE TREE WORK_DIR FILE...   (FILE: the packed sources)
set -eu
package=$1 tree=$(cd "$2" && pwd) work=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }

[ -f "$package" ] || fail "$package is missing: build the packages target"
name=$(basename "$package" .tar.gz)
rm -rf "$work"
mkdir -p "$work/unpacked" "$work/app/src"
sh "$here/package.sh" "$here" "$name" "$work/again.tar.gz" "$@"
cmp "$package" "$work/again.tar.gz" || fail "the archive differs from one packed again from the same sources"
tar xzf "$package" -C "$work/unpacked"

# Debian's cargo for the Windows target, offline, with Wine as the runner,
# in the tree's prefix; cargo's home and output in the work folder.
export CARGO_HOME="$work/cargo-home" RUSTC=/usr/bin/rustc
export CARGO_TARGET_X86_64_PC_WINDOWS_GNU_LINKER=x86_64-w64-mingw32-gcc
export CARGO_TARGET_X86_64_PC_WINDOWS_GNU_RUNNER=wine
export WINEPREFIX="${WINEPREFIX:-$tree/wineprefix}" WINEDEBUG="${WINEDEBUG:--all}" RUST_BACKTRACE=0
cargo() { /usr/bin/cargo "$@" --offline --target x86_64-pc-windows-gnu; }
bin="Z:$(printf '%s' "$tree/bin" | tr / '\\')"

cat >"$work/app/Cargo.toml" <<TOML
[package]
name = "app"
version = "0.1.0"
edition = "2021"

[dependencies]
lmrmanip = { path = "../unpacked/$name/lmrmanip" }
TOML
cat >"$work/app/src/main.rs" <<'RUST'
fn main() {
    match lmrmanip::Library::load() {
        Ok(lmr) => println!("loaded; host running: {}", lmr.is_alive()),
        Err(error) => {
            println!("{}", error);
            std::process::exit(1);
        }
    }
}
RUST
(cd "$work/app" && CARGO_TARGET_DIR="$work/app/target" cargo build --quiet)
app="$work/app/target/x86_64-pc-windows-gnu/debug/app.exe"
# Only on PATH the DLL is not taken; beside the program it is, whatever
# the current folder.
status=0
out=$(WINEPATH=$bin wine "$app" </dev/null) || status=$?
echo "with the DLL only on PATH: $out"
[ "$status" -eq 1 ] && case $out in *"not found"*) true ;; *) false ;; esac || fail "a missing DLL was not reported"
cp "$tree/bin/LMRManip.dll" "$(dirname "$app")/"
out=$(cd "$work" && wine "$app" </dev/null)
echo "with the DLL beside the program: $out"
[ "$out" = "loaded; host running: false" ] || fail "the program did not load the DLL"

# The archive's tests build from it alone. They are the tree's own tests,
# byte for byte (checked above), and rust_tests runs them against the host
# with LMR_BIN_DIR set, so the suite runs once per width.
(cd "$work/unpacked/$name" && CARGO_TARGET_DIR="$work/unpacked/target" cargo test --no-run --quiet)
