# The Windows module as shipped (included where kvFilter is made): a version resource that
# Explorer and hosts show, and the DLL stripped, its debug information beside the bundle in
# kvFilter.debug (for crash reports; not shipped).

set(KV_PUBLISHER "KORVEL Soft" CACHE INTERNAL "")
set(KV_PRODUCT "kv Filter" CACHE INTERNAL "")
set(KV_COPYRIGHT "Copyright (C) 2026 ${KV_PUBLISHER}. GNU GPL version 3 or later.")

string(REPLACE "." "," KV_VERSION_COMMAS "${PROJECT_VERSION}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in"
    "${CMAKE_BINARY_DIR}/kvfilter_version.rc" @ONLY)
target_sources(kvFilter PRIVATE "${CMAKE_BINARY_DIR}/kvfilter_version.rc")

# The debug information moves into a file of its own, linked to the DLL by name and checksum.
set(KV_DEBUG_INFO "${CMAKE_BINARY_DIR}/kvFilter.debug")
find_program(KV_OBJCOPY NAMES ${CMAKE_OBJCOPY} x86_64-w64-mingw32-objcopy REQUIRED)
add_custom_command(TARGET kvFilter POST_BUILD
    COMMAND "${KV_OBJCOPY}" --only-keep-debug $<TARGET_FILE:kvFilter> "${KV_DEBUG_INFO}"
    COMMAND "${KV_OBJCOPY}" --strip-all $<TARGET_FILE:kvFilter>
    COMMAND "${KV_OBJCOPY}" "--add-gnu-debuglink=${KV_DEBUG_INFO}" $<TARGET_FILE:kvFilter>
    BYPRODUCTS "${KV_DEBUG_INFO}"
    COMMENT "Moving kvFilter's debug information into kvFilter.debug")
