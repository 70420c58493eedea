#!/usr/bin/env bash
# The part that the cross builds share (scripts/build-windows.sh, scripts/build-arm64.sh):
# installs what the build needs and configures and builds BUILD_DIR with TOOLCHAIN; with
# --tests, the tests too. The bundle's resources follow whether the build can run its own tools
# (Wine, qemu), also in a build folder configured before.
#
#   scripts/cross-build.sh TOOLCHAIN BUILD_DIR [--tests]
set -euo pipefail
cd "$(dirname "$0")/.."
toolchain=$1 dir=$2
tests=OFF
if [ "${3:-}" = "--tests" ]; then
    tests=ON
fi

bash scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -UKV_BUNDLE_RESOURCES \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=$tests -DKV_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
cmake --build "$dir" -j"${KV_JOBS:-$(nproc)}"
