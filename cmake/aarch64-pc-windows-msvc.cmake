# The DLL, the test-host library, the host and the client for ARM64
# Windows, built MSVC-style (see msvc/Toolchain.cmake). Debian has no
# MinGW-w64 for ARM64, so the headers are the ones MinGW-w64 writes for
# every machine (mingw-w64-common), which an ARM64 application built with
# the kit's toolchains/aarch64-w64-mingw32.cmake reads too.
set(CMAKE_SYSTEM_PROCESSOR ARM64)
set(LMR_MSVC_TRIPLE aarch64-pc-windows-msvc)
set(LMR_MINGW_ROOT /usr/share/mingw-w64)
set(LMR_MSVC_ARCH_MACRO _ARM64_)
include(${CMAKE_CURRENT_LIST_DIR}/msvc/Toolchain.cmake)
# The resource script is preprocessed by the C compiler: MinGW's vadefs.h has
# MSVC branches for x86 and x64 alone, and stops with "VARARGS not
# implemented for this TARGET" on ARM64 unless it takes its GNU one.
set(CMAKE_RC_FLAGS_INIT "${CMAKE_RC_FLAGS_INIT} -D__GNUC__=4")
