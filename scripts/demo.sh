#!/usr/bin/env bash
# README's first command: installs what the build needs, builds the plug-in and
# kvfilter-render, installs kvFilter.vst3 and its factory presets into the
# per-user VST 3 folder and kv-filter.lv2 into the per-user LV2 folder, and
# renders a demo through the installed bundle into out/.
#
#   scripts/demo.sh [--vst3-dir DIR] [--lv2-dir DIR] [INPUT]
#
#   INPUT            an audio file to render (WAV, FLAC, AIFF, ...); without it a
#                    built-in test signal is used (a bright chord over pink noise)
#   --vst3-dir DIR   install the bundle (and presets/) into DIR instead of ~/.vst3
#                    (the variable VST3_INSTALL_DIR does the same)
#   --lv2-dir DIR    install the LV2 bundle into DIR instead of ~/.lv2
#                    (the variable LV2_INSTALL_DIR does the same)
#
# Writes out/kvfilter-demo.wav (the processed audio),
# out/kvfilter-demo-spectrogram.png (its spectrogram, both channels) and
# out/kvfilter-editor.png (the editor's picture).
set -euo pipefail
cd "$(dirname "$0")/.."

install_dir=${VST3_INSTALL_DIR:-$HOME/.vst3}
lv2_dir=${LV2_INSTALL_DIR:-$HOME/.lv2}
input=""
while [ $# -gt 0 ]; do
    case "$1" in
    --vst3-dir) install_dir=${2:?--vst3-dir needs a folder}; shift 2 ;;
    --vst3-dir=*) install_dir=${1#--vst3-dir=}; shift ;;
    --lv2-dir) lv2_dir=${2:?--lv2-dir needs a folder}; shift 2 ;;
    --lv2-dir=*) lv2_dir=${1#--lv2-dir=}; shift ;;
    -h | --help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "demo.sh: unknown option $1" >&2; exit 2 ;;
    *) input=$1; shift ;;
    esac
done
if [ -n "$input" ] && [ ! -f "$input" ]; then
    echo "demo.sh: input file $input does not exist" >&2
    exit 2
fi

echo "== installing build dependencies"
bash scripts/install-deps.sh

install_dir=$(mkdir -p "$install_dir" && cd "$install_dir" && pwd)
lv2_dir=$(mkdir -p "$lv2_dir" && cd "$lv2_dir" && pwd)
echo "== building (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_USER_VST3_DIR="$install_dir" \
    -DKV_USER_LV2_DIR="$lv2_dir" >/dev/null
# kv_plugins: everything the per-user install below puts down.
cmake --build build -j"${KV_JOBS:-2}" --target kv_plugins kvfilter-render kv_editor_snapshot

echo "== installing kvFilter.vst3 and its presets into $install_dir, kv-filter.lv2 into $lv2_dir"
# The per-user install; what an earlier one put there goes first, so that no
# file of it stays behind.
rm -rf "$install_dir/kvFilter.vst3" "$install_dir/presets/KORVEL Soft/kv Filter" \
    "$lv2_dir/kv-filter.lv2"
cmake --install build --component user >/dev/null
bundle="$install_dir/kvFilter.vst3"

mkdir -p out
if [ -z "$input" ]; then
    # Six seconds of a bright C major chord (four sawtooths) over pink noise:
    # plenty of harmonics for the sweeping filter to carve.
    input=out/kvfilter-demo-input.wav
    sox -n -r 48000 -c 4 -p synth 6 sawtooth 130.81 sawtooth 164.81 sawtooth 196 \
        sawtooth 261.63 | sox -p -r 48000 -c 2 -p remix 1-4 1-4 >out/.chord.sox
    sox -n -r 48000 -c 2 -p synth 6 pinknoise >out/.noise.sox
    sox -m -v 0.35 out/.chord.sox -v 0.15 out/.noise.sox -e floating-point -b 32 "$input" \
        fade 0.05 6 0.3
    rm -f out/.chord.sox out/.noise.sox
    echo "== test signal: $input"
fi

echo "== rendering through $bundle"
output=out/kvfilter-demo.wav
# A slow, deep, resonant low-pass sweep, the right channel a quarter turn ahead.
build/tools/render/kvfilter-render --plugin "$bundle" \
    --set Frequency=900 --set Depth=90 --set Rate=0.5 --set Degree=90 \
    --set "Q Factor=80" --set Mix=100 --set Level=-3 \
    "$input" "$output"

# The sweep lives below a few kHz: the picture shows 0 to 6 kHz of both channels.
picture=out/kvfilter-demo-spectrogram.png
sox -V1 "$output" -n rate 12k spectrogram -x 1200 -y 300 -z 80 \
    -t "kv Filter: Frequency 900 Hz, Depth 90 %, Rate 0.5 Hz, Degree 90 (left on top)" \
    -o "$picture"

# The installed bundle's editor, drawn off-screen (no X server needed), and at twice the size as
# on a HiDPI screen.
build/tools/snapshot/kv_editor_snapshot "$bundle" out/kvfilter-editor.png
build/tools/snapshot/kv_editor_snapshot --scale 2 "$bundle" out/kvfilter-editor-2x.png

echo "== done"
echo "   plug-in:     $bundle"
echo "   LV2:         $lv2_dir/kv-filter.lv2"
echo "   audio:       $output"
echo "   spectrogram: $picture"
echo "   editor:      out/kvfilter-editor.png"
exit 0
