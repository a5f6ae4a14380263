#!/usr/bin/env bash
# Measures the whole program as a user runs it, in a private tmux server at
# 80x25: CPU per second of wall time while it waits at the eligibility
# question, while the border animates and while the tune plays; peak resident
# memory; time from process start to the painted title; and the same CPU
# figures for a busy-polling reference process. Uses tmux, /proc and cc only.
#
#   bench/measure.sh [build/dodoveze]
set -euo pipefail
binary=$(realpath "${1:-build/dodoveze}")
work=$(mktemp -d)
socket="$work/tmux.sock"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)

t() { tmux -S "$socket" "$@"; }
screen_has() { t capture-pane -p -t "$1" | grep -qF -- "$2"; }
wait_for() {  # pane text [seconds]
  local limit=$(( ${3:-10} * 100 ))
  for ((i = 0; i < limit; i++)); do screen_has "$1" "$2" && return 0; sleep 0.01; done
  echo "timed out waiting for '$2'" >&2; return 1
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Nanoseconds of CPU a process has used, all its threads (the scheduler's own count).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
# Percent of one core used by pid over the next $2 seconds (the scheduler's
# count, in nanoseconds, of all its threads).
cpu_percent() {
  local before after
  before=$(cpu_ns "$1"); sleep "$2"; after=$(cpu_ns "$1")
  awk -v d=$((after - before)) -v s="$2" 'BEGIN { printf "%.3f", 100 * d / 1e9 / s }'
}
program_pid() { pgrep -P "$(t display -p -t "$1" '#{pane_pid}')" -x "$2" | head -n 1; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

t -f /dev/null new-session -d -s idle -x 80 -y 25 -c "$work" "sleep 3600"

# Start-up: from the exec to the first painted title, five runs.
starts=()
for run in 1 2 3 4 5; do
  t new-window -t idle -n "start$run" -c "$work" \
    "date +%s%N > start$run.txt; exec $binary"
  for ((i = 0; i < 2000; i++)); do screen_has "idle:start$run" "PRESS anykey" && break; sleep 0.001; done
  painted=$(date +%s%N)
  starts+=($(( (painted - $(cat "$work/start$run.txt")) / 1000000 )))
  t kill-window -t "idle:start$run"
done
startup=$(printf '%s\n' "${starts[@]}" | median)

# One run through all the waits.
t new-window -t idle -n form -c "$work" "$binary; sleep 3600"
wait_for idle:form "PRESS anykey"
pid=$(program_pid idle:form dodoveze)
resident() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
marquee=$(cpu_percent "$pid" 10)
rss_title=$(resident)
t send-keys -t idle:form Space
wait_for idle:form "Y/N:"
eligibility=$(cpu_percent "$pid" 10)
t send-keys -t idle:form y
for answer in "Night Owl" NEW 013 John Smith "1234 Example Rd." ""; do
  [ -n "$answer" ] && t send-keys -t idle:form -l -- "$answer"; t send-keys -t idle:form Enter
done
t send-keys -t idle:form -l -- "070461Springfield"; t send-keys -t idle:form Enter
for answer in IL 10000; do t send-keys -t idle:form -l -- "$answer"; t send-keys -t idle:form Enter; done
t send-keys -t idle:form -l -- "2175550142"
for answer in "BBS" "24" "2" "1:2320/105" ""; do
  [ -n "$answer" ] && t send-keys -t idle:form -l -- "$answer"; t send-keys -t idle:form Enter
done
t send-keys -t idle:form -l -- "nY"
for answer in Owl Mail Toss; do t send-keys -t idle:form -l -- "$answer"; t send-keys -t idle:form Enter; done
t send-keys -t idle:form -l -- "2175550199"
for answer in 28.8 19200 V34 ZIP none ad1 ad2 ad3 ad4 9/85; do
  t send-keys -t idle:form -l -- "$answer"; t send-keys -t idle:form Enter
done
wait_for idle:form "Application Completed!!!" 30
completion=$(cpu_percent "$pid" 5)
rss_completion=$(resident)
t send-keys -t idle:form x
sleep 2
tune=$(cpu_percent "$pid" 20)
rss_tune=$(resident)
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")

# A megabyte pasted into a line entry: CPU per byte and peak memory growth.
t new-window -t idle -n paste -c "$work" "$binary; sleep 3600"
wait_for idle:paste "PRESS anykey"
t send-keys -t idle:paste Space
wait_for idle:paste "Y/N:"
t send-keys -t idle:paste y
wait_for idle:paste "ALIAS:"
paste_pid=$(program_pid idle:paste dodoveze)
head -c 1048576 /dev/zero | tr '\0' a > "$work/paste.txt"
paste_peak_before=$(awk '/VmHWM/ { print $2 }' "/proc/$paste_pid/status")
paste_ns_before=$(cpu_ns "$paste_pid")
t load-buffer -b paste "$work/paste.txt"
t paste-buffer -t idle:paste -b paste
t send-keys -t idle:paste Enter
wait_for idle:paste "NODE-ID" 60
paste_ns=$(( $(cpu_ns "$paste_pid") - paste_ns_before ))
paste_growth=$(( $(awk '/VmHWM/ { print $2 }' "/proc/$paste_pid/status") - paste_peak_before ))
paste_us_per_byte=$(awk -v t="$paste_ns" 'BEGIN { printf "%.4f", t / 1e3 / 1048576 }')

# The floor for the paste: a program that only reads the same bytes, raw, in
# 64 KiB blocks, until the Enter after them.
cat > "$work/reader.c" <<'C'
#include <termios.h>
#include <unistd.h>
int main(void) {
  struct termios t; tcgetattr(0, &t); cfmakeraw(&t); tcsetattr(0, TCSANOW, &t);
  static char block[65536];
  (void)!write(1, "READY\r\n", 7);
  for (;;) {
    ssize_t n = read(0, block, sizeof block);
    if (n <= 0) return 1;
    for (ssize_t i = 0; i < n; ++i) if (block[i] == '\r') { (void)!write(1, "DONE\r\n", 6); for (;;) pause(); }
  }
}
C
cc -O2 -o "$work/reader" "$work/reader.c"
t new-window -t idle -n reader -c "$work" "$work/reader"
wait_for idle:reader "READY"
reader_pid=$(t display -p -t idle:reader '#{pane_pid}')
reader_ns_before=$(cpu_ns "$reader_pid")
t paste-buffer -t idle:reader -b paste
t send-keys -t idle:reader Enter
wait_for idle:reader "DONE" 60
reader_ns=$(( $(cpu_ns "$reader_pid") - reader_ns_before ))
reader_us_per_byte=$(awk -v t="$reader_ns" 'BEGIN { printf "%.4f", t / 1e3 / 1048576 }')

# System calls per border frame, if strace is there.
syscalls="(strace not installed)"
if command -v strace >/dev/null; then
  t new-window -t idle -n traced -c "$work" "$binary; sleep 3600"
  wait_for idle:traced "PRESS anykey"
  sleep 1
  traced_pid=$(program_pid idle:traced dodoveze)
  # Every thread, for five seconds of border: one frame per tick.
  timeout -s INT 5 strace -c -o "$work/strace.txt" $(ls "/proc/$traced_pid/task" | sed 's/^/-p /') 2>/dev/null || true
  syscalls=$(awk '$NF ~ /^[a-z_0-9]+$/ && $4 ~ /^[0-9]+$/ && $NF != "total" { n += $4 } END { printf "%.2f", n / (5 * 18.2065) }' "$work/strace.txt")
fi

# An ncurses program drawing the same border, one frame per tick, if ncurses is there.
ncurses_border="(libncurses-dev not installed)"
if pkg-config --exists ncurses 2>/dev/null; then
  cat > "$work/border.c" <<'C'
#include <curses.h>
int main(void) {
  initscr(); noecho(); curs_set(0); nodelay(stdscr, TRUE);
  for (int f = 0;; f = (f + 1) % 5) {
    for (int c = 0; c < 80; ++c) { mvaddch(0, c, (c + f) % 5 ? ' ' : '$'); mvaddch(21, c, (c + 5 - f) % 5 ? ' ' : '$'); }
    for (int r = 1; r < 21; ++r) { mvaddch(r, 79, (r + f) % 5 == 1 ? '$' : ' '); mvaddch(21 - r, 0, (r + f) % 5 == 1 ? '$' : ' '); }
    refresh(); napms(55);
  }
}
C
  cc -O2 -o "$work/border" "$work/border.c" $(pkg-config --libs ncurses)
  t new-window -t idle -n curses -c "$work" "$work/border"
  sleep 1
  ncurses_border=$(cpu_percent "$(t display -p -t idle:curses '#{pane_pid}')" 10)%
fi

# A C program replaying the border's own bytes, one frame's worth a tick,
# waiting for a key between ticks as the title does: what showing the frames
# costs with no model and no encoding. The bytes are the program's, captured
# from four seconds of its title.
cat > "$work/replay.c" <<'C'
#define _GNU_SOURCE
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
int main(int argc, char **argv) {
  FILE *in = fopen(argv[1], "rb");
  static char bytes[1 << 20];
  size_t have = fread(bytes, 1, sizeof bytes, in), frame = (size_t)atoi(argv[2]), at = 0;
  struct timespec next; clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    if (at + frame > have) at = 0;
    (void)!write(1, bytes + at, frame); at += frame;
    next.tv_nsec += 54925401; if (next.tv_nsec >= 1000000000) { next.tv_nsec -= 1000000000; ++next.tv_sec; }
    struct timespec now, left; clock_gettime(CLOCK_MONOTONIC, &now);
    long ns = (next.tv_sec - now.tv_sec) * 1000000000L + (next.tv_nsec - now.tv_nsec); if (ns < 0) ns = 0;
    left.tv_sec = ns / 1000000000L; left.tv_nsec = ns % 1000000000L;
    struct pollfd key = {0, POLLIN, 0};
    if (ppoll(&key, 1, &left, NULL) > 0) return 0;
  }
}
C
cc -O2 -o "$work/replay" "$work/replay.c"
t new-window -t idle -n capture -c "$work" "$binary; sleep 3600"
wait_for idle:capture "PRESS anykey"
t pipe-pane -t idle:capture -o "cat > $work/border.bin"
sleep 4
t pipe-pane -t idle:capture
t kill-window -t idle:capture
t new-window -t idle -n replay -c "$work" "$work/replay $work/border.bin 232"
t new-window -t idle -n border2 -c "$work" "$binary; sleep 3600"
wait_for idle:border2 "PRESS anykey"
sleep 1
replays=() borders=()
for run in 1 2 3 4 5; do
  borders+=($(cpu_percent "$(program_pid idle:border2 dodoveze)" 5))
  replays+=($(cpu_percent "$(t display -p -t idle:replay '#{pane_pid}')" 5))
done
replay_border=$(printf '%s\n' "${replays[@]}" | median)%
border_again=$(printf '%s\n' "${borders[@]}" | median)%

# The reference: a program that polls the terminal without pause.
cat > "$work/busy.c" <<'C'
#include <poll.h>
int main(void) { for (;;) { struct pollfd p = {0, POLLIN, 0}; poll(&p, 1, 0); } }
C
cc -O2 -o "$work/busy" "$work/busy.c"
t new-window -t idle -n busy -c "$work" "$work/busy"
sleep 0.5
busy=$(cpu_percent "$(t display -p -t idle:busy '#{pane_pid}')" 5)

cat <<REPORT
machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)
start to painted title:          ${startup} ms (median of 5)
CPU while the border animates:   ${marquee}% of a core (10 s)
CPU at the eligibility question: ${eligibility}% (10 s)
CPU at the completion screen:    ${completion}% (5 s)
CPU while the tune plays:        ${tune}% (20 s)
peak resident memory (VmHWM):    $((peak / 1024)).$(( (peak % 1024) * 10 / 1024 )) MiB
resident by stage (VmRSS):       title ${rss_title}, completion ${rss_completion}, tune ${rss_tune} MiB
busy-polling reference:          ${busy}% (5 s)
ncurses border, same frames:     ${ncurses_border} (10 s)
border, 5 x 5 s, interleaved:    ${border_again} (median), a C replay of its bytes: ${replay_border}
system calls per border frame:   ${syscalls}
1 MB pasted into an answer:      ${paste_us_per_byte} us of CPU per byte, peak memory +${paste_growth} KiB
the same paste only read (floor): ${reader_us_per_byte} us of CPU per byte
REPORT
