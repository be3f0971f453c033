# CMake package of an installed LMRManip. In a consumer's CMakeLists.txt:
#
#   find_package(LMRManip CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE LMRManip::LMRManip)  # linked to the DLL
#   target_link_libraries(app PRIVATE LMRManip::Headers)   # header only, for
#                                                          # LoadLibrary use
#
# LMRManip::lmrhost and LMRManip::lmrclient name the stand-in host and the
# command-line client, for instance for a consumer's add_test(COMMAND ...).
# LMRManip::TestHost is the static test-host library (LMRTestHost.h) for an
# application's own speech tests; it needs only kernel32 and the C library's
# string functions. Like LMRManip::LMRManip it is the consumer's toolchain's
# file: LMRTestHost.lib for MSVC-style linkers, libLMRTestHost.a for MinGW.
# The targets are those of the consumer's machine: x86/ for a 32-bit x86
# build, x64/ for a 64-bit one, arm64/ for ARM64. A tree that lacks that
# machine's build is not found, with a message saying so; LMRManip has no
# build for 32-bit ARM.
get_filename_component(_LMRManip_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

# The machine a Visual Studio platform names (-A), else the one an
# MSVC-style compiler reports, else the processor of the system being built
# for; the x86 family's width is the pointer size. ARM64EC code runs
# beside x64 code in one process, so it takes x64.
set(_LMRManip_machine "")
foreach(_LMRManip_name CMAKE_VS_PLATFORM_NAME CMAKE_GENERATOR_PLATFORM CMAKE_C_COMPILER_ARCHITECTURE_ID
        CMAKE_CXX_COMPILER_ARCHITECTURE_ID CMAKE_SYSTEM_PROCESSOR)
    if(NOT "${${_LMRManip_name}}" STREQUAL "")
        string(TOLOWER "${${_LMRManip_name}}" _LMRManip_machine)
        break()
    endif()
endforeach()
if(_LMRManip_machine STREQUAL "arm64ec")
    set(_LMRManip_width x64)
elseif(_LMRManip_machine MATCHES "^(arm64|aarch64)$")
    set(_LMRManip_width arm64)
elseif(_LMRManip_machine MATCHES "^arm")
    set(_LMRManip_width "32-bit ARM")
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_LMRManip_width x64)
else()
    set(_LMRManip_width x86)
endif()
set(_LMRManip_dir "${_LMRManip_prefix}/${_LMRManip_width}")

if(_LMRManip_width STREQUAL "32-bit ARM")
    set(LMRManip_FOUND FALSE)
    set(LMRManip_NOT_FOUND_MESSAGE
        "LMRManip has no build for 32-bit ARM (this project's machine is ${_LMRManip_machine}): only x86, x64 and arm64")
elseif(NOT EXISTS "${_LMRManip_dir}/bin/LMRManip.dll")
    set(LMRManip_FOUND FALSE)
    set(LMRManip_NOT_FOUND_MESSAGE
        "${_LMRManip_prefix} holds no ${_LMRManip_width} build of LMRManip (no ${_LMRManip_width}/bin/LMRManip.dll); install that width's build tree there too")
elseif(NOT TARGET LMRManip::LMRManip)
    add_library(LMRManip::Headers INTERFACE IMPORTED)
    set_target_properties(LMRManip::Headers PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${_LMRManip_prefix}/include")

    # MSVC-style linkers (MSVC, clang-cl, lld-link) read the .lib files;
    # MinGW's the .a ones. ARM64 has the .lib files alone, which LLVM's
    # MinGW linker reads too.
    if(MSVC OR CMAKE_C_SIMULATE_ID STREQUAL "MSVC" OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC"
       OR _LMRManip_width STREQUAL "arm64")
        set(_LMRManip_implib "${_LMRManip_dir}/lib/LMRManip.lib")
        set(_LMRManip_testhost "${_LMRManip_dir}/lib/LMRTestHost.lib")
    else()
        set(_LMRManip_implib "${_LMRManip_dir}/lib/libLMRManip.dll.a")
        set(_LMRManip_testhost "${_LMRManip_dir}/lib/libLMRTestHost.a")
    endif()
    add_library(LMRManip::LMRManip SHARED IMPORTED)
    set_target_properties(LMRManip::LMRManip PROPERTIES
        IMPORTED_LOCATION "${_LMRManip_dir}/bin/LMRManip.dll"
        IMPORTED_IMPLIB "${_LMRManip_implib}"
        INTERFACE_LINK_LIBRARIES LMRManip::Headers)

    add_library(LMRManip::TestHost STATIC IMPORTED)
    set_target_properties(LMRManip::TestHost PROPERTIES
        IMPORTED_LOCATION "${_LMRManip_testhost}"
        IMPORTED_LINK_INTERFACE_LANGUAGES C
        INTERFACE_INCLUDE_DIRECTORIES "${_LMRManip_prefix}/include")

    # The programs, where this machine's build has them.
    foreach(_LMRManip_tool lmrhost lmrclient)
        if(EXISTS "${_LMRManip_dir}/bin/${_LMRManip_tool}.exe")
            add_executable(LMRManip::${_LMRManip_tool} IMPORTED)
            set_target_properties(LMRManip::${_LMRManip_tool} PROPERTIES
                IMPORTED_LOCATION "${_LMRManip_dir}/bin/${_LMRManip_tool}.exe")
        endif()
    endforeach()
    unset(_LMRManip_tool)
    unset(_LMRManip_implib)
    unset(_LMRManip_testhost)
endif()
unset(_LMRManip_dir)
unset(_LMRManip_width)
unset(_LMRManip_machine)
unset(_LMRManip_name)
unset(_LMRManip_prefix)
