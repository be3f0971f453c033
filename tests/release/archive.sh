#!/bin/sh
# The release archive as a stranger uses it: made by scripts/release.sh from
# the built trees, unpacked into an empty folder, its checksums verified, its
# contents and the width of every PE file checked, its versions checked, and
# then clients of this width built against the unpacked tree alone (MinGW GCC
# against the import library, clang and lld-link MSVC-style against
# LMRManip.lib and LMRTestHost.lib, and the examples' CMake project through
# the packaged config) and run under Wine with the unpacked DLL against the unpacked stand-in host,
# which must receive what each sends.
set -eu
SRC=$1           # the sources
TREE=$2          # the 32-bit build tree (its x64/ the 64-bit one)
OUT=$3           # scratch folder
WIDTH=$4         # x86 or x64: the clients built and run
VERSION=$5       # project(VERSION)
OBJDUMP=$6       # llvm-objdump: reads PE files of both widths
CC=$7            # MinGW GCC of this width
CLANG=$8
LLD_LINK=$9
shift 9
LLVM_DLLTOOL=$1
MSVC_TARGET=$2   # i686-pc-windows-msvc or x86_64-pc-windows-msvc
MACHINE=$3       # dlltool's name of this width's machine
KERNEL32_DEF=$4  # kernel32.def of this width
HARNESS=$5       # archive_client_tests.exe
NAME=LMRManip-$VERSION-windows
HERE=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
sorted() { LC_ALL=C sort; }
files_below() { (cd "$1" && find . -type f | sed 's|^\./||' | sorted); }
# The files that the archive takes from the commit, each as its name in the
# archive and in the sources, a tab between:
# docs/ (but the page on building the library) and examples/ as they are,
# kit/toolchains/ as toolchains/.
shipped_sources() {
    git -C "$SRC" -c core.quotePath=false ls-tree -r --name-only HEAD -- docs examples kit/toolchains |
        grep -vx docs/building.md | sed -e 's|^kit/toolchains/\(.*\)|toolchains/\1	kit/toolchains/\1|' \
        -e 's|^\(docs/.*\)|\1	\1|' -e 's|^\(examples/.*\)|\1	\1|'
}
TAB=$(printf '\t')

rm -rf "$OUT"
mkdir -p "$OUT"

# Made from the trees the tests built; the sources may hold uncommitted work.
"$SRC/scripts/release.sh" --reuse "$TREE" --out "$OUT/dist" --allow-dirty >"$OUT/release.log" 2>&1 ||
    { cat "$OUT/release.log"; fail "release.sh failed"; }
[ "$(ls -A "$OUT/dist")" = "$(printf '%s\n' "$NAME.zip" "$NAME.zip.sha256")" ] ||
    fail "dist/ holds $(ls -A "$OUT/dist" | tr '\n' ' '), not just $NAME.zip and $NAME.zip.sha256"
(cd "$OUT/dist" && sha256sum --quiet --strict -c "$NAME.zip.sha256") || fail "$NAME.zip.sha256 does not match"

mkdir "$OUT/unpacked"
python3 -m zipfile -e "$OUT/dist/$NAME.zip" "$OUT/unpacked"
[ "$(ls -A "$OUT/unpacked")" = "$NAME" ] || fail "the archive does not hold the one folder $NAME"
U=$OUT/unpacked/$NAME

# SHA256SUMS: every other file once, and each matches.
(cd "$U" && sha256sum --quiet --strict -c SHA256SUMS) || fail "SHA256SUMS does not match the files"
sed 's/^[0-9a-f]\{64\}  //' "$U/SHA256SUMS" | sorted >"$OUT/listed"
files_below "$U" | grep -vx SHA256SUMS >"$OUT/present"
diff "$OUT/listed" "$OUT/present" >&2 || fail "SHA256SUMS does not list exactly the other files (< listed, > present)"

# The ARM64 tree, where this build has one: the archive holds its DLL and
# MSVC-style libraries, and its host and client where it builds them.
ARM64_TREE=
if [ -f "$TREE/arm64/cmake_install.cmake" ]; then
    ARM64_TREE=$TREE/arm64
    cmake --install "$ARM64_TREE" --prefix "$OUT/installed-arm64" >/dev/null
fi

