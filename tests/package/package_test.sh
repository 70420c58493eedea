#!/usr/bin/env bash
# The Debian package, built, checked and installed on this machine.
#
#   package_test.sh build   BUILD_DIR SOURCE_DIR VERSION   cpack; the control fields and contents
#   package_test.sh contents BUILD_DIR SOURCE_DIR VERSION  the same checks of a package built before
#                                                          (KV_DEB_COMPARE=DEB: and its paths
#                                                          those of DEB, another architecture's)
#   package_test.sh lintian BUILD_DIR VERSION              no lintian errors or warnings
#   package_test.sh install BUILD_DIR VERSION              dpkg -i, use it as a user would, dpkg -r
#
# The install step puts kv Filter into /usr for a few seconds and always
# removes it again: other tests on this machine look for kvFilter.vst3 in
# /usr/lib/vst3. Runs of it on this machine take turns through a lock file.
set -euo pipefail

step=$1
build=$2
if ! command -v dpkg >/dev/null || ! command -v dpkg-deb >/dev/null; then
    echo "SKIPPED: dpkg is missing here, so no Debian package can be built or installed"
    exit 77
fi
# KV_DEB_ARCH: the package of a cross build (arm64), not of this machine.
deb_of() { echo "$build/package/kv-filter_${1}_${KV_DEB_ARCH:-$(dpkg --print-architecture)}.deb"; }
fail() {
    echo "FAIL: $*"
    exit 1
}

# --- build, contents ------------------------------------------------------------
if [ "$step" = build ] || [ "$step" = contents ]; then
    source=$3
    version=$4
    deb=$(deb_of "$version")
    if [ "$step" = build ]; then
        rm -f "$deb"
        (cd "$build" && cpack -G DEB) >"$build/package-cpack.log" 2>&1 ||
            { cat "$build/package-cpack.log"; fail "cpack failed"; }
        [ -f "$deb" ] || fail "cpack made no $deb"
        echo "ok: built $(basename "$deb")"
    fi
    [ -f "$deb" ] || fail "no package $deb"

    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = kv-filter ] || fail "package name $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
    [ "$(field Section)" = sound ] || fail "section $(field Section)"
    arch=${KV_DEB_ARCH:-$(dpkg --print-architecture)}
    [ "$(field Architecture)" = "$arch" ] || fail "architecture $(field Architecture), not $arch"
    # Dependencies computed from the binaries: the C library at least, with a version.
    grep -Eq '(^|, )libc6 \(>= [0-9.]+\)' <<<"$(field Depends)" ||
        fail "no computed dependencies: Depends: $(field Depends)"
    [ "$(field Description | wc -l)" -ge 4 ] || fail "the description has no body"

    contents=$(mktemp -d /tmp/kvdeb-XXXXXX)
    trap 'rm -rf "$contents"' EXIT
    dpkg-deb -x "$deb" "$contents"
    # The plug-in's own version, written from its factory, is the package's.
    moduleinfo="$contents/usr/lib/vst3/kvFilter.vst3/Contents/Resources/moduleinfo.json"
    grep -q "^  \"Version\": \"$version\"," "$moduleinfo" ||
        fail "moduleinfo.json in the package has another version than $version"
    # Nothing of the machine that built it.
    for path in "$(cd "$build" && pwd -P)" "$(cd "$source" && pwd -P)"; do
        if found=$(grep -rlF "$path" "$contents"); then
            fail "build paths ($path) inside: $found"
        fi
    done
    # The layout every VST 3 and LV2 host looks in, with binaries for the package's architecture.
    case $arch in
    amd64) machine='Advanced Micro Devices X86-64' bundle_arch=x86_64-linux ;;
    arm64) machine=AArch64 bundle_arch=aarch64-linux ;;
    *) fail "no layout known for the architecture $arch" ;;
    esac
    vst3=$contents/usr/lib/vst3/kvFilter.vst3/Contents
    lv2=$contents/usr/lib/lv2/kv-filter.lv2
    for binary in "$vst3/$bundle_arch/kvFilter.so" "$lv2/kv-filter.so" "$lv2/kv-filter-ui.so"; do
        readelf -h "$binary" 2>/dev/null | grep -q "Machine: *$machine" ||
            fail "${binary#"$contents"} is missing or not built for $arch"
    done
    for file in "$vst3/Resources/plug.uidesc" "$lv2/manifest.ttl" "$lv2/kv-filter.ttl" "$lv2/presets.ttl"; do
        [ -s "$file" ] || fail "no ${file#"$contents"} in the package"
    done
    presets=$(find "$contents/usr/share/vst3/presets/KORVEL Soft/kv Filter" -name '*.vstpreset' 2>/dev/null | wc -l)
    [ "$presets" -ge 6 ] || fail "$presets factory presets in the package"
    # KV_DEB_COMPARE: a package of another architecture, whose paths must be these, but for the
    # bundle's architecture folder.
    if [ -n "${KV_DEB_COMPARE:-}" ]; then
        [ -f "$KV_DEB_COMPARE" ] || fail "no package $KV_DEB_COMPARE to compare with"
        paths() { dpkg-deb -c "$1" | awk '{print $6}' | sed -E 's#/(x86_64|aarch64)-linux/#/ARCH-linux/#' | sort; }
        if ! difference=$(diff <(paths "$KV_DEB_COMPARE") <(paths "$deb")); then
            fail "the paths differ from $(basename "$KV_DEB_COMPARE")'s:"$'\n'"$difference"
        fi
        echo "ok: the same paths as $(basename "$KV_DEB_COMPARE")"
    fi
    echo "ok: control fields, versions, layout and contents"
    exit 0
