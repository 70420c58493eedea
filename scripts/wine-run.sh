#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: in the prefix named by WINEPREFIX (which the
# wine_prefix test fixture made), without Wine's own messages, and with the program's exit code.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX names the test prefix}"
export WINEDEBUG=-all
exec wine "$@"
