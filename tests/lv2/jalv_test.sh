#!/usr/bin/env bash
# jalv, Debian's reference LV2 host, with the built bundle found on LV2_PATH: the console host
# runs the plug-in on a JACK server of its own (the dummy driver: no sound card) and reports
# the control values it was started with; jalv.gtk3 under Xvfb embeds the editor at its size.
#
#   jalv_test.sh LV2_DIR EDITOR_WIDTH EDITOR_HEIGHT
set -euo pipefail
export LV2_PATH=$1
width=$2
height=$3
uri=https://www.korvel-soft.com/plugins/kv-filter

scratch=$(mktemp -d /tmp/kvjalv-XXXXXX)
# A server name of our own, so that no other JACK client on this machine is disturbed.
export JACK_DEFAULT_SERVER="kvlv2test$$"
jack_pid=""
cleanup() {
    if [ -n "$jack_pid" ]; then kill "$jack_pid" 2>/dev/null || true; wait "$jack_pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

jackd --no-realtime -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
jack_pid=$!
jack_wait --wait --timeout 20 >/dev/null || { cat "$scratch/jackd.log"; fail "the JACK server did not start"; }

# The console host: it prints every control value once the plug-in runs; the one set on the
# command line is among them, in the port's own unit.
out=$(echo quit | timeout -k 5 30 jalv -c frequency=800 -c hp=1 "$uri" 2>&1) || true
echo "$out"
grep -q "^Plugin: *$uri" <<<"$out" || fail "jalv did not load $uri"
for expected in "frequency = 800.000000" "hp = 1.000000" "level = 0.000000" "mix = 100.000000"; do
    grep -qxF "$expected" <<<"$out" || fail "jalv did not report \"$expected\""
done
echo "ok: jalv runs the plug-in with the values it was given"

# The GTK host: it loads the X11 UI through suil and embeds it; the editor's window has the
# editor's size.
timeout -k 5 60 xvfb-run -a -n 151 -s "-screen 0 1280x720x24" bash -c '
    jalv.gtk3 "$1" >"$2/jalv-gtk.log" 2>&1 &
    pid=$!
    for _ in $(seq 50); do
        xwininfo -root -tree >"$2/tree" 2>/dev/null || true
        grep -q " $3x$4+" "$2/tree" && break
        sleep 0.2
    done
    kill "$pid"
    wait "$pid" || true
' _ "$uri" "$scratch" "$width" "$height" || true
cat "$scratch/jalv-gtk.log"
grep -q "^UI: *$uri#ui" "$scratch/jalv-gtk.log" || fail "jalv.gtk3 did not pick the plug-in's UI"
grep -q " ${width}x${height}+" "$scratch/tree" ||
    { cat "$scratch/tree"; fail "no ${width}x${height} editor window in jalv.gtk3"; }
echo "ok: jalv.gtk3 embeds the editor at ${width} x ${height}"
