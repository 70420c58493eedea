#!/usr/bin/env bash
# Builds and runs every test: the normal build (with the Ardour and GUI tests
# under a virtual X display), the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threading tests under ThreadSanitizer, the
# Windows build's tests under Wine (which compare its sound with the files the
# normal build's tests wrote), and the Linux ARM64 build's tests under qemu-user
# (which compare its sound, LV2 output and editor with the normal build's).
#
#   scripts/test.sh            all of these builds
#   KV_TEST_QUICK=1 scripts/test.sh   the normal build only
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${KV_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

build_and_test() { # dir, build targets ("" for all), ctest args, cmake args...
    local dir=$1 targets=$2 ctest_args=$3
    shift 3
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_SKIP_TEST_DIRS= "${launcher[@]}" "$@" >/dev/null
    cmake --build "$dir" -j"$jobs" ${targets:+--target $targets}
    (cd "$dir" && ctest --output-on-failure --no-tests=error -j"$jobs" $ctest_args)
}

echo "== normal build"
build_and_test build "" "" -DKV_SANITIZE=

if [ -n "${KV_TEST_QUICK:-}" ]; then
    exit 0
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build_and_test build-asan "" "" -DKV_SANITIZE=address -DKV_BUILD_BENCH=OFF

echo "== ThreadSanitizer (threading tests)"
TSAN_OPTIONS=halt_on_error=1 \
    build_and_test build-tsan statehandover_tests "-L threading" -DKV_SANITIZE=thread \
    -DKV_BUILD_BENCH=OFF

echo "== Windows x64 (MinGW-w64, tests under Wine)"
# The bundle's resources come from the Windows tools under Wine, which this run needs anyway: on,
# also in a build folder configured when cross builds left them off.
build_and_test build-windows "" "" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKV_BUILD_TESTS=ON \
    -DKV_BUNDLE_RESOURCES=ON -DKV_SCENARIO_REFERENCE_DIR="$PWD/build/tests/scenarios/output"

echo "== Linux ARM64 (cross-built, tests under qemu-user)"
# Its tools run under qemu too (resources, LV2 Turtle files): on, also in a build folder
# configured without qemu.
build_and_test build-arm64 "" "" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DKV_BUILD_TESTS=ON \
    -DKV_BUILD_BENCH=OFF -DKV_BUNDLE_RESOURCES=ON -DKV_SCENARIO_REFERENCE_DIR="$PWD/build/tests/scenarios/output" \
    -DKV_X86_BUILD_DIR="$PWD/build"