# Contents: the kit of both widths, the committed docs/ and examples/ as they
# are in the sources, and one package per binding, named for the version.
{
    echo include/LMRManip.h
    echo include/LMRTestHost.h
    for width in x86 x64; do
        for file in bin/LMRManip.dll bin/lmrhost.exe bin/lmrclient.exe \
            lib/libLMRManip.dll.a lib/LMRManip.lib lib/LMRManip.def lib/libLMRTestHost.a lib/LMRTestHost.lib; do
            echo "$width/$file"
        done
    done
    if [ -n "$ARM64_TREE" ]; then
        printf 'arm64/%s\n' bin/LMRManip.dll bin/lmrhost.exe lib/LMRManip.lib lib/LMRManip.def lib/LMRTestHost.lib
    fi
    echo lib/cmake/LMRManip/LMRManipConfig.cmake
    echo lib/cmake/LMRManip/LMRManipConfigVersion.cmake
    printf '%s\n' README.md LICENSE THIRD-PARTY-NOTICES.txt CHANGELOG.md BENCHMARKS.md SHA256SUMS
    shipped_sources | cut -f1
    for folder in "$SRC"/bindings/*/; do
        [ -f "$folder/CMakeLists.txt" ] || continue
        echo "bindings/$(basename "$folder")/README.md"
        case $(basename "$folder") in
        dotnet) echo "bindings/LMRManip.$VERSION.nupkg" ;;
        rust) echo "bindings/lmrmanip-rust-$VERSION.tar.gz" ;;
        go) echo "bindings/lmrmanip-go-$VERSION.zip" ;;
        node) echo "bindings/lmrmanip-$VERSION.tgz" ;;
        *) echo "bindings/$(basename "$folder"): a package of unknown name" ;;
        esac
    done
} | sorted >"$OUT/expected"
files_below "$U" >"$OUT/present"
diff "$OUT/expected" "$OUT/present" >&2 || fail "the archive's files are not those expected (< expected, > present)"
shipped_sources | while IFS=$TAB read -r shipped source; do
    cmp -s "$SRC/$source" "$U/$shipped" || fail "$shipped differs from the sources' $source"
done
for file in LICENSE THIRD-PARTY-NOTICES.txt CHANGELOG.md BENCHMARKS.md $(cd "$SRC" && ls bindings/*/README.md); do
    cmp -s "$SRC/$file" "$U/$file" || fail "$file differs from the sources'"
done
sh "$HERE/kit_readme.sh" "$SRC" "$U" "$VERSION"
grep -q 'Copyright (c) 2026 The LMRManip authors' "$U/LICENSE" || fail "LICENSE lacks its copyright line"

# The files that both trees install (the header, the package) must be the
# same from each, or the archive would hold whichever was installed last.
for tree in "$TREE" "$TREE/x64"; do
    cmake --install "$tree" --prefix "$OUT/installed-$(basename "$tree")" >/dev/null
done
(cd "$OUT/installed-$(basename "$TREE")" && find . -type f ! -path './x86/*' | sed 's|^\./||') >"$OUT/shared"
[ -s "$OUT/shared" ] || fail "the 32-bit tree installs no file outside x86/"
while IFS= read -r file; do
    cmp -s "$OUT/installed-$(basename "$TREE")/$file" "$OUT/installed-x64/$file" ||
        fail "the two trees install different copies of $file"
done <"$OUT/shared"
# The ARM64 tree's shared files (the headers) are the same as the others'.
if [ -n "$ARM64_TREE" ]; then
    (cd "$OUT/installed-arm64" && find . -type f ! -path './arm64/*' | sed 's|^\./||') | while IFS= read -r file; do
        cmp -s "$OUT/installed-$(basename "$TREE")/$file" "$OUT/installed-arm64/$file" ||
            fail "the ARM64 tree installs another copy of $file"
    done
fi

