#!/usr/bin/env bash
# Cross-builds the Windows x64 release on this Linux machine with MinGW-w64, running its own
# tools under Wine for the bundle's resources:
#   build-windows/kvFilter.vst3                                  the bundle (DLL stripped)
#   build-windows/kvFilter.debug                                 its debug information
#   build-windows/package/kv-filter-<version>-win64-setup.exe    the setup (NSIS)
#   build-windows/package/kv-filter-<version>-win64.zip          for copying by hand
#
#   scripts/build-windows.sh            all of the above, without tests and benchmark
#   scripts/build-windows.sh --tests    and the Windows tests (run by scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

tests=OFF
if [ "${1:-}" = "--tests" ]; then
    tests=ON
fi

bash scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# The bundle's resources follow whether Wine is there, also in a build folder configured before.
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -UKV_BUNDLE_RESOURCES \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=$tests -DKV_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
cmake --build build-windows -j"${KV_JOBS:-$(nproc)}"
echo "Windows bundle: $(pwd)/build-windows/kvFilter.vst3"
ls "$(pwd)"/build-windows/package/kv-filter-*-win64* 2>/dev/null || true
