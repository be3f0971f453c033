# An application for 64-bit Windows, cross-built MSVC-style from Linux: clang in
# MSVC mode, linked by lld-link (msvc/ClangLldLink.cmake says with what).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(LMR_MSVC_TRIPLE x86_64-pc-windows-msvc)
set(LMR_MINGW_TRIPLE x86_64-w64-mingw32)
set(LMR_MSVC_ARCH_MACRO _AMD64_)
set(LMR_IMAGE_BASE_ALIAS __ImageBase)
include(${CMAKE_CURRENT_LIST_DIR}/msvc/ClangLldLink.cmake)
