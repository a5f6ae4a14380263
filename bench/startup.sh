#!/usr/bin/env bash
# Start-up, side by side: the time from fork to the painted title in a
# pseudo-terminal of its own (the program against a minimal C program that
# takes the terminal raw and paints a line), and `--version` and `--help`
# against /bin/true. Medians of 101 runs each, interleaved, so that the
# machine's state is the same for both. Uses cc only.
#
#   bench/startup.sh [build/dodoveze]
set -euo pipefail
binary=$(realpath "${1:-build/dodoveze}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/timer.c" <<'C'
#define _GNU_SOURCE
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
static double now(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec + t.tv_nsec / 1e9; }
/* Milliseconds from fork until `text` is read from the terminal (or, with an
   empty text, until the program has ended). */
static double once(char **argv, const char *text) {
  struct winsize size = {25, 80, 0, 0};
  int master;
  double start = now();
  pid_t pid = forkpty(&master, NULL, NULL, &size);
  if (pid == 0) { execv(argv[0], argv); _exit(127); }
  char seen[65536]; size_t have = 0;
  for (;;) {
    if (!*text) { waitpid(pid, NULL, 0); break; }
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) break;
    ssize_t n = read(master, seen + have, sizeof seen - 1 - have);
    if (n <= 0) break;
    have += n; seen[have] = 0;
    if (memmem(seen, have, text, strlen(text))) break;
  }
  double ms = (now() - start) * 1e3;
  if (*text) { kill(pid, SIGKILL); waitpid(pid, NULL, 0); }
  close(master);
  return ms;
}
static int by_value(const void *a, const void *b) { double x = *(const double *)a, y = *(const double *)b; return (x > y) - (x < y); }
int main(int argc, char **argv) {
  /* timer RUNS TEXT_A PROGRAM_A ARGS... -- TEXT_B PROGRAM_B ARGS... */
  int runs = atoi(argv[1]);
  int split = 3; while (strcmp(argv[split], "--") != 0) ++split;
  argv[split] = NULL;
  double *a = malloc(runs * sizeof *a), *b = malloc(runs * sizeof *b);
  for (int i = 0; i < runs; ++i) { a[i] = once(argv + 3, argv[2]); b[i] = once(argv + split + 2, argv[split + 1]); }
  qsort(a, runs, sizeof *a, by_value); qsort(b, runs, sizeof *b, by_value);
  printf("%.2f %.2f %.2f %.2f %.2f %.2f\n", a[0], a[runs / 2], a[runs - 1], b[0], b[runs / 2], b[runs - 1]);
  return 0;
}
C
cc -O2 -o "$work/timer" "$work/timer.c" -lutil

# The reference for the title: the terminal taken raw, a line painted.
cat > "$work/minimal.c" <<'C'
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
int main(void) {
  int fd = open("/dev/tty", O_RDWR);
  struct termios t; tcgetattr(fd, &t); cfmakeraw(&t); tcsetattr(fd, TCSANOW, &t);
  static const char title[] = "\033[?25l\033[2J\033[12;30HPRESS anykey";
  (void)!write(fd, title, sizeof title - 1);
  pause();
}
C
cc -O2 -o "$work/minimal" "$work/minimal.c"
# The same two references with the C++ runtime linked in and nothing of it
# used: what any program written in C++ and linked as a distribution links
# it (libstdc++ shared) pays before its first line runs.
c++ -O2 -x c++ -o "$work/minimal_cxx" "$work/minimal.c" -Wl,--no-as-needed -lstdc++
echo 'int main() { return 0; }' > "$work/true.c"
c++ -O2 -x c++ -o "$work/true_cxx" "$work/true.c" -Wl,--no-as-needed -lstdc++

report() {  # what, reference, min/median/max of both
  set -- "$1" "$2" $3
  awk -v what="$1" -v ref="$2" -v a1="$3" -v a2="$4" -v a3="$5" -v b1="$6" -v b2="$7" -v b3="$8" 'BEGIN {
    printf "%-28s %5.2f / %5.2f / %5.2f ms   %-22s %5.2f / %5.2f / %5.2f ms   %.2f x\n", what, a1, a2, a3, ref, b1, b2, b3, a2 / b2 }'
}
export TERM=xterm-256color
report "to the painted title" "a minimal C program" "$("$work/timer" 101 "anykey" "$binary" -- "anykey" "$work/minimal")"
report "--version" "/bin/true" "$("$work/timer" 101 "" "$binary" --version -- "" /bin/true)"
report "--help" "/bin/true" "$("$work/timer" 101 "" "$binary" --help -- "" /bin/true)"
report "to the painted title" "the C one in C++" "$("$work/timer" 101 "anykey" "$binary" -- "anykey" "$work/minimal_cxx")"
report "--version" "an empty C++ main" "$("$work/timer" 101 "" "$binary" --version -- "" "$work/true_cxx")"
report "--help" "an empty C++ main" "$("$work/timer" 101 "" "$binary" --help -- "" "$work/true_cxx")"
report "the C one in C++" "the C one" "$("$work/timer" 101 "anykey" "$work/minimal_cxx" -- "anykey" "$work/minimal")"
report "an empty C++ main" "/bin/true" "$("$work/timer" 101 "" "$work/true_cxx" -- "" /bin/true)"
echo "shared libraries loaded at start: $(ldd "$binary" | grep -c '=>')"
