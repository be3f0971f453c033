# The MSVC-style tree of this width (cmake/<width>-pc-windows-msvc.cmake:
# clang in MSVC mode, lld-link), built with this tree whenever those tools
# are here, tests or not: its LMRTestHost.lib is installed beside
# libLMRTestHost.a for test programs linked MSVC-style, and its DLL and host
# are run under the suites (tests/msvc_style). Sets LMR_MSVC_STYLE_DLL,
# LMR_MSVC_STYLE_HOST and LMR_MSVC_TEST_HOST_LIB, and the target
# msvc_style_tree, when it is built.
find_program(LMR_CLANG NAMES clang clang-14)
find_program(LMR_LLD_LINK NAMES lld-link lld-link-14)
# The tree's own linker (msvc/Toolchain.cmake says why that one).
find_program(LMR_MSVC_LINKER NAMES lld-link PATHS /usr/lib/llvm-16/bin NO_DEFAULT_PATH)
find_program(LMR_LLVM_RC NAMES llvm-rc llvm-rc-14)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(lmr_msvc_toolchain x86_64-pc-windows-msvc)
    set(lmr_msvc_headers /usr/x86_64-w64-mingw32/include)
else()
    set(lmr_msvc_toolchain i686-pc-windows-msvc)
    set(lmr_msvc_headers /usr/i686-w64-mingw32/include)
endif()
# The toolchain reads the Windows headers of a cross MinGW-w64 there.
if(NOT (LMR_CLANG AND LMR_LLD_LINK AND LMR_MSVC_LINKER AND LMR_LLVM_RC AND LMR_LLVM_DLLTOOL AND EXISTS ${lmr_msvc_headers}))
    message(STATUS "No clang, lld-link (and LLVM 16's), llvm-rc, llvm-dlltool and ${lmr_msvc_headers}: no MSVC-style tree, "
                   "so no LMRTestHost.lib and no tests of the MSVC-style DLL")
    return()
endif()
unset(lmr_msvc_headers)
set(lmr_msvc_tree ${PROJECT_BINARY_DIR}/msvc-style)
set(LMR_MSVC_STYLE_DLL ${lmr_msvc_tree}/bin/LMRManip.dll)
set(LMR_MSVC_STYLE_HOST ${lmr_msvc_tree}/bin/lmrhost.exe)
set(LMR_MSVC_TEST_HOST_LIB ${lmr_msvc_tree}/testhost/LMRTestHost.lib)
include(ExternalProject)
ExternalProject_Add(msvc_style_tree
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${lmr_msvc_tree}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/${lmr_msvc_toolchain}.cmake
               -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DLMR_WERROR=${LMR_WERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS ${LMR_MSVC_STYLE_DLL} ${LMR_MSVC_STYLE_HOST} ${LMR_MSVC_TEST_HOST_LIB})
unset(lmr_msvc_tree)
unset(lmr_msvc_toolchain)

install(FILES ${LMR_MSVC_TEST_HOST_LIB} DESTINATION ${LMR_ARCH_DIR}/lib)
