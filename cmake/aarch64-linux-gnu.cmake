# Cross-builds the Linux ARM64 (aarch64) plug-in and its tests on an x86-64 Debian with the cross
# compiler and the :arm64 libraries of a multiarch system (dpkg --add-architecture arm64). The
# build's own tools and the test programs run under qemu-user, which finds the ARM64 loader and
# libraries where multiarch puts them (/lib/ld-linux-aarch64.so.1, /usr/lib/aarch64-linux-gnu):
# no binfmt_misc registration is needed.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_kv_triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${_kv_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_kv_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${_kv_triplet})
# pkg-config's cross form reads the :arm64 packages' .pc files.
set(PKG_CONFIG_EXECUTABLE ${_kv_triplet}-pkg-config CACHE FILEPATH "pkg-config for ARM64")

# Libraries come from the multiarch folders, programs (build tools such as gzip) from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

find_program(KV_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(KV_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${KV_QEMU_AARCH64}")
endif()
