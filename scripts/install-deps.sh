#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need.
# Safe to run again; needs root (or sudo).
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    ccache                       # repeated builds (tests, CI) reuse what they compiled
    juce-modules-source-data
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev           # reads moduleinfo.json in the tests
    libcairo2-dev libx11-dev libxtst-dev libexpat1-dev libxkbcommon-dev xvfb xauth
    libsndfile1-dev sox
    clang-format
    llvm python3                 # the kernel loops' throughput model (tools/mca)
    libgtk-3-dev                 # a GtkSocket embedder for the editor tests
    lintian dpkg-dev man-db      # the Debian package and its checks
    liblilv-dev lilv-utils       # LV2 peers in the benchmark; the LV2 tests' host
    lv2-dev sordi                # the LV2 plug-in's headers; lv2_validate and its sord_validate
    xclip                        # another X client on the clipboard in the editor tests
    g++-mingw-w64-x86-64-posix   # the Windows build
    nsis                         # the Windows setup program (makensis)
    googletest                   # its GoogleTest, built from these sources
)
# Packages that pull in a desktop's worth of recommendations: only what they need.
lean_packages=(
    ardour openbox               # Ardour, and a window manager for its GUI under Xvfb
    mda-lv2 zynaddsubfx-lv2      # the benchmark's peers
    wine64 wine                  # runs the Windows tests
    fonts-liberation             # Liberation Sans, Arial's metrics: the editor's text under Wine
    jalv jackd2                  # the reference LV2 host, on a JACK server with the dummy driver
)

# The Linux ARM64 build: the cross compiler, the ARM64 libraries it links (multiarch, from
# dpkg's arm64 architecture) and qemu-user, which runs its tools and tests.
arm64_packages=(
    g++-aarch64-linux-gnu qemu-user-static
    libcairo2-dev:arm64 libx11-dev:arm64 libxtst-dev:arm64 libexpat1-dev:arm64
    libxkbcommon-dev:arm64 liblilv-dev:arm64 libsndfile1-dev:arm64
)
# lv2apply for ARM64 (the ARM64 LV2 bundle's test through ARM64 lilv): lilv-utils:arm64 cannot
# be installed beside the amd64 lilv-utils, so its package is unpacked here.
arm64_lilv_utils=/opt/lilv-utils-arm64

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}" "${lean_packages[@]}" "${arm64_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && [ -x "$arm64_lilv_utils/usr/bin/lv2apply" ]; then
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
fi
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${packages[@]}"
if [ ${#lean_packages[@]} -gt 0 ]; then
    $sudo apt-get install -y -qq --no-install-recommends "${lean_packages[@]}"
fi
$sudo apt-get install -y -qq --no-install-recommends "${arm64_packages[@]}"
if [ ! -x "$arm64_lilv_utils/usr/bin/lv2apply" ]; then
    download=$(mktemp -d)
    chmod a+rwx "$download" # apt downloads as its own user
    (cd "$download" && apt-get download -qq lilv-utils:arm64)
    $sudo dpkg-deb -x "$download"/lilv-utils_*_arm64.deb "$arm64_lilv_utils"
    rm -rf "$download"
fi
