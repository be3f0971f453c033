# cmake -DSOURCE=<checkout> -DRECORD=<file> -P RecordCommit.cmake
# Writes the commit that the checkout is at into RECORD, after the targets
# whose outputs it vouches for are built, so that the release, reusing a
# tree, can refuse one built from another commit. A checkout whose tracked
# files differ from that commit adds a second line, "uncommitted changes":
# such a tree holds code of no commit, even once the changes are undone.
# Rewritten only when what it says changes.
find_package(Git QUIET)
set(record "unknown\n")
if(GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --verify -q HEAD WORKING_DIRECTORY ${SOURCE}
        OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0)
        execute_process(COMMAND ${GIT_EXECUTABLE} --no-optional-locks status --porcelain --untracked-files=no
            WORKING_DIRECTORY ${SOURCE} OUTPUT_VARIABLE changes ERROR_QUIET RESULT_VARIABLE status)
        if(NOT status EQUAL 0 OR NOT changes STREQUAL "")
            set(record "${head}\nuncommitted changes\n")
        else()
            set(record "${head}\n")
        endif()
    endif()
endif()
file(WRITE ${RECORD}.new "${record}")
file(COPY_FILE ${RECORD}.new ${RECORD} ONLY_IF_DIFFERENT)
file(REMOVE ${RECORD}.new)
