#!/usr/bin/env bash
# lv2_validate on the bundle's Turtle files: no errors and no warnings.
#   validate_bundle.sh BUNDLE_DIR
set -euo pipefail
bundle="$1"
output=$(lv2_validate "$bundle"/*.ttl 2>&1) || { echo "$output"; exit 1; }
echo "$output"
if ! grep -q "^Found 0 errors" <<<"$output"; then
    echo "lv2_validate found errors" >&2
    exit 1
fi
if grep -qi "warning" <<<"$output"; then
    echo "lv2_validate warned" >&2
    exit 1
fi
