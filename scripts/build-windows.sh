#!/usr/bin/env bash
# Cross-builds the Windows x64 bundle on this Linux machine with MinGW-w64:
#   build-windows/kvFilter.vst3 (Contents/x86_64-win/kvFilter.vst3 and Contents/Resources).
# Copy that folder to C:\Program Files\Common Files\VST3 on Windows.
#
#   scripts/build-windows.sh            the bundle
#   scripts/build-windows.sh --tests    the bundle and the Windows tests (run by scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

targets=kvFilter
tests=OFF
if [ "${1:-}" = "--tests" ]; then
    targets=""
    tests=ON
fi

bash scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=$tests "${launcher[@]}" >/dev/null
cmake --build build-windows -j"${KV_JOBS:-$(nproc)}" ${targets:+--target $targets}
echo "Windows bundle: $(pwd)/build-windows/kvFilter.vst3"
