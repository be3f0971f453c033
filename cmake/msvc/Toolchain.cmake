# The MSVC-style toolchain of the DLL, shared by both widths' toolchain
# files: clang in MSVC mode (the MSVC ABI, _MSC_VER, MSVC's name decoration
# and object format), linked by lld-link with no C runtime. There is no
# Windows SDK here, so the Windows headers are MinGW-w64's, read as they are
# read by a GNU-compatible compiler (-fgnuc-version, and the architecture
# macro that MinGW's GCC predefines), and the import libraries of the system
# DLLs are made from the short .def files beside this one. Each width's file
# sets LMR_MSVC_TRIPLE, LMR_MINGW_ROOT (the MinGW-w64 folder whose include/
# holds the headers) and LMR_MSVC_ARCH_MACRO first.
set(CMAKE_SYSTEM_NAME Windows)

find_program(LMR_CLANG NAMES clang clang-14 REQUIRED)
find_program(LMR_CLANGXX NAMES clang++ clang++-14 REQUIRED)
set(CMAKE_C_COMPILER ${LMR_CLANG})
set(CMAKE_CXX_COMPILER ${LMR_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${LMR_MSVC_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${LMR_MSVC_TRIPLE})
find_program(LMR_LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)
set(CMAKE_RC_COMPILER ${LMR_LLVM_RC})
set(CMAKE_RC_FLAGS_INIT "-I ${LMR_MINGW_ROOT}/include")

set(lmr_headers "-fgnuc-version=4.2.1 -D${LMR_MSVC_ARCH_MACRO} -idirafter ${LMR_MINGW_ROOT}/include")
set(CMAKE_C_FLAGS_INIT "${lmr_headers}")
set(CMAKE_CXX_FLAGS_INIT "${lmr_headers}")
unset(lmr_headers)
# CMake links through clang with lld-link, that of LLVM 16: it starts the
# export table at the lowest ordinal, 1, as Microsoft's linker does for a
# .def that starts at @1 (LLVM 14's starts it at 0 with an empty slot).
# (The project hands its folder to clang.)
find_program(LMR_MSVC_LINKER NAMES lld-link PATHS /usr/lib/llvm-16/bin NO_DEFAULT_PATH REQUIRED)
# The DLL needs no C runtime: no runtime-selection flags (which also name a
# runtime library for the linker).
set(CMAKE_MSVC_RUNTIME_LIBRARY "")
# The compiler checks cannot link a program without a runtime.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH ${LMR_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
