#!/usr/bin/env bash
# The ARM64 LV2 bundle through ARM64 lilv (lilv-utils' lv2apply for arm64, under qemu-user)
# against the x86-64 bundle through the x86-64 lv2apply: the same noise through the same
# settings, at several sample rates, gives the same output within a millionth of its peak.
#
#   lv2apply_test.sh EMULATOR ARM64_LV2APPLY ARM64_LV2_DIR X86_LV2_DIR SCRATCH_DIR
set -euo pipefail
emulator=$1
arm64_lv2apply=$2
arm64_lv2=$3
x86_lv2=$4
scratch=$5
uri=https://www.korvel-soft.com/plugins/kv-filter

fail() {
    echo "FAIL: $*"
    exit 1
}
[ -x "$arm64_lv2apply" ] || fail "no ARM64 lv2apply at $arm64_lv2apply (scripts/install-deps.sh unpacks it)"
[ -f "$x86_lv2/kv-filter.lv2/manifest.ttl" ] ||
    fail "no x86-64 LV2 bundle in $x86_lv2: the normal build in build/ makes it"
command -v lv2apply >/dev/null || fail "no lv2apply (lilv-utils)"

# The largest absolute sample of a file, as sox's stat reports it (to six decimals), divided by
# `scale`, the gain applied before: a difference is raised by 10^4 to be read to 10^-10. (One
# beyond 10^-4 clips there, and still reads as too large.)
largest() {
    local scale=$1
    shift
    sox "$@" -n vol "$scale" stat 2>&1 | awk -v s="$scale" '
        /^Maximum amplitude/ { max = $3 } /^Minimum amplitude/ { min = -$3 }
        END { printf "%.3g\n", (max > min ? max : min) / s }'
}

mkdir -p "$scratch"
# rate | controls: the defaults, a resonant high-pass sweeping fast in opposite phase, a deep
# sweep of the lowest centre half mixed in, and the same at the top of the rates.
cases=(
    "44100|"
    "48000|-c hp 1 -c q_factor 100 -c degree 180 -c rate 6"
    "96000|-c frequency 300 -c depth 100 -c mix 50 -c level -12 -c q_factor 0"
    "192000|-c frequency 3000 -c depth 100 -c rate 0.5 -c q_factor 85"
)
for case in "${cases[@]}"; do
    rate=${case%%|*}
    read -r -a controls <<<"${case#*|}"
    name="$rate${controls[*]:+ ${controls[*]}}"
    input="$scratch/noise-$rate.wav"
    # Quiet enough that no resonance takes the output past full scale, where sox would clip it.
    sox -R -n -r "$rate" -c 2 -b 32 -e floating-point "$input" synth 2 whitenoise vol 0.1
    x86="$scratch/x86-$rate.wav"
    arm64="$scratch/arm64-$rate.wav"
    LV2_PATH=$x86_lv2 lv2apply -i "$input" -o "$x86" "${controls[@]}" "$uri" ||
        fail "$name: x86-64 lv2apply failed"
    LV2_PATH=$arm64_lv2 "$emulator" "$arm64_lv2apply" -i "$input" -o "$arm64" "${controls[@]}" "$uri" ||
        fail "$name: ARM64 lv2apply failed"
    peak=$(largest 1 "$x86")
    difference=$(largest 10000 -m -v 1 "$x86" -v -1 "$arm64")
    awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }' || fail "$name: the x86-64 output is silent ($peak)"
    awk -v d="$difference" -v p="$peak" 'BEGIN { exit !(d <= 1e-6 * p) }' ||
        fail "$name: ARM64 differs by $difference, peak $peak"
    echo "ok: $name: peak $peak, largest difference $difference"
done
