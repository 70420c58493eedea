# Tests of a Windows cross build: GoogleTest from Debian's sources, and each test program run
# whole under Wine as one test (Wine starts in about a second, too slow to start once per case
# or to list the cases while building), in a prefix the wine_prefix fixture makes afresh. One
# Wine program runs at a time (RESOURCE_LOCK wine): Wine's desktop process belongs to the display
# of the program that started it, and the editor tests each bring a display of their own.

include(KVGoogleTestSource)

# The test folders that build for Windows.
set(KV_CROSS_TEST_DIRS support scenarios windows hostfuzz bundleresources windowsinstaller)

set(_kv_wine_env "WINEPREFIX=${KV_WINE_PREFIX}" "WINEDEBUG=-all")

add_test(NAME wine_prefix
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh" "${KV_WINE_PREFIX}")
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 180)
# Nothing of Wine stays behind a test run (none left running is fine too).
add_test(NAME wine_shutdown COMMAND sh -c "wineserver -k 2>/dev/null; exit 0")
set_tests_properties(wine_shutdown PROPERTIES FIXTURES_CLEANUP wine_prefix
    ENVIRONMENT "${_kv_wine_env}" TIMEOUT 60)

# kv_wine_test(target [DISPLAY] [ARGS ...] [PROPERTIES ...]): runs the test program under Wine;
# with DISPLAY on an X display of its own (windows, Direct2D).
find_program(KV_XVFB_RUN xvfb-run REQUIRED)
function(kv_wine_test target)
    cmake_parse_arguments(ARG "DISPLAY" "" "ARGS;PROPERTIES" ${ARGN})
    if(ARG_DISPLAY)
        # -noreset: the server would otherwise reset whenever the last client leaves.
        add_test(NAME ${target}
            COMMAND "${KV_XVFB_RUN}" -a -s "-screen 0 1280x800x24 -noreset"
                    "${PROJECT_SOURCE_DIR}/scripts/wine-run.sh" $<TARGET_FILE:${target}>
                    --gtest_color=no ${ARG_ARGS})
    else()
        add_test(NAME ${target} COMMAND ${target} --gtest_color=no ${ARG_ARGS})
    endif()
    set_tests_properties(${target} PROPERTIES
        FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine ENVIRONMENT "${_kv_wine_env}"
        TIMEOUT 600 ${ARG_PROPERTIES})
endfunction()

# The test folders' own calls: one Wine test per program; what they set for Linux test runs
# (sanitizer options, discovery time-outs) does not apply.
function(gtest_discover_tests target)
    cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
    set(_labels "")
    list(FIND ARG_PROPERTIES LABELS _at)
    if(_at GREATER -1)
        math(EXPR _at "${_at} + 1")
        list(GET ARG_PROPERTIES ${_at} _labels)
    endif()
    if(_labels)
        kv_wine_test(${target} PROPERTIES LABELS ${_labels})
    else()
        kv_wine_test(${target})
    endif()
endfunction()
