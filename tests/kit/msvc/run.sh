#!/bin/sh
# Builds Client.c the way an MSVC-style toolchain does (clang in MSVC mode,
# lld-link, LMRManip.lib) and runs it under Wine against the built DLL.
set -eu
SRC=$1        # this folder
OUT=$2        # scratch folder
BIN=$3        # folder of LMRManip.dll
IMPORT_LIB=$4 # LMRManip.lib
CLANG=$5
LLD_LINK=$6
DLLTOOL=$7
mkdir -p "$OUT"
"$CLANG" --target=i686-pc-windows-msvc -std=c99 -Wall -Wextra -pedantic -Werror \
    -I"$SRC/sdk" -I"$SRC/../../../include" -c "$SRC/Client.c" -o "$OUT/Client.obj"
"$DLLTOOL" -m i386 -k -d "$SRC/kernel32.def" -l "$OUT/kernel32.lib"
"$LLD_LINK" /nologo /subsystem:console /entry:ClientEntry /nodefaultlib \
    /out:"$OUT/msvc_client.exe" "$OUT/Client.obj" "$IMPORT_LIB" "$OUT/kernel32.lib"
WINEPATH=$BIN wine "$OUT/msvc_client.exe"
