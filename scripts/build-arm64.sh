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

bash scripts/cross-build.sh cmake/aarch64-linux-gnu.cmake build-arm64 "$@"
(cd build-arm64 && cpack -G DEB >/dev/null)
echo "ARM64 bundles: $(pwd)/build-arm64/kvFilter.vst3 $(pwd)/build-arm64/lv2/kv-filter.lv2"
ls "$(pwd)"/build-arm64/package/kv-filter_*_arm64.deb
