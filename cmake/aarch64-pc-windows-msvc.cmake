# The DLL and the test-host library for ARM64 Windows, built MSVC-style (see
# msvc/Toolchain.cmake). No MinGW-w64 exists for ARM64 here, so the headers
# are the x64 cross MinGW-w64's, whose Windows API is the same for both.
set(CMAKE_SYSTEM_PROCESSOR ARM64)
set(LMR_MSVC_TRIPLE aarch64-pc-windows-msvc)
set(LMR_MINGW_TRIPLE x86_64-w64-mingw32)
set(LMR_MSVC_ARCH_MACRO _ARM64_)
include(${CMAKE_CURRENT_LIST_DIR}/msvc/Toolchain.cmake)
# The resource script is preprocessed by the C compiler: MinGW's vadefs.h has
# MSVC branches for x86 and x64 alone, and stops with "VARARGS not
# implemented for this TARGET" on ARM64 unless it takes its GNU one.
set(CMAKE_RC_FLAGS_INIT "${CMAKE_RC_FLAGS_INIT} -D__GNUC__=4")
