# Cross build for 32-bit Windows with MinGW-w64: the kit's toolchain file for
# applications, with Wine as the emulator, so that ctest runs the tests.
include(${CMAKE_CURRENT_LIST_DIR}/../kit/toolchains/i686-w64-mingw32.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
