#!/usr/bin/env bash
# Runs one of the build's own Windows tools under Wine while the cross build makes the bundle's
# resources (moduleinfo.json, snapshots, factory presets): in a Wine prefix of the build's own,
# made on first use, and on a virtual X display of its own (Wine's Direct2D draws only with one).
# Arguments that are Linux absolute paths go to the tool as Wine shows them (Z:/...). One tool
# runs at a time, so that parallel build steps do not share a Wine started for another display.
#
#   wine-tool.sh PREFIX PROGRAM [ARGS...]
set -euo pipefail
prefix=${1:?usage: wine-tool.sh PREFIX PROGRAM [ARGS...]}
program=${2:?usage: wine-tool.sh PREFIX PROGRAM [ARGS...]}
shift 2
args=()
for arg in "$@"; do
    case $arg in
    /*) args+=("Z:$arg") ;;
    *) args+=("$arg") ;;
    esac
done
scripts=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
# A prefix older than the script that makes it lacks what the script now sets up: made anew.
if [ ! -f "$prefix/system.reg" ] || [ "$scripts/wine-prefix.sh" -nt "$prefix/system.reg" ]; then
    "$scripts/wine-prefix.sh" "$prefix"
fi
export WINEPREFIX=$prefix
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" "$scripts/wine-run.sh" "$program" "${args[@]}"
