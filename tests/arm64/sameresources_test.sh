#!/usr/bin/env bash
# The files the ARM64 build's tools wrote under qemu against those the x86-64 build's wrote.
#
#   sameresources_test.sh ARM64_BUILD_DIR X86_BUILD_DIR
set -euo pipefail
arm64=$1
x86=$2
fail() {
    echo "FAIL: $*"
    exit 1
}
files=(kvFilter.vst3/Contents/Resources/moduleinfo.json lv2/kv-filter.lv2/manifest.ttl
    lv2/kv-filter.lv2/kv-filter.ttl lv2/kv-filter.lv2/presets.ttl)
for file in "${files[@]}"; do
    [ -f "$x86/$file" ] || fail "no $x86/$file: the normal build in build/ writes it"
    cmp "$arm64/$file" "$x86/$file" || fail "$file differs"
done
# The editor's pictures, drawn by each build's own editor and cairo: the same files.
snapshots=kvFilter.vst3/Contents/Resources/Snapshots
[ -n "$(ls "$x86/$snapshots" 2>/dev/null)" ] || fail "no snapshots in $x86/$snapshots"
diff -r "$arm64/$snapshots" "$x86/$snapshots" || fail "the snapshots differ"
[ -n "$(ls "$x86/presets/KORVEL Soft/kv Filter")" ] || fail "no presets in $x86/presets"
diff -r "$arm64/presets" "$x86/presets" || fail "the presets differ"
echo "ok: moduleinfo.json, the LV2 Turtle files, the snapshots and the presets are the x86-64 build's"