fi

version=$3
deb=$(deb_of "$version")
[ -f "$deb" ] || fail "no package $deb: the package_build test makes it"

# --- lintian -------------------------------------------------------------------
if [ "$step" = lintian ]; then
    report=$(lintian --fail-on none --tag-display-limit 0 "$deb" 2>&1 |
        grep -v 'running with root privileges' || true)
    echo "${report:-lintian: nothing to report}"
    if grep -q '^[EW]: ' <<<"$report"; then
        fail "lintian reports errors or warnings"
    fi
    echo "ok: no lintian errors or warnings"
    exit 0
fi

[ "$step" = install ] || fail "unknown step $step"

# --- install -------------------------------------------------------------------
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo -n"; fi
bundle=/usr/lib/vst3/kvFilter.vst3
lv2_bundle=/usr/lib/lv2/kv-filter.lv2
lv2_uri=https://www.korvel-soft.com/plugins/kv-filter
preset_dir="/usr/share/vst3/presets/KORVEL Soft/kv Filter"

# dpkg refuses while apt or another dpkg runs: wait for it, a while.
dpkg_retrying() {
    local out
    for _ in $(seq 60); do
        if out=$($sudo env DEBIAN_FRONTEND=noninteractive dpkg "$@" 2>&1); then
            return 0
        fi
        grep -q 'lock' <<<"$out" || { echo "$out"; return 1; }
        sleep 2
    done
    echo "$out"
    return 1
}
installed() { dpkg-query -W -f='${Status}' kv-filter 2>/dev/null | grep -q 'ok installed'; }

exec 9>/tmp/kv-filter-package-test.lock
flock -w 600 9 || fail "another package test holds /tmp/kv-filter-package-test.lock"

# A package left by a run that was killed goes first; a bundle that no package
# owns is someone's own copy, not ours to overwrite or delete.
if installed; then
    echo "removing the kv-filter package a killed run left behind"
    dpkg_retrying -r kv-filter
fi
for path in "$bundle" "$lv2_bundle"; do
    if [ -e "$path" ]; then
        fail "$path exists and belongs to no package: move it away to run this test"
    fi
done

