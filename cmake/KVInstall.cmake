# Install rules and the Debian package.
#
#   cmake --install build [--prefix DIR]   (default prefix /usr/local)
#     <prefix>/lib/vst3/kvFilter.vst3                          the plug-in
#     <prefix>/share/vst3/presets/KORVEL Soft/kv Filter/       its factory presets
#     <prefix>/bin/kvfilter-render, <prefix>/share/man/man1/   the render tool
#     <prefix>/share/doc/kv-filter/                            README, licence, changes
#
#   cmake --install build --component user: the plug-in and its presets for the
#     current user only, in KV_USER_VST3_DIR (~/.vst3) and its
#     presets/KORVEL Soft/kv Filter/; left out of the full install.
#
#   The LV2 bundle (Linux builds): <prefix>/lib/lv2/kv-filter.lv2, and with the component
#     "user" KV_USER_LV2_DIR (~/.lv2)/kv-filter.lv2.
#
#   cmake --build build --target package: kv-filter_<version>_<arch>.deb, the
#     full install under /usr.

set(KV_USER_VST3_DIR "$ENV{HOME}/.vst3" CACHE PATH
    "The per-user VST 3 folder that the install component 'user' installs into")

if(NOT TARGET kvFilter)
    return()
endif()

# Everything the plug-in components install, built: `cmake --build build --target kv_plugins`
# is enough for `cmake --install build --component user` (the demo does that).
add_custom_target(kv_plugins)

get_filename_component(_kv_bundle_name "${KV_BUNDLE_DIR}" NAME)
# The module goes where the build put it inside the bundle (Contents/<arch>-linux).
get_target_property(_kv_module_dir kvFilter LIBRARY_OUTPUT_DIRECTORY)
file(RELATIVE_PATH _kv_module_in_bundle "${KV_BUNDLE_DIR}" "${_kv_module_dir}")

# The bundle into the VST 3 folder `vst3_dir`, the presets into the preset
# location `preset_dir`.
function(kv_install_plugin vst3_dir preset_dir component)
    set(bundle "${vst3_dir}/${_kv_bundle_name}")
    add_dependencies(kv_plugins kvFilter)
    # Hosts only read and map the module: no execute bits, as for any shared object.
    install(TARGETS kvFilter
        LIBRARY DESTINATION "${bundle}/${_kv_module_in_bundle}"
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        COMPONENT ${component} ${ARGN})
    install(DIRECTORY "${KV_BUNDLE_DIR}/Contents/Resources"
        DESTINATION "${bundle}/Contents"
        COMPONENT ${component} ${ARGN})
    if(KV_BUNDLE_RESOURCES)
        add_dependencies(kv_plugins kv_bundle_resources)
        install(DIRECTORY "${KV_PRESETS_DIR}/"
            DESTINATION "${preset_dir}"
            COMPONENT ${component} ${ARGN})
    endif()
endfunction()

kv_install_plugin(lib/vst3 share/vst3/presets plugin)
kv_install_plugin("${KV_USER_VST3_DIR}" "${KV_USER_VST3_DIR}/presets" user EXCLUDE_FROM_ALL)

set(KV_USER_LV2_DIR "$ENV{HOME}/.lv2" CACHE PATH
    "The per-user LV2 folder that the install component 'user' installs into")
if(TARGET kv_filter_lv2)
    function(kv_install_lv2 lv2_dir component)
        get_filename_component(bundle "${KV_LV2_BUNDLE_DIR}" NAME)
        add_dependencies(kv_plugins kv_filter_lv2 kv_filter_lv2_ui kv_filter_lv2_ttl)
        install(TARGETS kv_filter_lv2 kv_filter_lv2_ui
            LIBRARY DESTINATION "${lv2_dir}/${bundle}"
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
            COMPONENT ${component} ${ARGN})
        install(FILES ${KV_LV2_TTL_FILES} DESTINATION "${lv2_dir}/${bundle}"
            COMPONENT ${component} ${ARGN})
        install(DIRECTORY "${KV_LV2_BUNDLE_DIR}/resources" DESTINATION "${lv2_dir}/${bundle}"
            COMPONENT ${component} ${ARGN})
    endfunction()
    kv_install_lv2(lib/lv2 plugin)
    kv_install_lv2("${KV_USER_LV2_DIR}" user EXCLUDE_FROM_ALL)
endif()

# Compressed as Debian wants them (gzip -9n: no name or time stamp inside).
find_program(KV_GZIP gzip REQUIRED)
set(_kv_doc_build "${CMAKE_BINARY_DIR}/doc")
set(_kv_manpage "${_kv_doc_build}/kvfilter-render.1.gz")
set(_kv_changelog "${_kv_doc_build}/changelog.gz")
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${_kv_doc_build}/changelog" @ONLY)
add_custom_command(OUTPUT "${_kv_manpage}"
    COMMAND ${KV_GZIP} -9n -c "${PROJECT_SOURCE_DIR}/tools/render/kvfilter-render.1" > "${_kv_manpage}"
    DEPENDS "${PROJECT_SOURCE_DIR}/tools/render/kvfilter-render.1"
    COMMENT "Compressing the manual page")
add_custom_command(OUTPUT "${_kv_changelog}"
    COMMAND ${KV_GZIP} -9n -c "${_kv_doc_build}/changelog" > "${_kv_changelog}"
    DEPENDS "${PROJECT_SOURCE_DIR}/packaging/changelog.in"
    COMMENT "Compressing the changelog")
add_custom_target(kv_install_docs ALL DEPENDS "${_kv_manpage}" "${_kv_changelog}")

if(TARGET kvfilter-render)
    install(TARGETS kvfilter-render RUNTIME DESTINATION bin COMPONENT tools)
    install(FILES "${_kv_manpage}" DESTINATION share/man/man1 COMPONENT tools)
endif()
install(FILES README.md packaging/copyright "${_kv_changelog}"
    DESTINATION share/doc/kv-filter
    COMPONENT doc)

# --- The Debian package ------------------------------------------------------
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kv-filter)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "KORVEL Soft")
set(CPACK_PACKAGE_CONTACT "KORVEL Soft <support@korvel-soft.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo filter plug-in (VST 3, LV2) swept by a sine LFO")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "kv Filter is an audio effect for the VST 3 and LV2 hosts on Linux\n"
    "(Ardour, Audacity, Qtractor, ...). A sine LFO sweeps the cutoff of a\n"
    "resonant low-pass or high-pass filter up and down, the right channel's\n"
    "sweep running ahead of the left one's by an adjustable angle, which moves\n"
    "the sound across the stereo field. The filtered signal is mixed with the\n"
    "dry input and scaled by the output level; an editor window shows every\n"
    "control.\n"
    "\n"
    "The package installs the VST 3 plug-in in /usr/lib/vst3 with its factory\n"
    "presets in /usr/share/vst3/presets, the LV2 plug-in with the same presets\n"
    "in /usr/lib/lv2, and kvfilter-render, a command-line host that\n"
    "renders audio files through the plug-in or any other VST 3 effect.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack names the build machine's architecture; a cross build's package is the target's.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# Run-time dependencies from the binaries themselves (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/package")
include(CPack)
