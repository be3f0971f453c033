# What both MSVC-style toolchain files share: an application cross-built
# from Linux by clang in MSVC mode (the MSVC ABI, name decoration and object
# format, _MSC_VER) and linked by lld-link against MSVC-style libraries,
# such as the kit's LMRManip.lib and LMRTestHost.lib. Linux has no Windows
# SDK or MSVC runtime, so the Windows headers, the system DLLs' import
# libraries and the C runtime (msvcrt.dll and its start-up code) are
# MinGW-w64's: C programs build, C++ ones only without the C++ standard
# library. Needs clang, lld and MinGW-w64 GCC of the width (Debian: clang,
# lld, gcc-mingw-w64-i686 or gcc-mingw-w64-x86-64). Each width's file sets
# LMR_MSVC_TRIPLE, LMR_MINGW_TRIPLE, LMR_MSVC_ARCH_MACRO and
# LMR_IMAGE_BASE_ALIAS first. Its programs run under Wine: configure with
# -DCMAKE_CROSSCOMPILING_EMULATOR=wine, and ctest runs an application's tests
# there.
set(CMAKE_SYSTEM_NAME Windows)

find_program(LMR_CLANG NAMES clang clang-16 clang-15 clang-14 REQUIRED)
find_program(LMR_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14 REQUIRED)
find_program(LMR_MINGW_GCC NAMES ${LMR_MINGW_TRIPLE}-gcc ${LMR_MINGW_TRIPLE}-gcc-posix ${LMR_MINGW_TRIPLE}-gcc-win32 REQUIRED)
# MinGW-w64's headers, read as a GNU-compatible compiler reads them (their
# MSVC branches expect MSVC's own headers beside them). Given with the
# compiler, so that a project's own CMAKE_C_FLAGS keep them.
set(lmr_headers -fgnuc-version=4.2.1 -D${LMR_MSVC_ARCH_MACRO} -idirafter /usr/${LMR_MINGW_TRIPLE}/include)
set(CMAKE_C_COMPILER ${LMR_CLANG} ${lmr_headers})
set(CMAKE_CXX_COMPILER ${LMR_CLANGXX} ${lmr_headers})
unset(lmr_headers)
set(CMAKE_C_COMPILER_TARGET ${LMR_MSVC_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${LMR_MSVC_TRIPLE})

# CMake links through clang with lld-link. MinGW-w64's start-up code needs
# the linker's MinGW conventions (the image base under its GNU name,
# pseudo-relocations); the runtime is what MinGW-w64 GCC links a C program
# with, from where that compiler has it. It goes into the linker's options,
# which CMake's own compiler checks use too; its libraries as default
# libraries, which lld-link reads after the program's own objects, so that
# the program's main is the one the start-up code calls. No MSVC runtime is
# chosen.
set(CMAKE_MSVC_RUNTIME_LIBRARY "")
set(lmr_link "-Wl,-lldmingw -Wl,-auto-import -Wl,-runtime-pseudo-reloc")
string(APPEND lmr_link " -Wl,-alternatename:__image_base__=${LMR_IMAGE_BASE_ALIAS}")
foreach(file crt2.o crtbegin.o crtend.o libmingw32.a libgcc.a libmingwex.a libmsvcrt.a libmoldname.a
        libkernel32.a libuser32.a libadvapi32.a libshell32.a)
    execute_process(COMMAND ${LMR_MINGW_GCC} -print-file-name=${file} OUTPUT_VARIABLE path
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "${LMR_MINGW_GCC} has no ${file}")
    endif()
    if(file MATCHES "[.]a$")
        string(APPEND lmr_link " \"-Wl,-defaultlib:${path}\"")
    else()
        string(APPEND lmr_link " \"${path}\"")
    endif()
endforeach()
# The system libraries by their MSVC names (kernel32.lib, ...), which CMake
# links every program with, are MinGW-w64's here: the runtime's above. A
# program that needs another system library links MinGW-w64's file of it
# by its path, as /usr/x86_64-w64-mingw32/lib/libws2_32.a: lld-link reads
# such files, but does not find them by the MSVC name.
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${lmr_link}")
unset(lmr_link)

set(CMAKE_FIND_ROOT_PATH /usr/${LMR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
