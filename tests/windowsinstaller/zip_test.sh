#!/usr/bin/env bash
# The zip for copying by hand: one folder holding the bundle and the presets exactly as built,
# the licence, and INSTALL.txt naming where each goes.
#
#   zip_test.sh ZIP FOLDER BUNDLE PRESETS LICENSE
set -euo pipefail
if [ $# -ne 5 ]; then
    sed -n '2,5p' "$0" >&2
    exit 2
fi
zip=$1 folder=$2 built_bundle=$3 built_presets=$4 license=$5
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")

[ "$(ls "$work")" = "$folder" ] || fail "the zip holds $(ls "$work"), not one folder $folder"
root=$work/$folder
diff -u <(printf '%s\n' INSTALL.txt LICENSE.txt "VST3 Presets" kvFilter.vst3) <(ls "$root") >&2 ||
    fail "the folder holds more or less than the bundle, the presets, the licence and INSTALL.txt"

same_tree() { # built packed
    diff -u <(cd "$1" && find . -type f | LC_ALL=C sort) <(cd "$2" && find . -type f | LC_ALL=C sort) >&2 ||
        fail "$2 does not hold exactly the files of $1"
    (cd "$1" && find . -type f) | while read -r file; do
        cmp -s "$1/$file" "$2/$file" || fail "$2/$file differs from the built one"
    done
}
same_tree "$built_bundle" "$root/kvFilter.vst3"
same_tree "$built_presets" "$root/VST3 Presets/KORVEL Soft/kv Filter"
cmp -s "$license" "$root/LICENSE.txt" || fail "LICENSE.txt is not the project's licence"
for place in 'C:\Program Files\Common Files\VST3\' 'C:\ProgramData\VST3 Presets\KORVEL Soft\kv Filter\' \
    'Documents\VST3 Presets\KORVEL Soft\kv Filter\'; do
    grep -qF "$place" "$root/INSTALL.txt" || fail "INSTALL.txt does not name $place"
done
echo "the zip holds the bundle, the presets, the licence and where they go"
