# The DLL alone, 32-bit, built MSVC-style (see msvc/Toolchain.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(LMR_MSVC_TRIPLE i686-pc-windows-msvc)
set(LMR_MINGW_ROOT /usr/i686-w64-mingw32)
set(LMR_MSVC_ARCH_MACRO _X86_)
include(${CMAKE_CURRENT_LIST_DIR}/msvc/Toolchain.cmake)
