# An application for ARM64 Windows, cross-built from Linux with clang for
# aarch64-w64-mingw32 and LLVM's linker in its MinGW mode. Debian has no
# MinGW-w64 runtime or import libraries for ARM64, so:
# - the Windows and C headers are MinGW-w64's own, which serve every machine
#   (Debian: mingw-w64-common, in /usr/share/mingw-w64/include), with the
#   C library's functions taken from msvcrt.dll as they are (no MinGW printf);
# - the system DLLs' import libraries are made here for ARM64 by
#   llvm-dlltool, from the export names that the x64 MinGW-w64 import
#   libraries list (Debian: mingw-w64-x86-64-dev, read by
#   binutils-mingw-w64-x86-64's nm): the same names on both machines;
# - every executable starts at aarch64-w64-mingw32-start.c beside this file
#   (mainCRTStartup calls main, and the stack probe clang calls), built here.
# Needs clang, lld, llvm (for llvm-dlltool), mingw-w64-common,
# mingw-w64-x86-64-dev and binutils-mingw-w64-x86-64. C programs build; C++
# ones only without the C++ standard library (there is none for ARM64
# here). A DLL of the application's own links with no start file: it
# defines its entry point, DllMainCRTStartup. Its programs run under an
# ARM64 Windows or an arm64 Wine: configure with
# -DCMAKE_CROSSCOMPILING_EMULATOR set to what runs them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)

find_program(LMR_CLANG NAMES clang clang-16 clang-15 clang-14 REQUIRED)
find_program(LMR_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14 REQUIRED)
find_program(LMR_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-16 llvm-dlltool-15 llvm-dlltool-14 REQUIRED)
find_program(LMR_LLVM_RC NAMES llvm-rc llvm-rc-16 llvm-rc-15 llvm-rc-14)
find_program(LMR_X64_MINGW_NM NAMES x86_64-w64-mingw32-nm REQUIRED)
set(lmr_mingw_headers /usr/share/mingw-w64/include)
set(lmr_x64_mingw_libs /usr/x86_64-w64-mingw32/lib)
if(NOT EXISTS ${lmr_mingw_headers}/windows.h OR NOT EXISTS ${lmr_x64_mingw_libs}/libkernel32.a)
    message(FATAL_ERROR "No ${lmr_mingw_headers}/windows.h or ${lmr_x64_mingw_libs}/libkernel32.a: "
                        "install mingw-w64-common and mingw-w64-x86-64-dev")
endif()

# Given with the compiler, so that a project's own CMAKE_C_FLAGS keep them.
set(lmr_compile -isystem ${lmr_mingw_headers} -D__USE_MINGW_ANSI_STDIO=0)
set(CMAKE_C_COMPILER ${LMR_CLANG} ${lmr_compile})
set(CMAKE_CXX_COMPILER ${LMR_CLANGXX} ${lmr_compile})
set(CMAKE_C_COMPILER_TARGET aarch64-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET aarch64-w64-mingw32)
if(LMR_LLVM_RC)
    set(CMAKE_RC_COMPILER ${LMR_LLVM_RC})
    set(CMAKE_RC_FLAGS_INIT "-I ${lmr_mingw_headers}")
endif()

# Made once per build folder; CMake's own checks, which build in folders of
# their own, are handed the same one.
if(NOT LMR_ARM64_SYSTEM_DIR)
    set(LMR_ARM64_SYSTEM_DIR ${CMAKE_BINARY_DIR}/arm64-system)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LMR_ARM64_SYSTEM_DIR)
file(MAKE_DIRECTORY ${LMR_ARM64_SYSTEM_DIR})

# An ARM64 import library of DLL `name`, from the imports (" I __imp_NAME")
# of the x64 MinGW-w64 library lib<name>.a; a name without a call thunk
# there (" T NAME") is data. Sets `result` to its path.
function(lmr_arm64_import_library name dll result)
    set(lib ${LMR_ARM64_SYSTEM_DIR}/${name}.lib)
    if(NOT EXISTS ${lib})
        execute_process(COMMAND ${LMR_X64_MINGW_NM} ${lmr_x64_mingw_libs}/lib${name}.a
            OUTPUT_VARIABLE symbols ERROR_QUIET)
        string(REGEX MATCHALL " I __imp_[A-Za-z0-9_@?$]+" imports "${symbols}")
        set(def "LIBRARY \"${dll}\"\nEXPORTS\n")
        foreach(import IN LISTS imports)
            string(SUBSTRING "${import}" 9 -1 export)
            string(FIND "${symbols}" " T ${export}\n" thunk)
            if(thunk EQUAL -1)
                string(APPEND def "    ${export} DATA\n")
            else()
                string(APPEND def "    ${export}\n")
            endif()
        endforeach()
        file(WRITE ${LMR_ARM64_SYSTEM_DIR}/${name}.def "${def}")
        execute_process(COMMAND ${LMR_LLVM_DLLTOOL} -m arm64 -d ${LMR_ARM64_SYSTEM_DIR}/${name}.def -l ${lib}
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "llvm-dlltool made no ${lib}")
        endif()
    endif()
    set(${result} ${lib} PARENT_SCOPE)
endfunction()

# The system libraries that CMake links every Windows program with, and the
# C library.
set(lmr_system_libs "")
foreach(name kernel32 user32 gdi32 winspool shell32 ole32 oleaut32 comdlg32 advapi32 msvcrt)
    lmr_arm64_import_library(${name} ${name}.dll lib)
    string(APPEND lmr_system_libs " \"${lib}\"")
endforeach()
set(CMAKE_C_STANDARD_LIBRARIES "${lmr_system_libs}" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "${lmr_system_libs}" CACHE STRING "")
unset(lmr_system_libs)

set(lmr_start ${LMR_ARM64_SYSTEM_DIR}/start.o)
if(NOT EXISTS ${lmr_start})
    execute_process(COMMAND ${LMR_CLANG} --target=aarch64-w64-mingw32 ${lmr_compile} -O2
                            -c ${CMAKE_CURRENT_LIST_DIR}/aarch64-w64-mingw32-start.c -o ${lmr_start}
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "clang did not compile ${CMAKE_CURRENT_LIST_DIR}/aarch64-w64-mingw32-start.c")
    endif()
endif()
# lld as the linker, no MinGW-w64 runtime or libraries.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib \"${lmr_start}\"")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib")
unset(lmr_start)
unset(lmr_compile)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
