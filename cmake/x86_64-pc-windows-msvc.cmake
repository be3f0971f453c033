# The DLL alone, 64-bit, built MSVC-style (see msvc/Toolchain.cmake).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(LMR_MSVC_TRIPLE x86_64-pc-windows-msvc)
set(LMR_MINGW_ROOT /usr/x86_64-w64-mingw32)
set(LMR_MSVC_ARCH_MACRO _AMD64_)
include(${CMAKE_CURRENT_LIST_DIR}/msvc/Toolchain.cmake)
