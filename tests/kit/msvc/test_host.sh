#!/bin/sh
# Builds TestHostClient.c the way an MSVC-style toolchain does (clang in
# MSVC mode, lld-link) against LMRTestHost.lib and LMRManip.lib for the
# build's width, and runs it under Wine with LMRManip.dll and lmrhost.exe
# from BIN.
set -eu
SRC=$1            # this folder
OUT=$2            # scratch folder
BIN=$3            # folder of LMRManip.dll and lmrhost.exe
IMPORT_LIB=$4     # LMRManip.lib
TEST_HOST_LIB=$5  # LMRTestHost.lib
CLANG=$6
LLD_LINK=$7
DLLTOOL=$8
TARGET=$9         # i686-pc-windows-msvc or x86_64-pc-windows-msvc
shift 9
MACHINE=$1        # dlltool's name of the same machine
KERNEL32_DEF=$2   # kernel32.def, undecorated for x64
rm -rf "$OUT"
mkdir -p "$OUT"
"$CLANG" --target="$TARGET" -std=c99 -Wall -Wextra -pedantic -Werror \
    -I"$SRC/sdk" -I"$SRC/../../../include" -c "$SRC/TestHostClient.c" -o "$OUT/TestHostClient.obj"
"$DLLTOOL" -m "$MACHINE" -k -d "$KERNEL32_DEF" -l "$OUT/kernel32.lib"
"$DLLTOOL" -m "$MACHINE" -d "$SRC/msvcrt.def" -l "$OUT/msvcrt.lib"
"$LLD_LINK" /nologo /subsystem:console /entry:TestHostClientEntry /nodefaultlib \
    /out:"$OUT/msvc_test_host_client.exe" "$OUT/TestHostClient.obj" "$TEST_HOST_LIB" "$IMPORT_LIB" \
    "$OUT/kernel32.lib" "$OUT/msvcrt.lib"
WINEPATH=$BIN wine "$OUT/msvc_test_host_client.exe"
