# Tests of a Linux ARM64 cross build (cmake/aarch64-linux-gnu.cmake): GoogleTest from Debian's
# sources, and each test program run whole under qemu-user as one test. ctest puts the emulator
# before every program of ours it starts; tests that start one through a script (xvfb-run) name
# it themselves with KV_TARGET_EMULATOR. The programs run once, not again under sanitizers: the
# emulated CPU is slow, and the sanitizer builds test the same code on x86-64.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(FATAL_ERROR "The ARM64 tests run under qemu-user: install qemu-user-static "
                        "(scripts/install-deps.sh) or build with -DKV_BUILD_TESTS=OFF")
endif()

include(KVGoogleTestSource)

# The test folders that build for ARM64 (those with no other architecture's programs in them).
set(KV_CROSS_TEST_DIRS support dsp plugin lv2 scenarios bundleresources arm64)
set(KV_TARGET_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})

# The test folders' own calls: one test per program (listing the cases of each would start the
# emulator once per case), with the properties the folder gives it.
function(gtest_discover_tests target)
    cmake_parse_arguments(ARG "" "TEST_PREFIX;TEST_SUFFIX;DISCOVERY_TIMEOUT;DISCOVERY_MODE"
                          "PROPERTIES;EXTRA_ARGS" ${ARGN})
    set(name ${ARG_TEST_PREFIX}${target})
    add_test(NAME ${name} COMMAND ${target} --gtest_color=no ${ARG_EXTRA_ARGS})
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
    # A value that is a list (ENVIRONMENT) arrives split up: its items go back to its property.
    set(property "")
    foreach(item IN LISTS ARG_PROPERTIES)
        if(item MATCHES "^(ENVIRONMENT|LABELS|TIMEOUT|RESOURCE_LOCK|RUN_SERIAL|FIXTURES_REQUIRED)$")
            set(property ${item})
            set_property(TEST ${name} PROPERTY ${property})
        else()
            set_property(TEST ${name} APPEND PROPERTY ${property} "${item}")
        endif()
    endforeach()
endfunction()
