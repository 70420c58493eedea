#!/usr/bin/env bash
# `cmake --install` into a scratch prefix lays out exactly the expected files,
# and so does the per-user install (component "user"); the installed
# kvfilter-render finds the bundle of the prefix it was installed in, and an LV2
# host the LV2 bundle.
#
#   install_layout_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2

scratch=$(mktemp -d /tmp/kvinstall-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

arch="$(uname -m)-linux"
cid=5C2E7A143B9D4F06A1E8C3527D60B9F3
presets="KORVEL Soft/kv Filter"
failed=0

# What the build made that goes into the bundle and the preset folder.
bundle_files() {
    echo "kvFilter.vst3/Contents/$arch/kvFilter.so"
    echo "kvFilter.vst3/Contents/Resources/moduleinfo.json"
    echo "kvFilter.vst3/Contents/Resources/Snapshots/${cid}_snapshot.png"
    # The scale-2 picture exists where the editor scales.
    if [ -f "$build/kvFilter.vst3/Contents/Resources/Snapshots/${cid}_snapshot_2.0x.png" ]; then
        echo "kvFilter.vst3/Contents/Resources/Snapshots/${cid}_snapshot_2.0x.png"
    fi
    for f in "$source"/resource/*; do
        echo "kvFilter.vst3/Contents/Resources/$(basename "$f")"
    done
}
# The LV2 bundle: plug-in and UI binaries, Turtle files, the editor's resources.
lv2_files() {
    for f in kv-filter.so kv-filter-ui.so manifest.ttl kv-filter.ttl presets.ttl; do
        echo "kv-filter.lv2/$f"
    done
    for f in "$source"/resource/*; do
        echo "kv-filter.lv2/resources/$(basename "$f")"
    done
}
preset_files() { # preset location
    local count=0
    for f in "$build/presets/$presets"/*.vstpreset; do
        echo "$1/$presets/$(basename "$f")"
        count=$((count + 1))
    done
    [ "$count" -ge 5 ] || echo "(only $count factory presets were built)"
}

compare() { # name, root, expected list (sorted)
    local actual
    actual=$(cd "$2" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
    if [ "$actual" != "$3" ]; then
        echo "FAIL: $1 install: files differ from the expected layout (< expected, > installed)"
        diff <(echo "$3") <(echo "$actual") || true
        failed=1
    else
        echo "ok: $1 install lays out $(echo "$actual" | wc -l) files as expected"
    fi
}

# --- The system layout, under a prefix ----------------------------------------
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"
expected=$(
    {
        bundle_files | sed 's|^|lib/vst3/|'
        lv2_files | sed 's|^|lib/lv2/|'
        preset_files share/vst3/presets
        echo bin/kvfilter-render
        echo share/man/man1/kvfilter-render.1.gz
        echo share/doc/kv-filter/README.md
        echo share/doc/kv-filter/copyright
        echo share/doc/kv-filter/changelog.gz
    } | LC_ALL=C sort
)
compare system "$prefix" "$expected"

# The shared objects are mapped, not run: no execute bits.
for module in "$prefix/lib/vst3/kvFilter.vst3/Contents/$arch/kvFilter.so" \
    "$prefix/lib/lv2/kv-filter.lv2/kv-filter.so" "$prefix/lib/lv2/kv-filter.lv2/kv-filter-ui.so"; do
    if [ -x "$module" ]; then
        echo "FAIL: the installed module $module is executable"
        failed=1
    fi
done

# An LV2 host looking in the prefix's LV2 folder lists the plug-in.
if ! listed=$(LV2_PATH="$prefix/lib/lv2" lv2ls 2>&1) ||
    [ "$listed" != "https://www.korvel-soft.com/plugins/kv-filter" ]; then
    echo "FAIL: lv2ls on $prefix/lib/lv2 lists: $listed"
    failed=1
else
    echo "ok: lv2ls lists the installed LV2 plug-in"
fi

# Without --plugin and with an empty home, the tool takes its own prefix's bundle.
mkdir -p "$scratch/home"
if ! info=$(HOME="$scratch/home" "$prefix/bin/kvfilter-render" --info 2>&1); then
    echo "FAIL: the installed kvfilter-render --info failed: $info"
    failed=1
elif ! grep -qF "Module:  $prefix/lib/vst3/kvFilter.vst3/Contents/$arch/kvFilter.so" <<<"$info"; then
    echo "FAIL: the installed kvfilter-render did not take the bundle of its prefix:"
    echo "$info" | head -3
    failed=1
else
    echo "ok: the installed kvfilter-render finds the bundle of its prefix"
fi

# --- The per-user layout, staged under DESTDIR ---------------------------------
user_dir=$(sed -n 's/^KV_USER_VST3_DIR:PATH=//p' "$build/CMakeCache.txt")
user_lv2_dir=$(sed -n 's/^KV_USER_LV2_DIR:PATH=//p' "$build/CMakeCache.txt")
DESTDIR="$scratch/user" cmake --install "$build" --component user >"$scratch/user.log"
expected=$(
    {
        bundle_files | sed "s|^|${user_dir#/}/|"
        preset_files "${user_dir#/}/presets"
        lv2_files | sed "s|^|${user_lv2_dir#/}/|"
    } | LC_ALL=C sort
)
compare per-user "$scratch/user" "$expected"

exit $failed
