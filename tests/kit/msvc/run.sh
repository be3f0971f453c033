#!/bin/sh
# Builds Client.c the way an MSVC-style toolchain does (clang in MSVC mode,
# lld-link, LMRManip.lib) for the build's width and runs it under Wine
# against the built DLL.
set -eu
SRC=$1        # this folder
OUT=$2        # scratch folder
BIN=$3        # folder of LMRManip.dll
IMPORT_LIB=$4 # LMRManip.lib
CLANG=$5
LLD_LINK=$6
DLLTOOL=$7
TARGET=$8     # i686-pc-windows-msvc or x86_64-pc-windows-msvc
MACHINE=$9    # dlltool's name of the same machine
KERNEL32_DEF=${10}  # kernel32.def, undecorated for x64
mkdir -p "$OUT"
"$CLANG" --target="$TARGET" -std=c99 -Wall -Wextra -pedantic -Werror \
    -I"$SRC/sdk" -I"$SRC/../../../include" -c "$SRC/Client.c" -o "$OUT/Client.obj"
"$DLLTOOL" -m "$MACHINE" -k -d "$KERNEL32_DEF" -l "$OUT/kernel32.lib"
"$LLD_LINK" /nologo /subsystem:console /entry:ClientEntry /nodefaultlib \
    /out:"$OUT/msvc_client.exe" "$OUT/Client.obj" "$IMPORT_LIB" "$OUT/kernel32.lib"
WINEPATH=$BIN wine "$OUT/msvc_client.exe"
