#!/usr/bin/env bash
# The Windows setup under Wine, run as a studio's script would run it, in a fresh prefix:
#   1. a setup that cannot write where it installs (a file in the way, a read-only folder) says
#      why, fails, and leaves nothing behind;
#   2. a silent install over an older version (the same files, set up here as version 1.0.0.0 with
#      one preset more) replaces it: exactly the bundle, the presets, the licence and the
#      uninstaller where they belong, the uninstall entry with the new version; the installed
#      plug-in loads and plays (windows_installed_tests); installing the same version again
#      leaves the same;
#   3. the registered quiet uninstall removes everything of ours; presets the user put into the
#      VST 3 preset folders stay;
#   4. installed again and uninstalled with only the factory presets in their folder, nothing of
#      ours is left under ProgramData.
#
#   installer_test.sh SETUP BUNDLE PRESETS LICENSE VERSION INSTALLED_TESTS MAKENSIS NSI FILES_NSH PREFIX
set -euo pipefail
if [ $# -ne 10 ]; then
    sed -n '2,15p' "$0" >&2
    exit 2
fi
setup=$1 built_bundle=$2 built_presets=$3 license=$4 version=$5 installed_tests=$6
makensis=$7 nsi=$8 files_nsh=$9 prefix=${10}
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

timeout -k 10 180 "$scripts/wine-prefix.sh" "$prefix" || fail "the Wine prefix was not made (in 180 s at most)"
export WINEPREFIX=$prefix WINEDEBUG=-all
c=$prefix/drive_c
# Wine links the user's Documents (and the like) to the Linux home folder: the test's user
# files stay in the prefix instead.
for link in "$c"/users/*/*; do
    if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
done
user_dir=$(find "$c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
user=${user_dir#"$c/"}

vst3="$c/Program Files/Common Files/VST3"
bundle="$vst3/kvFilter.vst3"
factory_base="$c/ProgramData/VST3 Presets"
factory="$factory_base/KORVEL Soft/kv Filter"
install_dir="$c/Program Files/KORVEL Soft/kv Filter"
user_presets="$user_dir/Documents/VST3 Presets/KORVEL Soft/kv Filter"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KORVEL Soft kv Filter'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { # program args...: its exit code; its output in $work/output
    local status=0
    "$scripts/wine-run.sh" "$@" >"$work/output" 2>&1 || status=$?
    return $status
}

# Every path of the prefix that bears one of our names, relative to C:.
ours() {
    (cd "$c" && find . \( -iname '*kvfilter*' -o -iname '*kv filter*' -o -iname 'korvel soft' \
        -o -iname '*kv-filter*' \) -printf '%P\n' | LC_ALL=C sort)
}

expect_ours() { # the expected paths, one a line
    diff -u <(if [ $# -gt 0 ]; then printf '%s\n' "$@" | LC_ALL=C sort; fi) <(ours) >&2 ||
        fail "$stage: our paths in the prefix differ"
}

reg_query() { # wine reg query's arguments: its output and exit code; a query that hangs fails
    local status=0
    timeout -k 5 60 wine reg query "$@" 2>/dev/null || status=$?
    [ $status -ne 124 ] || fail "${stage:-}: wine reg query $* did not answer within 60 s"
    return $status
}

reg_value() { # name: the value of the uninstall entry, empty when there is none
    reg_query "$key" /v "$1" | tr -d '\r' |
        awk -v name="$1" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print }'
}

has_entry() {
    reg_query "$key" >/dev/null
}

same_tree() { # built installed: the same files with the same bytes
    diff -u <(cd "$1" && find . -type f | LC_ALL=C sort) <(cd "$2" && find . -type f | LC_ALL=C sort) >&2 ||
        fail "$stage: $2 does not hold exactly the files of $1"
    (cd "$1" && find . -type f) | while read -r file; do
        cmp -s "$1/$file" "$2/$file" || fail "$stage: $2/$file differs from the built one"
    done
}

installed_paths=(
    "Program Files/Common Files/VST3/kvFilter.vst3"
    "Program Files/Common Files/VST3/kvFilter.vst3/Contents/x86_64-win/kvFilter.vst3"
    "Program Files/KORVEL Soft"
    "Program Files/KORVEL Soft/kv Filter"
    "ProgramData/VST3 Presets/KORVEL Soft"
    "ProgramData/VST3 Presets/KORVEL Soft/kv Filter"
)
user_paths=(
    "$user/Documents/VST3 Presets/KORVEL Soft"
    "$user/Documents/VST3 Presets/KORVEL Soft/kv Filter"
)

expect_installed() { # version: the installed files and the uninstall entry
    same_tree "$built_bundle" "$bundle"
    same_tree "$built_presets" "$work/factory"
    diff -u <(printf '%s\n' LICENSE.txt uninstall.exe) <(ls "$install_dir") >&2 ||
        fail "$stage: the install folder holds more or less than the licence and the uninstaller"
    cmp -s "$license" "$install_dir/LICENSE.txt" || fail "$stage: the licence is not the project's"

    local bytes
    bytes=$(cat "$built_presets"/* "$license" <(cd "$built_bundle" && find . -type f -exec cat {} +) | wc -c)
    local -A expected=(
        [DisplayName]="kv Filter" [DisplayVersion]="$1" [Publisher]="KORVEL Soft"
        [UninstallString]="\"C:\\Program Files\\KORVEL Soft\\kv Filter\\uninstall.exe\""
        [QuietUninstallString]="\"C:\\Program Files\\KORVEL Soft\\kv Filter\\uninstall.exe\" /S"
        [DisplayIcon]="C:\\Program Files\\KORVEL Soft\\kv Filter\\uninstall.exe,0"
        [EstimatedSize]=$(printf '0x%x' $(((bytes + 1023) / 1024)))
    )
    local name
    for name in "${!expected[@]}"; do
        [ "$(reg_value "$name")" = "${expected[$name]}" ] ||
            fail "$stage: $name is '$(reg_value "$name")', not '${expected[$name]}'"
    done
}

# The factory folder as the setup left it, without the user's own file.
snapshot_factory() {
    rm -rf "$work/factory"
    mkdir -p "$work/factory"
    find "$factory" -maxdepth 1 -type f ! -name 'My Own.vstpreset' -exec cp {} "$work/factory" \;
}

# --- 1. Refused, nothing written ------------------------------------------------------------
# A file where the bundle's folder or the vendor's preset folder goes, or a VST 3 folder that
# takes no new files (read-only for a user; immutable for root, whom permissions do not stop).
read_only() { # on|off folder
    if [ "$(id -u)" -ne 0 ]; then
        if [ "$1" = on ]; then chmod a-w "$2"; else chmod u+w "$2"; fi
    elif [ "$1" = on ]; then
        chattr +i "$2" 2>/dev/null
    else
        chattr -i "$2"
    fi
}
trap 'if [ -d "$vst3" ]; then read_only off "$vst3" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

for case in "file:$bundle:a file of that name, not a folder" \
    "file:$factory_base/KORVEL Soft:is a file, not a folder" \
    "read-only:$vst3:is not writable"; do
    IFS=: read -r kind blocker reason <<<"$case"
    stage="blocked by ${blocker#"$c/"} ($kind)"
    expected=()
    if [ "$kind" = file ]; then
        mkdir -p "$(dirname "$blocker")"
        echo "not a folder" >"$blocker"
        expected=("${blocker#"$c/"}")
    else
        mkdir -p "$blocker"
        if ! read_only on "$blocker"; then
            echo "skipped: $stage (no folder can be made read-only for root here)"
            continue
        fi
    fi
    status=0
    run "$setup" /S || status=$?
    [ $status -eq 2 ] || fail "$stage: the setup ended with $status, not 2"
    grep -q "Cannot install into .*$reason" "$work/output" ||
        fail "$stage: no message saying why: $(cat "$work/output")"
    expect_ours "${expected[@]}"
    ! has_entry || fail "$stage: an uninstall entry was written"
    if [ "$kind" = file ]; then rm "$blocker"; else read_only off "$blocker"; fi
done

# --- 2. Over an older version, then again -----------------------------------------------------
stage="older version"
first_preset=$(find "$built_presets" -name '*.vstpreset' | LC_ALL=C sort | head -n 1)
sed -e "/^!macro KV_INSTALL_PRESETS/a\\    File \"/oname=Retired Sweep.vstpreset\" \"$first_preset\"" \
    -e "/^!macro KV_REMOVE_PRESETS/a\\    Delete \"\${KV_PRESET_DIR}\\\\Retired Sweep.vstpreset\"" \
    "$files_nsh" >"$work/older.nsh"
"$makensis" -V1 -NOCD -DKV_VERSION=1.0.0.0 "-DKV_BUNDLE=$built_bundle" "-DKV_LICENSE=$license" \
    "-DKV_FILES=$work/older.nsh" "-DKV_OUTFILE=$work/older-setup.exe" "$nsi" >/dev/null
run "$work/older-setup.exe" /S || fail "$stage: the older setup failed: $(cat "$work/output")"
[ "$(reg_value DisplayVersion)" = 1.0.0.0 ] || fail "$stage: not registered as 1.0.0.0"
[ -f "$factory/Retired Sweep.vstpreset" ] || fail "$stage: the older preset is missing"

# The user's own presets: in their Documents, and one added to the shared factory folder.
mkdir -p "$user_presets"
cp "$first_preset" "$user_presets/My Sweep.vstpreset"
cp "$first_preset" "$factory/My Own.vstpreset"

for stage in "upgrade" "reinstall"; do
    run "$setup" /S || fail "$stage: the setup failed: $(cat "$work/output")"
    snapshot_factory
    expect_installed "$version"
    expect_ours "${installed_paths[@]}" "${user_paths[@]}"
    [ -f "$user_presets/My Sweep.vstpreset" ] && [ -f "$factory/My Own.vstpreset" ] ||
        fail "$stage: a preset of the user's is gone"
done

stage="installed plug-in"
run "$installed_tests" --gtest_color=no || fail "$stage: $(cat "$work/output")"

# --- 3. Uninstall -----------------------------------------------------------------------------
stage="uninstall"
quiet=$(reg_value QuietUninstallString)
uninstaller=${quiet#\"}
uninstaller=${uninstaller%%\"*}
# Run as "Apps & features" runs it: it copies itself away and returns; wine-run.sh waits for it.
run "$uninstaller" /S || fail "$stage: the uninstaller failed: $(cat "$work/output")"
! has_entry || fail "$stage: the uninstall entry is still there"
expect_ours "${user_paths[@]}" "ProgramData/VST3 Presets/KORVEL Soft" "ProgramData/VST3 Presets/KORVEL Soft/kv Filter"
[ "$(ls "$factory")" = "My Own.vstpreset" ] || fail "$stage: the factory folder holds $(ls "$factory")"
[ -f "$user_presets/My Sweep.vstpreset" ] || fail "$stage: the user's preset in Documents is gone"

# --- 4. Uninstall with only the factory presets ------------------------------------------------
stage="uninstall without presets of the user's in ProgramData"
rm "$factory/My Own.vstpreset"
run "$setup" /S || fail "$stage: the setup failed: $(cat "$work/output")"
run "$uninstaller" /S || fail "$stage: the uninstaller failed: $(cat "$work/output")"
! has_entry || fail "$stage: the uninstall entry is still there"
expect_ours "${user_paths[@]}"
echo "the setup installs, upgrades, reinstalls and uninstalls as it should"
