#!/bin/sh
# Builds TestHostClient.c the way an MSVC-style toolchain does (clang in
# MSVC mode, lld-link) against the kit's header, LMRTestHost.lib and
# LMRManip.lib for the build's width, and runs it under Wine with
# LMRManip.dll and lmrhost.exe from BIN.
set -eu
SRC=$1            # this folder
OUT=$2            # scratch folder
INCLUDE=$3        # folder of LMRManip.h and LMRTestHost.h
BIN=$4            # folder of LMRManip.dll and lmrhost.exe
IMPORT_LIB=$5     # LMRManip.lib
TEST_HOST_LIB=$6  # LMRTestHost.lib
CLANG=$7
LLD_LINK=$8
DLLTOOL=$9
shift 9
TARGET=$1         # i686-pc-windows-msvc or x86_64-pc-windows-msvc
MACHINE=$2        # dlltool's name of the same machine
KERNEL32_DEF=$3   # kernel32.def, undecorated for x64
rm -rf "$OUT"
mkdir -p "$OUT"
"$CLANG" --target="$TARGET" -std=c99 -Wall -Wextra -pedantic -Werror \
    -I"$SRC/sdk" -I"$INCLUDE" -c "$SRC/TestHostClient.c" -o "$OUT/TestHostClient.obj"
"$DLLTOOL" -m "$MACHINE" -k -d "$KERNEL32_DEF" -l "$OUT/kernel32.lib"
"$DLLTOOL" -m "$MACHINE" -d "$SRC/msvcrt.def" -l "$OUT/msvcrt.lib"
"$LLD_LINK" /nologo /subsystem:console /entry:TestHostClientEntry /nodefaultlib \
    /out:"$OUT/msvc_test_host_client.exe" "$OUT/TestHostClient.obj" "$TEST_HOST_LIB" "$IMPORT_LIB" \
    "$OUT/kernel32.lib" "$OUT/msvcrt.lib"
WINEPATH=$BIN wine "$OUT/msvc_test_host_client.exe"
