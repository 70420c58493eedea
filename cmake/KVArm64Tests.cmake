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

# The programs the emulated CPU takes minutes over (the engine's accuracy tests above all) run
# in shards, so that both cores work on them.
set(KV_ARM64_SHARDED_TESTS dsp_tests plugin_tests)

# The test folders' own calls: one test per program or shard (listing the cases of each would
# start the emulator once per case), with the properties the folder gives it.
function(gtest_discover_tests target)
    cmake_parse_arguments(ARG "" "TEST_PREFIX;TEST_SUFFIX;DISCOVERY_TIMEOUT;DISCOVERY_MODE"
                          "PROPERTIES;EXTRA_ARGS" ${ARGN})
    set(shards 1)
    if(target IN_LIST KV_ARM64_SHARDED_TESTS)
        set(shards 2)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
        set(name ${ARG_TEST_PREFIX}${target})
        if(shards GREATER 1)
            set(name ${name}.${shard})
        endif()
        add_test(NAME ${name} COMMAND ${target} --gtest_color=no ${ARG_EXTRA_ARGS})
        # A value that is a list (ENVIRONMENT) arrives split up: its items go back to its
        # property.
        set(property "")
        foreach(item IN LISTS ARG_PROPERTIES)
            if(item MATCHES "^(ENVIRONMENT|LABELS|TIMEOUT|RESOURCE_LOCK|RUN_SERIAL|FIXTURES_REQUIRED)$")
                set(property ${item})
            else()
                set_property(TEST ${name} APPEND PROPERTY ${property} "${item}")
            endif()
        endforeach()
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
            GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${shard})
        get_test_property(${name} TIMEOUT timeout)
        if(NOT timeout)
            set_tests_properties(${name} PROPERTIES TIMEOUT 900)
        endif()
    endforeach()
endfunction()
