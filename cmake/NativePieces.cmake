# For the native builds (the build machine's own compiler) of the pieces
# that need no operating system: the checks, the fuzz targets and the cost
# curves. Gives the project's warnings and an object library of those
# pieces, from the one list in src/Sources.cmake. Options that the pieces
# must share with the programs that use them (sanitizers) come before.
include(${CMAKE_CURRENT_LIST_DIR}/../src/Sources.cmake)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
include(${CMAKE_CURRENT_LIST_DIR}/Warnings.cmake)
add_compile_options(${LMR_WARNINGS})
include_directories(${LMR_SRC_DIR})
add_library(lmr_os_free OBJECT ${LMR_OS_FREE_SOURCES})
