# What the build adds to the bundle and beside it by running our own tools on
# the built module: the editor's snapshots and moduleinfo.json in
# kvFilter.vst3/Contents/Resources, and the factory presets in
# presets/KORVEL Soft/kv Filter/. A Windows cross build runs its tools, built for
# Windows, under Wine (scripts/wine-tool.sh), so that the files come from the
# Windows module itself; without Wine these steps are off. A Linux cross build (ARM64) runs
# its tools under the toolchain's emulator (qemu-user) for the same reason, and leaves these
# steps out without one.

set(_kv_resources_default ON)
if(CMAKE_CROSSCOMPILING AND WIN32)
    find_program(KV_WINE wine)
    find_program(KV_XVFB_RUN xvfb-run)
    if(NOT KV_WINE OR NOT KV_XVFB_RUN)
        set(_kv_resources_default OFF)
        set(_kv_no_tool_runner "No Wine (or no xvfb-run)")
    endif()
elseif(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(_kv_resources_default OFF)
    set(_kv_no_tool_runner "No emulator for the target (qemu-user)")
endif()
option(KV_BUNDLE_RESOURCES
       "Draw the snapshots, write moduleinfo.json and the factory presets at build time"
       ${_kv_resources_default})
if(CMAKE_CROSSCOMPILING AND NOT _kv_resources_default)
    message(STATUS "${_kv_no_tool_runner}: the bundle is built without moduleinfo.json and "
                   "snapshots, and without the factory presets")
    set(KV_BUNDLE_RESOURCES OFF CACHE BOOL "" FORCE)
endif()

# Where the factory presets are written: a preset location of the build tree.
set(KV_PRESETS_DIR "${CMAKE_BINARY_DIR}/presets")

if(NOT KV_BUNDLE_RESOURCES OR NOT TARGET kvFilter)
    return()
endif()

# The tools are run, not tested: in sanitizer builds the drawing libraries'
# caches are no reason to fail the build.
if(CMAKE_CROSSCOMPILING AND WIN32)
    set(_kv_run_tool "${PROJECT_SOURCE_DIR}/scripts/wine-tool.sh" "${CMAKE_BINARY_DIR}/wineprefix-tools")
    # The prefix's fonts are in the pictures.
    set(_kv_tool_prefix_script "${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh")
elseif(CMAKE_CROSSCOMPILING)
    set(_kv_run_tool ${CMAKE_CROSSCOMPILING_EMULATOR})
else()
    set(_kv_run_tool ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
endif()
file(GLOB _kv_ui_resources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/resource/*")

# The snapshots' names hold the processor's class id, which the tool knows: a
# stamp stands for them.
set(_kv_snapshots_stamp "${CMAKE_BINARY_DIR}/CMakeFiles/kv_snapshots.stamp")
add_custom_command(OUTPUT "${_kv_snapshots_stamp}"
    COMMAND ${_kv_run_tool} $<TARGET_FILE:kv_editor_snapshot> --into-bundle "${KV_BUNDLE_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${_kv_snapshots_stamp}"
    DEPENDS kv_editor_snapshot kvFilter ${_kv_ui_resources} ${_kv_tool_prefix_script}
    COMMENT "Drawing the bundle's snapshots")

# After the snapshots: moduleinfo.json lists the ones that exist.
set(_kv_moduleinfo "${KV_BUNDLE_DIR}/Contents/Resources/moduleinfo.json")
add_custom_command(OUTPUT "${_kv_moduleinfo}"
    COMMAND ${_kv_run_tool} $<TARGET_FILE:kv_moduleinfo> "${KV_BUNDLE_DIR}"
    DEPENDS kv_moduleinfo kvFilter "${_kv_snapshots_stamp}"
    COMMENT "Writing the bundle's moduleinfo.json")

# Written afresh each time, so that a renamed preset leaves no old file behind.
set(_kv_presets_stamp "${CMAKE_BINARY_DIR}/CMakeFiles/kv_presets.stamp")
add_custom_command(OUTPUT "${_kv_presets_stamp}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${KV_PRESETS_DIR}"
    COMMAND ${_kv_run_tool} $<TARGET_FILE:kv_write_presets> "${KV_PRESETS_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${_kv_presets_stamp}"
    DEPENDS kv_write_presets
    COMMENT "Writing the factory presets")

add_custom_target(kv_bundle_resources ALL
    DEPENDS "${_kv_snapshots_stamp}" "${_kv_moduleinfo}" "${_kv_presets_stamp}")