# Width: every PE file and import library sits in the folder of its machine,
# and none sits anywhere else (the DLLs inside the bindings' packages are
# checked below).
# The short import members of LMRManip.lib name no machine; its other
# members do.
format_of() {
    "$OBJDUMP" -f "$1" 2>/dev/null | sed -n 's/.*file format //p' | grep -vx COFF-import-file |
        sort -u | tr '\n' ' '
}
for file in $(files_below "$U"); do
    case $file in
    x86/bin/* | x86/lib/*.a | x86/lib/*.lib) expected="coff-i386 " ;;
    x64/bin/* | x64/lib/*.a | x64/lib/*.lib) expected="coff-x86-64 " ;;
    arm64/bin/* | arm64/lib/*.lib) expected="coff-arm64 " ;;
    *) expected= ;;
    esac
    found=$(format_of "$U/$file")
    [ "$found" = "$expected" ] || fail "$file is ${found:-not a PE file}, expected ${expected:-no PE file}"
done

sh "$HERE/versions.sh" "$VERSION" "$SRC" "$U"
python3 "$HERE/package_contents.py" "$U"
python3 "$HERE/markdown_links.py" "$U"
python3 "$HERE/page_paths.py" "$U"
# The MinGW-w64 runtime's licences, from the Debian package of this width's
# (the two packages' copyright files are the same).
[ "$WIDTH" = x64 ] && runtime_package=mingw-w64-x86-64-dev || runtime_package=mingw-w64-i686-dev
python3 "$HERE/runtime_notices.py" "$U" "/usr/share/doc/$runtime_package/copyright"

# Clients of this width, from the unpacked tree alone.
[ "$WIDTH" = x64 ] && triple=x86_64 || triple=i686
[ "$WIDTH" = x64 ] && width_format="coff-x86-64 " || width_format="coff-i386 "
STRICT="-Wall -Wextra -pedantic -Werror"
CLIENTS=$OUT/clients
mkdir -p "$CLIENTS/gcc" "$CLIENTS/cmake" "$CLIENTS/msvc"

# shellcheck disable=SC2086  # STRICT is several options
"$CC" $STRICT -I"$U/include" "$U/examples/SpeakAndStop.c" -L"$U/$WIDTH/lib" -lLMRManip \
    -o "$CLIENTS/gcc/speak_and_stop.exe"
# shellcheck disable=SC2086
"$CC" $STRICT -I"$U/include" "$U/examples/DynamicLoad.c" -o "$CLIENTS/gcc/dynamic_load.exe"

# The examples' CMake project with each toolchain file that the archive
# ships for this width, as its README says: configured against the archive,
# built, and its speech test run by ctest under Wine, the documented
# emulator setting.
for kind in w64-mingw32 pc-windows-msvc; do
    [ -f "$U/toolchains/$triple-$kind.cmake" ] || fail "the archive ships no toolchains/$triple-$kind.cmake"
done
# Wine starts its service and desktop processes with the first program and
# window of the prefix, which keep the standard handles they were given for
# as long as the server runs: started here, with none that ctest waits on.
wine "$U/$WIDTH/bin/lmrhost.exe" -e quit </dev/null >/dev/null 2>&1 || true
for toolchain in "$U/toolchains/$triple"-*.cmake; do
    name=$(basename "$toolchain" .cmake)
    build=$OUT/examples-$name
    cmake -S "$U/examples" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$U" \
        -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DCMAKE_C_FLAGS="$STRICT" >"$build.log" 2>&1 ||
        { cat "$build.log"; fail "$name: the examples did not configure against the archive"; }
    grep -qx "LMRManip_DIR:PATH=$U/lib/cmake/LMRManip" "$build/CMakeCache.txt" ||
        fail "$name: the examples found a package other than the archive's: $(grep LMRManip_DIR "$build/CMakeCache.txt")"
    cmake --build "$build" >"$build.log" 2>&1 || { cat "$build.log"; fail "$name: the examples did not build"; }
    for program in speak_and_stop.exe dynamic_load.exe file_saved/file_saved.exe file_saved/file_saved_speech_test.exe; do
        found=$(format_of "$build/$program")
        [ "$found" = "$width_format" ] || fail "$name: $program is ${found:-not a PE file}, not $width_format"
    done
    # The application with its own speech test (LMRManip::TestHost), in its
    # folder with the host and the DLL that the build copied there: the
    # archive's.
    for file in lmrhost.exe LMRManip.dll; do
        cmp -s "$build/file_saved/$file" "$U/$WIDTH/bin/$file" ||
            fail "$name: the examples' build copied a $file other than the archive's beside its speech test"
    done
    (cd "$build" && ctest --output-on-failure --timeout 120) >"$build.log" 2>&1 ||
        { cat "$build.log"; fail "$name: the examples' speech test did not pass under ctest"; }
    grep -q "100% tests passed, 0 tests failed out of 1$" "$build.log" || { cat "$build.log"; fail "$name: ctest ran no test"; }
    echo "ok: the examples with toolchains/$name.cmake: built, and their speech test passed under ctest"
done
MINGW_EXAMPLES=$OUT/examples-$triple-w64-mingw32
cp "$MINGW_EXAMPLES/speak_and_stop.exe" "$MINGW_EXAMPLES/dynamic_load.exe" "$CLIENTS/cmake/"
cp -R "$MINGW_EXAMPLES/file_saved" "$CLIENTS/cmake/"
# A cross toolchain that looks for packages only below its root, where
# CMAKE_PREFIX_PATH finds nothing: LMRManip_DIR, as the README says, finds
# the archive's package there.
printf 'include("%s")\nset(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)\n' "$U/toolchains/$triple-w64-mingw32.cmake" >"$OUT/root-only.cmake"
cmake -S "$U/examples" -B "$OUT/cmake-root-only" -DCMAKE_TOOLCHAIN_FILE="$OUT/root-only.cmake" \
    -DLMRManip_DIR="$U/lib/cmake/LMRManip" -DCMAKE_C_FLAGS="$STRICT" >"$OUT/cmake.log" 2>&1 ||
    { cat "$OUT/cmake.log"; fail "the examples did not configure with LMRManip_DIR under a root-only toolchain"; }
cmake --build "$OUT/cmake-root-only" >"$OUT/cmake.log" 2>&1 ||
    { cat "$OUT/cmake.log"; fail "the examples did not build with LMRManip_DIR under a root-only toolchain"; }

MSVC=$SRC/tests/kit/msvc
# shellcheck disable=SC2086
"$CLANG" --target="$MSVC_TARGET" -std=c99 $STRICT -I"$MSVC/sdk" -I"$U/include" -c "$MSVC/Client.c" \
    -o "$OUT/Client.obj"
"$LLVM_DLLTOOL" -m "$MACHINE" -k -d "$KERNEL32_DEF" -l "$OUT/kernel32.lib"
"$LLD_LINK" /nologo /subsystem:console /entry:ClientEntry /nodefaultlib /out:"$CLIENTS/msvc/msvc_client.exe" \
    "$OUT/Client.obj" "$U/$WIDTH/lib/LMRManip.lib" "$OUT/kernel32.lib"

# The package gives an ARM64 project arm64/'s libraries: one configured with
# the ARM64 toolchain, and one whose Visual Studio platform is ARM64 (set by
# hand: no Visual Studio generator runs here). 32-bit ARM is refused, and so
# is an ARM64 project where the tree holds no arm64/.
if [ -n "$ARM64_TREE" ]; then
    project=$SRC/tests/kit/msvc/test_host_project
    configure_package_user() {  # prefix, build folder, options
        package_prefix=$1 package_build=$OUT/$2
        shift 2
        cmake -S "$project" -B "$package_build" -DCMAKE_PREFIX_PATH="$package_prefix" "$@" >"$package_build.log" 2>&1
    }
    for case in "arm64-toolchain -DCMAKE_TOOLCHAIN_FILE=$SRC/cmake/aarch64-pc-windows-msvc.cmake" \
        "arm64-platform -DCMAKE_TOOLCHAIN_FILE=$SRC/cmake/x86_64-pc-windows-msvc.cmake -DCMAKE_VS_PLATFORM_NAME=ARM64"; do
        # shellcheck disable=SC2086  # the case's folder and options
        configure_package_user "$U" $case || { cat "$OUT/${case%% *}.log"; fail "${case%% *}: not configured"; }
        printf '%s\n' "$U/arm64/lib/LMRManip.lib" "$U/arm64/lib/LMRTestHost.lib" | diff - "$OUT/${case%% *}/linked.txt" ||
            fail "${case%% *}: an ARM64 project was given other libraries than arm64/lib's"
    done
    refused() {  # build folder, prefix, the words of the message, options
        refused_case=$1 refused_prefix=$2 words=$3
        shift 3
        if configure_package_user "$refused_prefix" "$refused_case" "$@"; then fail "$refused_case: the package was found"; fi
        tr -s ' \n' '  ' <"$OUT/$refused_case.log" | grep -qF "$words" ||
            { cat "$OUT/$refused_case.log"; fail "$refused_case: not told why"; }
    }
    refused arm32-platform "$U" "no build for 32-bit ARM" \
        -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/i686-pc-windows-msvc.cmake" -DCMAKE_VS_PLATFORM_NAME=ARM
    refused arm64-without-arm64 "$OUT/installed-$(basename "$TREE")" "holds no arm64 build" \
        -DCMAKE_TOOLCHAIN_FILE="$SRC/cmake/aarch64-pc-windows-msvc.cmake"
fi

for program in $(files_below "$CLIENTS" | grep '\.exe$'); do
    found=$(format_of "$CLIENTS/$program")
    [ "$found" = "$width_format" ] || fail "$program is ${found:-not a PE file}, not $width_format"
done

# Run from a folder without a DLL, so that only the unpacked one, on PATH, is
# found; the host is the unpacked one too.
cd "$OUT"
LMR_CLIENTS_DIR=$(winepath -w "$CLIENTS") WINEPATH=$(winepath -w "$U/$WIDTH/bin") LMR_OTHER_HOST=1 \
    LMR_OTHER_BIN=$(realpath --relative-to="$(dirname "$HARNESS")" "$U/$WIDTH/bin") wine "$HARNESS"
# A speech test linked MSVC-style against the archive's LMRTestHost.lib,
# which starts the archive's host beside its DLL.
sh "$MSVC/test_host.sh" "$MSVC" "$OUT/msvc-test-host" "$U/include" "$U/$WIDTH/bin" "$U/$WIDTH/lib/LMRManip.lib" \
    "$U/$WIDTH/lib/LMRTestHost.lib" "$CLANG" "$LLD_LINK" "$LLVM_DLLTOOL" "$MSVC_TARGET" "$MACHINE" "$KERNEL32_DEF"
