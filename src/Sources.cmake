# The library's sources, listed once for every build that compiles them: the
# DLL of each toolchain, the test programs that link some pieces on their
# own, and the native builds of the pieces that need no operating system
# (checks, fuzz targets, cost curves). A new source file goes into one list.
set(LMR_SRC_DIR ${CMAKE_CURRENT_LIST_DIR})

# No operating system, no windows.h: plain buffers in, plain results out.
set(LMR_OS_FREE_SOURCES
    ${LMR_SRC_DIR}/channel/DataArea.cpp
    ${LMR_SRC_DIR}/speech/PauseTags.cpp
    ${LMR_SRC_DIR}/keys/KeyTableSearch.cpp)

# The registry setting read at load, which its own test program links.
set(LMR_SETTING_SOURCES
    ${LMR_SRC_DIR}/context/UserSetting.cpp)

# Of what the DLL, the stand-in host and the client share, the part that
# needs no operating system either (checked natively too).
set(LMR_SHARED_OS_FREE_SOURCES
    ${LMR_SRC_DIR}/shared/Numbers.cpp)

# What the DLL, the stand-in host and the client share (the lmr_shared
# library).
set(LMR_SHARED_SOURCES
    ${LMR_SRC_DIR}/shared/Waits.cpp
    ${LMR_SRC_DIR}/shared/StoppableWait.cpp
    ${LMR_SRC_DIR}/shared/RequestBlockFormat.cpp
    ${LMR_SRC_DIR}/shared/FormatText.c
    ${LMR_SHARED_OS_FREE_SOURCES})

# Everything else in the DLL; src/DllMain.cpp wires the folders together.
set(LMR_LIBRARY_SOURCES
    ${LMR_SRC_DIR}/DllMain.cpp
    ${LMR_SRC_DIR}/context/LibraryContext.cpp
    ${LMR_SRC_DIR}/context/LibraryAttributes.cpp
    ${LMR_SRC_DIR}/channel/NamedObjects.cpp
    ${LMR_SRC_DIR}/channel/RequestBlock.cpp
    ${LMR_SRC_DIR}/channel/HostPresence.cpp
    ${LMR_SRC_DIR}/channel/CommandExchange.cpp
    ${LMR_SRC_DIR}/channel/Transaction.cpp
    ${LMR_SRC_DIR}/channel/PostedRequest.cpp
    ${LMR_SRC_DIR}/characters/CodePage.cpp
    ${LMR_SRC_DIR}/characters/TextConversion.cpp
    ${LMR_SRC_DIR}/characters/LetterSpeech.cpp
    ${LMR_SRC_DIR}/characters/LetterReading.cpp
    ${LMR_SRC_DIR}/speech/SpeechRequest.cpp
    ${LMR_SRC_DIR}/speech/SimpleSpeech.cpp
    ${LMR_SRC_DIR}/speech/SpeechControl.cpp
    ${LMR_SRC_DIR}/keys/ShortcutKey.cpp)

# What a C runtime would give the compiler's own code (memset, the stack
# probe, 64-bit division on x86), for the build that links no runtime.
set(LMR_NO_RUNTIME_SOURCES
    ${LMR_SRC_DIR}/freestanding/CompilerSupport.c)
