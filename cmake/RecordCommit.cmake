# cmake -DSOURCE=<checkout> -DRECORD=<file> -P RecordCommit.cmake
# Writes the commit that the checkout is at into RECORD, after the targets
# whose outputs it vouches for are built, so that the release, reusing a
# tree, can refuse one built from another commit. Rewritten only when the
# commit changes.
find_package(Git QUIET)
set(commit unknown)
if(GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --verify -q HEAD WORKING_DIRECTORY ${SOURCE}
        OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0)
        set(commit ${head})
    endif()
endif()
file(WRITE ${RECORD}.new "${commit}\n")
file(COPY_FILE ${RECORD}.new ${RECORD} ONLY_IF_DIFFERENT)
file(REMOVE ${RECORD}.new)