scratch=$(mktemp -d /tmp/kvpackage-XXXXXX)
cleanup() {
    if installed; then dpkg_retrying -r kv-filter >/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

dpkg_retrying -i "$deb" >"$scratch/dpkg-install.log" ||
    { cat "$scratch/dpkg-install.log"; fail "dpkg -i failed"; }
dpkg -L kv-filter >"$scratch/files"
echo "ok: installed; $(wc -l <"$scratch/files") paths"
[ -f "$bundle/Contents/$(uname -m)-linux/kvFilter.so" ] || fail "no module in $bundle"

# Ardour's VST 3 scanner finds the plug-in where the package put it.
scanner=$(ls -d /usr/lib/ardour*/ardour-vst3-scanner 2>/dev/null | sort -V | tail -1 || true)
if [ -n "$scanner" ]; then
    mkdir -p "$scratch/ardour/home" "$scratch/ardour/cache" "$scratch/ardour/config"
    scan=$(env HOME="$scratch/ardour/home" XDG_CACHE_HOME="$scratch/ardour/cache" \
        XDG_CONFIG_HOME="$scratch/ardour/config" LD_LIBRARY_PATH="$(dirname "$scanner")" \
        timeout -k 10 120 "$scanner" -f "$bundle" 2>&1 </dev/null || true)
    grep -q "Found Plugin: kv Filter" <<<"$scan" || { echo "$scan"; fail "Ardour's scanner did not find kv Filter in $bundle"; }
    echo "ok: Ardour's scanner finds kv Filter in $bundle"
else
    echo "Ardour is not installed (Debian package ardour): its scanner check is left out"
fi

# LV2 hosts find it where they look by default (no LV2_PATH), and its description validates.
lv2_list=$(env -u LV2_PATH HOME="$scratch" lv2ls 2>&1) || { echo "$lv2_list"; fail "lv2ls failed"; }
grep -qxF "$lv2_uri" <<<"$lv2_list" || { echo "$lv2_list"; fail "lv2ls does not list $lv2_uri"; }
validation=$(lv2_validate "$lv2_bundle"/*.ttl 2>&1) || { echo "$validation"; fail "lv2_validate failed"; }
grep -q "^Found 0 errors" <<<"$validation" && ! grep -qi warning <<<"$validation" ||
    { echo "$validation"; fail "lv2_validate finds fault with the installed $lv2_bundle"; }
echo "ok: lv2ls lists $lv2_uri from $lv2_bundle, and lv2_validate passes it"

# kvfilter-render from PATH, finding the installed bundle by itself.
mkdir -p "$scratch/home"
tool=$(PATH=/usr/bin:/bin command -v kvfilter-render) || fail "kvfilter-render is not on PATH"
[ "$tool" = /usr/bin/kvfilter-render ] || fail "kvfilter-render on PATH is $tool"
info=$(cd "$scratch" && HOME="$scratch/home" PATH=/usr/bin:/bin kvfilter-render --info 2>&1) ||
    { echo "$info"; fail "kvfilter-render --info failed"; }
grep -qF "Module:  $bundle/Contents/$(uname -m)-linux/kvFilter.so" <<<"$info" ||
    { echo "$info"; fail "kvfilter-render --info did not load the installed bundle"; }
grep -q "kv Filter" <<<"$info" || fail "kvfilter-render --info does not name kv Filter"
echo "ok: kvfilter-render --info runs from PATH on the installed bundle"

# Its manual page.
page=$(MANPAGER=cat MANWIDTH=80 man kvfilter-render 2>&1) || { echo "$page"; fail "man kvfilter-render failed"; }
grep -q "kvfilter-render - render audio files through a VST 3 effect" <<<"$page" ||
    { echo "$page" | head; fail "man kvfilter-render shows no such page"; }
echo "ok: man kvfilter-render"

# Every factory preset renders through the installed bundle, and differently
# from the defaults.
render() { # output, extra arguments...
    local out=$1
    shift
    (cd "$scratch" && HOME="$scratch/home" kvfilter-render --quiet "$@" in.wav "$out") ||
        fail "kvfilter-render $* failed"
}
rms() { sox "$@" -n stat 2>&1 | awk '/^RMS +amplitude/ {print $3}'; }
sox -n -r 44100 -c 2 "$scratch/in.wav" synth 0.5 pinknoise vol 0.5
render default.wav
default_rms=$(rms "$scratch/default.wav")
count=0
for preset in "$preset_dir"/*.vstpreset; do
    [ -f "$preset" ] || fail "no factory presets in $preset_dir"
    name=$(basename "$preset" .vstpreset)
    render "$name.wav" --preset "$preset"
    difference=$(rms -m -v 1 "$scratch/default.wav" -v -1 "$scratch/$name.wav")
    awk -v d="$difference" -v r="$default_rms" 'BEGIN { exit !(d > 0.1 * r) }' ||
        fail "\"$name\" sounds like the defaults (difference $difference, level $default_rms)"
    echo "ok: \"$name\" renders, its difference from the defaults $difference (level $default_rms)"
    count=$((count + 1))
done
[ "$count" -ge 5 ] || fail "only $count factory presets"

# Removal leaves nothing of it.
dpkg_retrying -r kv-filter >"$scratch/dpkg-remove.log" ||
    { cat "$scratch/dpkg-remove.log"; fail "dpkg -r failed"; }
left=""
while IFS= read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then left+="$path"$'\n'; fi
done <"$scratch/files"
for path in "$bundle" "$lv2_bundle" "$preset_dir" /usr/share/doc/kv-filter; do
    if [ -e "$path" ]; then left+="$path"$'\n'; fi
done
[ -z "$left" ] || fail "dpkg -r left behind: $left"
echo "ok: dpkg -r removed every file"
