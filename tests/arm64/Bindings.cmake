# The bindings' own test suites for ARM64, against this tree's DLL and
# stand-in host in the arm64 root's Wine: the Go module for windows/arm64
# and the Node.js binding in an ARM64 node with koffi's ARM64 module, as the
# other trees run them for their widths. (No .NET runtime and no Rust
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

# Node.js: each suite by bindings/node/test/run.sh, run in the root, with
# the ARM64 node and koffi that bindings/node/bootstrap.sh fetched.
set(LMR_NODE_TOOLS ${PROJECT_SOURCE_DIR}/build/tools/node CACHE PATH "Windows node builds and koffi for the Node binding's tests")
set(node_exe ${LMR_NODE_TOOLS}/win32-arm64/bin/node.exe)
if(EXISTS ${node_exe})
    set(node_dir ${PROJECT_SOURCE_DIR}/bindings/node)
    set(node_env "${LMR_TEST_ENV}" "NODE_PATH=Z:${LMR_NODE_TOOLS}/node_modules"
                 "LMRMANIP_DLL=Z:$<TARGET_FILE:LMRManip>" "LMRMANIP_HOST=Z:$<TARGET_FILE:lmrhost>")
    if(LMR_OTHER_WIDTH_BIN)
        list(APPEND node_env "LMRMANIP_OTHER_DLL=Z:${LMR_OTHER_WIDTH_BIN}/LMRManip.dll")
    endif()
    # The suites hold the host's transaction with the client beside it,
    # which the ARM64 tree builds once the client needs no runtime.
    if(TARGET lmrclient)
        foreach(suite loading host-link speech letters threads)
            string(REPLACE "-" "_" name node_${suite}_arm64)
            add_test(NAME ${name}
                COMMAND ${lmr_in_root} sh ${node_dir}/test/run.sh ${node_exe} ${CMAKE_CURRENT_BINARY_DIR}/${name}.log
                        ${node_dir}/test/${suite}.test.js)
            set_tests_properties(${name} PROPERTIES ENVIRONMENT "${node_env}" RUN_SERIAL TRUE TIMEOUT 300)
        endforeach()
    else()
        message(STATUS "The Node binding's suites are left out of the ARM64 tree: it builds no lmrclient to hold a transaction with")
    endif()
    # The npm package as an application installs it: an ARM64 node takes
    # its win32-arm64 DLL, through koffi's ARM64 module.
    if(LMR_PACKAGES)
        add_test(NAME node_package_arm64
            COMMAND ${lmr_in_root} sh ${node_dir}/test/installed.sh ${LMR_PACKAGES}/lmrmanip-${PROJECT_VERSION}.tgz
                    ${CMAKE_CURRENT_BINARY_DIR}/node_package_check ${LMR_NODE_TOOLS} arm64)
        set_tests_properties(node_package_arm64 PROPERTIES ENVIRONMENT "${LMR_TEST_ENV}" RUN_SERIAL TRUE TIMEOUT 300)
    endif()
else()
    message(${lmr_missing_binding} "bindings/node left out of the ARM64 tree: no ARM64 node at ${node_exe} (bindings/node/bootstrap.sh fetches it)")
endif()
