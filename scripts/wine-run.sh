#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: in the prefix named by WINEPREFIX (which the
# wine_prefix test fixture made), without Wine's own messages, and with the program's exit code.
# It returns once Wine is gone, so that the next program starts a Wine of its own (one that
# talks to its own X display, if it has one). A program still running after KV_WINE_SECONDS
# (400 unless set), or Wine's processes a minute after it, are stopped and named: a hang fails
# the test in minutes and says what hung.
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX names the test prefix}"
export WINEDEBUG=-all
limit=${KV_WINE_SECONDS:-400}
timeout -k 10 "$limit" wine "$@"
status=$?
if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    echo "wine-run.sh: $1 was still running after $limit s: stopped" >&2
fi
if ! timeout 60 wineserver -w; then
    echo "wine-run.sh: Wine's processes were still running a minute after $1 ended: stopped" >&2
    wineserver -k
fi
exit $status
