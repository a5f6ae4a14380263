#!/usr/bin/env bash
# The sound through a real sound server, for the README's figures:
#  1. how exactly the whole tune is heard beside twice as many busy processes
#     as cores (silences, tones, onsets, latency, span), against a plain
#     playback client playing the same schedule in the same run (the sound
#     test at the tune's full length);
#  2. what the stream costs the sound server (its CPU and its wake-ups while
#     the tune plays) and the program itself, side by side with a plain client
#     at 30 ms of latency playing a stream of the same length.
# Uses pulseaudio, pacat, /proc and the built tests.
#
#   bench/sound.sh [build]
set -euo pipefail
build=$(realpath "${1:-build}")
work=$(mktemp -d)
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)

echo "== the whole tune on a busy machine"
DODOVEZE_TUNE_SECONDS=49 "$build/tests/dodoveze_sound_tests" \
  --gtest_filter='SoundDevices/SoundServerOnABusyMachine.*' | grep -E '^figures:|OK|FAILED|SKIPPED' || true

pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no -F /dev/null \
  "--load=module-native-protocol-unix auth-anonymous=1 socket=$work/socket" \
  "--load=module-null-sink sink_name=rec format=s16le channels=2 rate=44100" \
  </dev/null >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 500); do [ -S "$work/socket" ] && break; sleep 0.01; done
export PULSE_SERVER="unix:$work/socket"
# A recorder of the sink's monitor, as in the tests: a sink with a reader.
parec --device=rec.monitor --latency-msec=5 >/dev/null 2>&1 &
recorder=$!
sleep 2

server_ticks() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }
server_switches() {
  cat /proc/"$server_pid"/task/*/status | awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n }'
}
# Runs a command; prints the server's CPU in percent of a core and its
# wake-ups per second over the command's run, then the command's own CPU.
measure() {
  local ticks switches start end cpu
  ticks=$(server_ticks); switches=$(server_switches); start=$(date +%s.%N)
  cpu=$( { TIMEFORMAT='%U %S'; time "$@" >/dev/null 2>&1; } 2>&1 | tail -n 1)
  end=$(date +%s.%N)
  awk -v t=$(( $(server_ticks) - ticks )) -v w=$(( $(server_switches) - switches )) \
      -v s="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" -v hz="$hz" -v cpu="$cpu" \
      'BEGIN { split(cpu, c, " "); printf "%.1f s: server %.2f%% of a core, %.0f wake-ups a second; own CPU %.2f%%\n",
               s, 100 * t / hz / s, w / s, 100 * (c[1] + c[2]) / s }'
}

echo "== what the stream costs the sound server, side by side"
printf 'the program (dodoveze-tune):       '
measure "$build/dodoveze-tune"
seconds=49
printf 'pacat --latency-msec=30, %s s:     ' "$seconds"
measure sh -c "head -c $((44100 * 4 * seconds)) /dev/zero |
  pacat --latency-msec=30 --format=float32le --channels=1 --rate=44100"
kill "$recorder" 2>/dev/null || true
