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
# The targets are those of the consumer's width: x86/ for a 32-bit build,
# x64/ for a 64-bit one. A tree that lacks that width is not found, with a
# message saying so.
get_filename_component(_LMRManip_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_LMRManip_width x64)
else()
    set(_LMRManip_width x86)
endif()
set(_LMRManip_dir "${_LMRManip_prefix}/${_LMRManip_width}")

if(NOT EXISTS "${_LMRManip_dir}/bin/LMRManip.dll")
    set(LMRManip_FOUND FALSE)
    set(LMRManip_NOT_FOUND_MESSAGE
        "${_LMRManip_prefix} holds no ${_LMRManip_width} build of LMRManip (no ${_LMRManip_width}/bin/LMRManip.dll); install that width's build tree there too")
elseif(NOT TARGET LMRManip::LMRManip)
    add_library(LMRManip::Headers INTERFACE IMPORTED)
    set_target_properties(LMRManip::Headers PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${_LMRManip_prefix}/include")

    # MSVC-style linkers (MSVC, clang-cl, lld-link) read the .lib files;
    # MinGW's the .a ones.
    if(MSVC OR CMAKE_C_SIMULATE_ID STREQUAL "MSVC" OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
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

    foreach(_LMRManip_tool lmrhost lmrclient)
        add_executable(LMRManip::${_LMRManip_tool} IMPORTED)
        set_target_properties(LMRManip::${_LMRManip_tool} PROPERTIES
            IMPORTED_LOCATION "${_LMRManip_dir}/bin/${_LMRManip_tool}.exe")
    endforeach()
    unset(_LMRManip_tool)
    unset(_LMRManip_implib)
    unset(_LMRManip_testhost)
endif()
unset(_LMRManip_dir)
unset(_LMRManip_width)
unset(_LMRManip_prefix)
