#!/usr/bin/env bash
# jalv, Debian's reference LV2 host, with the built bundle found on LV2_PATH: the console host
# runs the plug-in on a JACK server of its own (the dummy driver: no sound card), reports the
# control values it was started with, and plays a test signal through the plug-in's JACK ports;
# jalv.gtk3 under Xvfb embeds the editor at its size.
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
client_pids=()
cleanup() {
    local pid
    for pid in "${client_pids[@]}" $jack_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# Synchronous mode: each cycle waits for every client, so that a cycle late on a busy machine
# still hands the recorder the plug-in's output of the same cycle's input.
timeout -k 5 150 jackd --no-realtime -S -d dummy -r 48000 -p 1024 >"$scratch/jackd.log" 2>&1 &
jack_pid=$!
jack_wait --wait --timeout 20 >/dev/null || { cat "$scratch/jackd.log"; fail "the JACK server did not start"; }

wait_for_port() { # port: false when it did not appear within 20 s
    for _ in $(seq 100); do
        jack_lsp 2>/dev/null | grep -qxF "$1" && return 0
        sleep 0.2
    done
    return 1
}

# The console host, fed by JACK's example client (a sine on each channel, three times as high on
# the right) and recorded with it. It runs until its input ends.
timeout -k 5 60 jack_simple_client >"$scratch/signal.log" 2>&1 &
client_pids+=($!)
mkfifo "$scratch/jalv-input"
timeout -k 5 60 jalv -n kvjalv -x -c frequency=800 -c hp=1 -c level=-20 -c mix=0 "$uri" \
    <"$scratch/jalv-input" >"$scratch/jalv.log" 2>&1 &
jalv_pid=$!
client_pids+=("$jalv_pid")
exec 3>"$scratch/jalv-input"
for port in kvjalv:in_left kvjalv:in_right kvjalv:out_left kvjalv:out_right \
    jack_simple_client:output1 jack_simple_client:output2; do
    wait_for_port "$port" || { cat "$scratch/jalv.log" "$scratch/signal.log"; fail "no JACK port $port within 20 s"; }
done
jack_connect jack_simple_client:output1 kvjalv:in_left
jack_connect jack_simple_client:output2 kvjalv:in_right
timeout -k 5 30 jack_rec -f "$scratch/through.wav" -d 2 -b 32 jack_simple_client:output1 \
    jack_simple_client:output2 kvjalv:out_left kvjalv:out_right >"$scratch/rec.log" 2>&1 ||
    { cat "$scratch/rec.log"; fail "jack_rec did not record 2 s within 30 s"; }
exec 3>&-
wait "$jalv_pid" || true

out=$(cat "$scratch/jalv.log")
echo "$out"
grep -q "^Plugin: *$uri" <<<"$out" || fail "jalv did not load $uri"
for expected in "frequency = 800.000000" "hp = 1.000000" "level = -20.000000" "mix = 0.000000" \
    "depth = 50.000000"; do
    grep -qxF "$expected" <<<"$out" || fail "jalv did not report \"$expected\""
done
echo "ok: jalv runs the plug-in with the values it was given"

# With no wet share at Level -20 dB, each output channel is a tenth of its own input channel,
# sample for sample (the recording holds the inputs, then the outputs).
peak() { # remix: the largest absolute sample of that mix of the recording's channels
    sox "$scratch/through.wav" -n remix "$1" stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }'
}
for channel in 1 2; do
    input=$(peak "$channel")
    awk -v p="$input" 'BEGIN { exit !(p > 0.1) }' || fail "the test signal's channel $channel is silent ($input)"
    error=$(peak "${channel}v0.1,$((channel + 2))v-1")
    awk -v e="$error" 'BEGIN { exit !(e < 1e-5) }' ||
        fail "output channel $channel is not a tenth of input channel $channel: off by up to $error"
done
echo "ok: jalv plays each channel through the plug-in at its level"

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
