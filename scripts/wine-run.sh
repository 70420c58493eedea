#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: in the prefix named by WINEPREFIX (which the
# wine_prefix test fixture made), without Wine's own messages, and with the program's exit code.
# It returns once Wine is gone, so that the next program starts a Wine of its own (one that
# talks to its own X display, if it has one).
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX names the test prefix}"
export WINEDEBUG=-all
wine "$@"
status=$?
wineserver -w
exit $status
