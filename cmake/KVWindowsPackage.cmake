# What a Windows user gets besides the bundle (cmake/KVWindowsModule.cmake):
#   - package/kv-filter-<version>-win64-setup.exe, the NSIS setup (packaging/windows/kvfilter.nsi)
#   - package/kv-filter-<version>-win64.zip, the bundle, presets and licence for copying by hand
# The setup and the zip are built with the bundle when makensis is found (Debian's nsis).

set(_kv_windows_packaging "${PROJECT_SOURCE_DIR}/packaging/windows")

find_program(KV_MAKENSIS makensis)
if(NOT KV_MAKENSIS)
    message(STATUS "No makensis (Debian's nsis): no Windows setup program")
    return()
endif()

set(KV_WINDOWS_PACKAGE_DIR "${CMAKE_BINARY_DIR}/package")
set(KV_WINDOWS_PACKAGE_NAME "kv-filter-${PROJECT_VERSION}-win64")
set(KV_WINDOWS_SETUP "${KV_WINDOWS_PACKAGE_DIR}/${KV_WINDOWS_PACKAGE_NAME}-setup.exe")
set(KV_WINDOWS_ZIP "${KV_WINDOWS_PACKAGE_DIR}/${KV_WINDOWS_PACKAGE_NAME}.zip")
configure_file("${_kv_windows_packaging}/INSTALL.txt.in" "${CMAKE_BINARY_DIR}/windows-package/INSTALL.txt"
    @ONLY NEWLINE_STYLE CRLF)

# The bundle and the presets as the build leaves them; without bundle resources, no presets.
set(_kv_bundle_inputs $<TARGET_FILE:kvFilter>)
if(TARGET kv_bundle_resources)
    list(APPEND _kv_bundle_inputs "${KV_BUNDLE_DIR}/Contents/Resources/moduleinfo.json"
         "${CMAKE_BINARY_DIR}/CMakeFiles/kv_presets.stamp")
endif()
set(_kv_files_nsh "${CMAKE_BINARY_DIR}/windows-package/installerfiles.nsh")
set(_kv_package_args
    -DKV_BUNDLE_DIR=${KV_BUNDLE_DIR}
    -DKV_PRESETS_DIR=${KV_PRESETS_DIR}
    "-DKV_PRESET_SUBDIR=${KV_PUBLISHER}/${KV_PRODUCT}"
    -DKV_LICENSE=${PROJECT_SOURCE_DIR}/LICENSE
    -DKV_INSTALL_TEXT=${CMAKE_BINARY_DIR}/windows-package/INSTALL.txt)

add_custom_command(OUTPUT "${KV_WINDOWS_SETUP}"
    COMMAND ${CMAKE_COMMAND} ${_kv_package_args} -DKV_FILES_NSH=${_kv_files_nsh}
            -P "${PROJECT_SOURCE_DIR}/cmake/KVWindowsPackageFiles.cmake"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${KV_WINDOWS_PACKAGE_DIR}"
    COMMAND "${KV_MAKENSIS}" -V2 -NOCD
            -DKV_VERSION=${PROJECT_VERSION}
            -DKV_BUNDLE=${KV_BUNDLE_DIR}
            -DKV_LICENSE=${PROJECT_SOURCE_DIR}/LICENSE
            -DKV_FILES=${_kv_files_nsh}
            -DKV_OUTFILE=${KV_WINDOWS_SETUP}
            "${_kv_windows_packaging}/kvfilter.nsi"
    DEPENDS ${_kv_bundle_inputs} "${_kv_windows_packaging}/kvfilter.nsi"
            "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/cmake/KVWindowsPackageFiles.cmake"
    COMMENT "Building the Windows setup ${KV_WINDOWS_PACKAGE_NAME}-setup.exe"
    VERBATIM)

add_custom_command(OUTPUT "${KV_WINDOWS_ZIP}"
    COMMAND ${CMAKE_COMMAND} ${_kv_package_args}
            -DKV_ZIP=${KV_WINDOWS_ZIP} -DKV_ZIP_FOLDER=${KV_WINDOWS_PACKAGE_NAME}
            -P "${PROJECT_SOURCE_DIR}/cmake/KVWindowsPackageFiles.cmake"
    DEPENDS ${_kv_bundle_inputs} "${CMAKE_BINARY_DIR}/windows-package/INSTALL.txt"
            "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/cmake/KVWindowsPackageFiles.cmake"
    COMMENT "Building the Windows zip ${KV_WINDOWS_PACKAGE_NAME}.zip"
    VERBATIM)

add_custom_target(kv_windows_package ALL DEPENDS "${KV_WINDOWS_SETUP}" "${KV_WINDOWS_ZIP}")
if(TARGET kv_bundle_resources)
    add_dependencies(kv_windows_package kv_bundle_resources)
endif()
