# Windows builds (MinGW-w64, cross-built on Linux: cmake/mingw-w64-x86_64.cmake).

# Wide-character Win32 functions by default, and nothing older than Windows 7.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

# The C++ runtime and winpthread go into each binary, so that the module and the test programs
# import nothing but system DLLs.
add_link_options(-static)

if(CMAKE_CROSSCOMPILING)
    # Test programs run through Wine, in a prefix of the build's own (the wine_prefix fixture
    # makes it afresh on each test run).
    set(KV_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/wine-run.sh")
endif()
