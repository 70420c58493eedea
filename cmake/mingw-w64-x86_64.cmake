# Cross-builds the Windows x64 plug-in and its tests on Linux with MinGW-w64 (the posix-threads
# compilers); the project runs the test programs through Wine (cmake/KVWindows.cmake).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_kv_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_kv_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_kv_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_kv_mingw}-windres)
set(CMAKE_DLLTOOL ${_kv_mingw}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${_kv_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

