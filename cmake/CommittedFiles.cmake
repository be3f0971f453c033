# The files of a package are the checkout's committed ones, never whatever
# lies in its folder: a stray untracked file must not ship in an archive named
# after a commit. git answers when the sources are a checkout; the configure
# runs again whenever its index changes (a file added, a commit checked out).
# Sources without git (an exported tree) have no untracked files, and fall
# back to the patterns as globs.
find_package(Git QUIET)
if(GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --git-path index
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE LMR_GIT_INDEX OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE lmr_git_status)
    if(lmr_git_status EQUAL 0)
        get_filename_component(LMR_GIT_INDEX ${LMR_GIT_INDEX} ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
    else()
        unset(LMR_GIT_INDEX)
    endif()
endif()

# lmr_committed_files(<variable> <folder> <pattern>...): the absolute paths,
# sorted, of the committed files below <folder> that match a pattern, written
# as for file(GLOB) relative to <folder> ("*.go" in the folder itself,
# "**/*.rs" at any depth).
function(lmr_committed_files variable folder)
    set(files)
    if(LMR_GIT_INDEX)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LMR_GIT_INDEX})
        set(pathspecs)
        foreach(pattern ${ARGN})
            list(APPEND pathspecs ":(glob)${pattern}")
        endforeach()
        execute_process(COMMAND ${GIT_EXECUTABLE} -c core.quotePath=false ls-files -- ${pathspecs}
            WORKING_DIRECTORY ${folder} OUTPUT_VARIABLE listed RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "git ls-files failed in ${folder}")
        endif()
        string(REGEX REPLACE "\n$" "" listed "${listed}")
        string(REPLACE "\n" ";" listed "${listed}")
        foreach(file ${listed})
            # A committed file deleted in the checkout is an uncommitted
            # change, which the release refuses.
            if(EXISTS ${folder}/${file})
                list(APPEND files ${folder}/${file})
            endif()
        endforeach()
    else()
        foreach(pattern ${ARGN})
            if(pattern MATCHES "^\\*\\*/(.*)")
                file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/${CMAKE_MATCH_1})
            else()
                file(GLOB found CONFIGURE_DEPENDS ${folder}/${pattern})
            endif()
            list(APPEND files ${found})
        endforeach()
    endif()
    list(SORT files)
    set(${variable} ${files} PARENT_SCOPE)
endfunction()
