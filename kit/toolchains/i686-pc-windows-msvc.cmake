# An application for 32-bit Windows, cross-built MSVC-style from Linux: clang in
# MSVC mode, linked by lld-link (msvc/ClangLldLink.cmake says with what).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(LMR_MSVC_TRIPLE i686-pc-windows-msvc)
set(LMR_MINGW_TRIPLE i686-w64-mingw32)
set(LMR_MSVC_ARCH_MACRO _X86_)
set(LMR_IMAGE_BASE_ALIAS ___ImageBase)
include(${CMAKE_CURRENT_LIST_DIR}/msvc/ClangLldLink.cmake)
