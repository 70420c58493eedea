#!/usr/bin/env bash
# .ci/readme-commands --list against README's command table as it is and as a careless edit
# leaves it: each command README gives needs its check, and each check a command README gives.
#
#   drift_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
passes=0
# case name, expected exit status ("ok" or "fails"), sed program applied to README.md
check() {
    local name=$1 expected=$2 program=$3 copy=$scratch/$1
    mkdir -p "$copy/.ci"
    cp "$source_dir/.ci/readme-commands" "$copy/.ci/"
    cp "$source_dir/CMakeLists.txt" "$copy/"
    sed -E "$program" "$source_dir/README.md" >"$copy/README.md"
    if [ "$name" != as_written ] && cmp -s "$source_dir/README.md" "$copy/README.md"; then
        echo "FAILED: $name: the edit changed nothing in README.md"
        failures=$((failures + 1))
        return
    fi
    local status=ok
    timeout 20 bash "$copy/.ci/readme-commands" --list >"$copy/out" 2>&1 || status=fails
    if [ "$status" = "$expected" ]; then
        echo "ok: $name ($status)"
        passes=$((passes + 1))
    else
        echo "FAILED: $name: --list $status, expected it to be $expected"
        sed 's/^/    /' "$copy/out"
        failures=$((failures + 1))
    fi
}

check as_written ok ''
# A command changed in the table without its check.
check command_changed fails '/^## Commands$/,/^## /s#`scripts/build-windows.sh`#`scripts/build-windows.sh --release`#'
# A command dropped from the table while its check stays.
check command_dropped fails '/^## Commands$/,/^## /{/`scripts\/build-arm64.sh`/d}'
# A new command added to the table with no check.
check command_added fails '/^## Commands$/,/^## /s#^(\| build and pass every test.*)$#\1\n| lint the sources | `scripts/lint.sh` |#'
# A row added whose command is not in backticks, which would not be read as a command.
check command_unquoted fails '/^## Commands$/,/^## /s#^(\| build and pass every test.*)$#\1\n| lint the sources | scripts/lint.sh |#'
# No table at all.
check table_gone fails '/^## Commands$/,/^## /{/^\|/d}'

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
