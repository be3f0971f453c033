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
# application's own speech tests; it is built by MinGW and needs only
# kernel32. MSVC-style linkers cannot link it: there a project that links it
# is stopped at configure time with a message saying so.
# The targets are those of the consumer's width: x86/ for a 32-bit build,
# x64/ for a 64-bit one. A tree that lacks that width is not found, with a
# message saying so.
# Stops the configure when a target of `dir` or below links
# LMRManip::TestHost (MSVC-style builds only).
function(_LMRManip_refuse_test_host dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(direct ${target} LINK_LIBRARIES)
        get_target_property(passed ${target} INTERFACE_LINK_LIBRARIES)
        if("${direct};${passed}" MATCHES "LMRManip::TestHost")
            message(FATAL_ERROR
                "${target} links LMRManip::TestHost, which an MSVC-style build cannot link: the test-host "
                "library is built by MinGW against MinGW's C runtime. Build the speech tests with MinGW-w64 "
                "(cmake/i686-w64-mingw32.cmake or x86_64-w64-mingw32.cmake), or run the host from the "
                "shell with lmrhost --expect (docs/testing-your-application.md).")
        endif()
    endforeach()
    get_property(folders DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        _LMRManip_refuse_test_host("${folder}")
    endforeach()
endfunction()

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

    # MSVC-style linkers (MSVC, clang-cl) read LMRManip.lib; MinGW's the .dll.a.
    if(MSVC OR CMAKE_C_SIMULATE_ID STREQUAL "MSVC" OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
        set(_LMRManip_msvc TRUE)
        set(_LMRManip_implib "${_LMRManip_dir}/lib/LMRManip.lib")
    else()
        set(_LMRManip_msvc FALSE)
        set(_LMRManip_implib "${_LMRManip_dir}/lib/libLMRManip.dll.a")
    endif()
    add_library(LMRManip::LMRManip SHARED IMPORTED)
    set_target_properties(LMRManip::LMRManip PROPERTIES
        IMPORTED_LOCATION "${_LMRManip_dir}/bin/LMRManip.dll"
        IMPORTED_IMPLIB "${_LMRManip_implib}"
        INTERFACE_LINK_LIBRARIES LMRManip::Headers)

    if(_LMRManip_msvc)
        # No such target here; at the end of the configure, a target that
        # names it is refused with the reason rather than left to a link
        # that fails on MinGW's runtime names.
        cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _LMRManip_refuse_test_host "${CMAKE_SOURCE_DIR}")
    else()
        add_library(LMRManip::TestHost STATIC IMPORTED)
        set_target_properties(LMRManip::TestHost PROPERTIES
            IMPORTED_LOCATION "${_LMRManip_dir}/lib/libLMRTestHost.a"
            IMPORTED_LINK_INTERFACE_LANGUAGES C
            INTERFACE_INCLUDE_DIRECTORIES "${_LMRManip_prefix}/include")
    endif()

    foreach(_LMRManip_tool lmrhost lmrclient)
        add_executable(LMRManip::${_LMRManip_tool} IMPORTED)
        set_target_properties(LMRManip::${_LMRManip_tool} PROPERTIES
            IMPORTED_LOCATION "${_LMRManip_dir}/bin/${_LMRManip_tool}.exe")
    endforeach()
    unset(_LMRManip_tool)
    unset(_LMRManip_implib)
    unset(_LMRManip_msvc)
endif()
unset(_LMRManip_dir)
unset(_LMRManip_width)
unset(_LMRManip_prefix)
