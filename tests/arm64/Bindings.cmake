# The bindings' own test suites for ARM64, against this tree's DLL and
# stand-in host in the arm64 root's Wine: the Go module for windows/arm64,
# as the other trees run it for their widths. (No .NET runtime and no Rust
# standard library for Windows on ARM64 can be had here.) A DLL of another
# machine, for the cases that must refuse one, is the x64 tree's.
set(LMR_OTHER_WIDTH_BIN "" CACHE PATH "bin folder of the x64 tree, whose DLL an ARM64 program must refuse")
set(LMR_PACKAGES "" CACHE PATH "the bindings' packages, made by the 32-bit tree (its packages/ folder)")
if(NOT LMR_ARM64_ROOT OR NOT TARGET lmrhost)
    return()
endif()
# A binding whose toolchain is missing is left out, or fails the configure
# in CI, as in the other trees.
if(LMR_REQUIRE_BINDINGS)
    set(lmr_missing_binding SEND_ERROR)
else()
    set(lmr_missing_binding STATUS)
endif()
# A shell command run whole in the root, as the test programs are.
set(lmr_in_root ${PROJECT_SOURCE_DIR}/scripts/arm64-wine.sh ${LMR_ARM64_ROOT} ${PROJECT_BINARY_DIR})
# Windows paths, as Wine's Z: drive shows them.
function(lmr_wine_path path result)
    string(REPLACE "/" "\\" path "${path}")
    set(${result} "Z:${path}" PARENT_SCOPE)
endfunction()
lmr_wine_path(${PROJECT_BINARY_DIR}/bin bin)
if(LMR_OTHER_WIDTH_BIN)
    lmr_wine_path(${LMR_OTHER_WIDTH_BIN} other_bin)
endif()

# The DLL that the loading tests plant where no binding may take it from.
add_library(lmr_planted SHARED ${PROJECT_SOURCE_DIR}/bindings/PlantedDll.c)
set_target_properties(lmr_planted PROPERTIES PREFIX "")
target_compile_options(lmr_planted PRIVATE ${LMR_WARNINGS})
target_link_options(lmr_planted PRIVATE -Wl,/nodefaultlib -Wl,/entry:DllMain)
add_dependencies(lmr_planted lmr_arm64_test_import_libs)
target_link_libraries(lmr_planted PRIVATE ${test_system_libs})

# Go: `go test -exec` runs the test program through the root's wine. The
# go command builds it in GOTMPDIR, which is inside this tree so that the
# root sees it.
find_program(LMR_GO NAMES go)
if(LMR_GO)
    set(go_home ${PROJECT_BINARY_DIR}/go)
    file(MAKE_DIRECTORY ${go_home}/tmp)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " go_exec)
    set(go_env "${LMR_TEST_ENV};GOCACHE=${go_home}/cache;GOPATH=${go_home}/path;GOTMPDIR=${go_home}/tmp"
               "GOPROXY=off;GOFLAGS=;GOENV=off;CGO_ENABLED=0;GOOS=windows;GOARCH=arm64"
               "LMR_BIN=${bin};LMRMANIP_DLL=${bin}\\LMRManip.dll;LMR_CALL_TIMER=${bin}\\lmr_call_timer.dll")
    if(LMR_OTHER_WIDTH_BIN)
        list(APPEND go_env "LMR_OTHER_BIN=${other_bin}")
    endif()
    add_test(NAME go_tests_arm64 COMMAND ${LMR_GO} test -exec ${go_exec} -count=1 -v -timeout 800s .
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/bindings/go)
    add_test(NAME go_bench_smoke_arm64 COMMAND ${LMR_GO} test -exec ${go_exec} -count=1 -run ^$ -bench . -benchtime 20x .
             WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/bindings/go)
    set_tests_properties(go_tests_arm64 go_bench_smoke_arm64 PROPERTIES ENVIRONMENT "${go_env}" RUN_SERIAL TRUE
                         TIMEOUT 900 FAIL_REGULAR_EXPRESSION "--- SKIP")
else()
    message(${lmr_missing_binding} "bindings/go left out of the ARM64 tree: not found: go (LMR_GO)")
endif()
