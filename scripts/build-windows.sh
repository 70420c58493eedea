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

bash scripts/cross-build.sh cmake/mingw-w64-x86_64.cmake build-windows "$@"
echo "Windows bundle: $(pwd)/build-windows/kvFilter.vst3"
ls "$(pwd)"/build-windows/package/kv-filter-*-win64* 2>/dev/null || true
