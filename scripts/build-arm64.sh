#!/usr/bin/env bash
# Cross-builds the Linux ARM64 (aarch64) release on this x86-64 machine with Debian's cross
# compiler and ARM64 libraries (multiarch), running its own tools under qemu-user for the
# bundle's resources and the LV2 bundle's Turtle files:
#   build-arm64/kvFilter.vst3                            the VST 3 bundle (Contents/aarch64-linux)
#   build-arm64/lv2/kv-filter.lv2                        the LV2 bundle
#   build-arm64/presets/KORVEL Soft/kv Filter/           the factory presets
#   build-arm64/package/kv-filter_<version>_arm64.deb    the Debian package
#
#   scripts/build-arm64.sh            all of the above, without tests
#   scripts/build-arm64.sh --tests    and the ARM64 tests (run by scripts/test.sh)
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
# The bundle's resources follow whether qemu is there, also in a build folder configured before.
cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -UKV_BUNDLE_RESOURCES \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_BUILD_TESTS=$tests -DKV_BUILD_BENCH=OFF \
    "${launcher[@]}" >/dev/null
cmake --build build-arm64 -j"${KV_JOBS:-$(nproc)}"
(cd build-arm64 && cpack -G DEB >/dev/null)
echo "ARM64 bundles: $(pwd)/build-arm64/kvFilter.vst3 $(pwd)/build-arm64/lv2/kv-filter.lv2"
ls "$(pwd)"/build-arm64/package/kv-filter_*_arm64.deb
