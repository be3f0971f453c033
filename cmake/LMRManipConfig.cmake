# CMake package of an installed LMRManip. In a consumer's CMakeLists.txt:
#
#   find_package(LMRManip CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE LMRManip::LMRManip)  # linked to the DLL
#   target_link_libraries(app PRIVATE LMRManip::Headers)   # header only, for
#                                                          # LoadLibrary use
#
# LMRManip::lmrhost and LMRManip::lmrclient name the stand-in host and the
# command-line client, for instance for a consumer's add_test(COMMAND ...).
# The DLL is 32-bit: LMRManipConfigVersion.cmake turns a 64-bit build away.
get_filename_component(_LMRManip_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

if(NOT TARGET LMRManip::LMRManip)
    add_library(LMRManip::Headers INTERFACE IMPORTED)
    set_target_properties(LMRManip::Headers PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${_LMRManip_prefix}/include")

    # MSVC-style linkers (MSVC, clang-cl) read LMRManip.lib; MinGW's the .dll.a.
    if(MSVC OR CMAKE_C_SIMULATE_ID STREQUAL "MSVC" OR CMAKE_CXX_SIMULATE_ID STREQUAL "MSVC")
        set(_LMRManip_implib "${_LMRManip_prefix}/lib/LMRManip.lib")
    else()
        set(_LMRManip_implib "${_LMRManip_prefix}/lib/libLMRManip.dll.a")
    endif()
    add_library(LMRManip::LMRManip SHARED IMPORTED)
    set_target_properties(LMRManip::LMRManip PROPERTIES
        IMPORTED_LOCATION "${_LMRManip_prefix}/bin/LMRManip.dll"
        IMPORTED_IMPLIB "${_LMRManip_implib}"
        INTERFACE_LINK_LIBRARIES LMRManip::Headers)

    foreach(_LMRManip_tool lmrhost lmrclient)
        add_executable(LMRManip::${_LMRManip_tool} IMPORTED)
        set_target_properties(LMRManip::${_LMRManip_tool} PROPERTIES
            IMPORTED_LOCATION "${_LMRManip_prefix}/bin/${_LMRManip_tool}.exe")
    endforeach()
    unset(_LMRManip_tool)
    unset(_LMRManip_implib)
endif()
unset(_LMRManip_prefix)
