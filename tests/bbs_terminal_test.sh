#!/usr/bin/env bash
# The form in a real BBS terminal: qodem's ANSI emulation, which shows each
# byte as its code page 437 glyph and sends typed keys as CP437 bytes, run in
# tmux. The program inside it (TERM=ansi, LANG=C as qodem sets them; with
# LANG=C.UTF-8; and with an LC_ALL=C.UTF-8 from outside, which passes
# through) must show the title and a form page cell for cell as it does in a
# plain UTF-8 pane, and an answer typed with an a-umlaut is kept as 0x84.
# qodem is built from its source beside the project, once, into the build
# tree.
#
#   tests/bbs_terminal_test.sh BINARY BUILD_DIR SOURCE_DIR     exit 77: no qodem source beside the project
set -euo pipefail
binary=$(realpath "$1")
build=$(realpath "$2")
source_dir=$(realpath "$3")
tarball=$source_dir/../shared/clients/qodem-1.0.1.tar.gz
[[ -f $tarball ]] || { echo "no $tarball beside the project: skipped"; exit 77; }
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

qodem=$build/qodem-1.0.1/qodem
if [[ ! -x $qodem ]]; then
  rm -rf "$build/qodem-1.0.1"
  tar -xzf "$tarball" -C "$build"
  # Its sound, mouse, modem and network parts are not needed here.
  if ! (cd "$build/qodem-1.0.1" && ./configure --disable-upnp --disable-sdl --disable-gpm --disable-serial &&
        make -j "$(nproc)") >"$build/qodem-build.log" 2>&1; then
    tail -n 20 "$build/qodem-build.log"
    echo "FAIL: qodem did not build (the whole log: $build/qodem-build.log)"
    exit 1
  fi
fi

work=$(mktemp -d)
socket=$work/tmux
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
t() { tmux -S "$socket" "$@"; }
printf 'utf8_lang = C.UTF-8\niso8859_lang = C\n' >"$work/qodemrc"

failures=0
fail() {
  failures=$((failures + 1))
  echo "FAIL ($case): $*"
}

# Waits until a pane shows a text, looking again every 50 ms, for at most 20 s.
wait_for() {  # pane text
  for _ in $(seq 1 400); do
    t capture-pane -p -t "$1" | grep -qF -- "$2" && return 0
    sleep 0.05
  done
  return 1
}
# The console's 25 rows as a pane shows them, the title's moving border left
# out (every $ blanked).
rows_of() { t capture-pane -p -t "$1" -S 0 -E 24 | tr '$' ' ' | sed 's/ *$//'; }

# The reference: the program in a plain UTF-8 pane.
mkdir -p "$work/plain"
t -f /dev/null new-session -d -s plain -x 80 -y 25 -c "$work/plain" \
  "env -i PATH=/usr/bin:/bin TERM=screen LANG=C.UTF-8 $binary"
wait_for plain "PRESS anykey" || { echo "FAIL: the title never showed in a plain pane"; exit 1; }
rows_of plain >"$work/plain-title"
t send-keys -t plain x
wait_for plain "Y/N" || { echo "FAIL: no question in a plain pane"; exit 1; }
t send-keys -t plain Y
wait_for plain "ALIAS" || { echo "FAIL: no first page in a plain pane"; exit 1; }
rows_of plain >"$work/plain-page"

# Each case: the environment qodem runs in, and the command it runs.
cases=(
  "as qodem sets it|LANG=C.UTF-8|$binary"
  "with LANG=C.UTF-8 inside|LANG=C.UTF-8|env LANG=C.UTF-8 $binary"
  "with LC_ALL=C.UTF-8 from outside|LANG=C.UTF-8 LC_ALL=C.UTF-8|$binary"
)
number=0
for entry in "${cases[@]}"; do
  IFS='|' read -r case environment command <<<"$entry"
  number=$((number + 1))
  pane=bbs$number
  mkdir -p "$work/$pane"
  # qodem's own status line takes the window's last row.
  t new-session -d -s "$pane" -x 80 -y 26 -c "$work/$pane" \
    "env -i PATH=/usr/bin:/bin HOME=$work TERM=screen $environment $qodem --config $work/qodemrc \
       --dotqodem-dir $work/dot$number -x --emulation ansi --codepage CP437 -- $command"
  if ! wait_for "$pane" "PRESS anykey"; then
    fail "the title never showed: $(t capture-pane -p -t "$pane")"
    continue
  fi
  rows_of "$pane" >"$work/$pane-title"
  diff -u "$work/plain-title" "$work/$pane-title" >"$work/diff" || fail "the title differs: $(cat "$work/diff")"
  t send-keys -t "$pane" x
  wait_for "$pane" "Y/N" || { fail "no question after a key"; continue; }
  t send-keys -t "$pane" Y
  wait_for "$pane" "ALIAS" || { fail "no first page after Y"; continue; }
  rows_of "$pane" >"$work/$pane-page"
  diff -u "$work/plain-page" "$work/$pane-page" >"$work/diff" || fail "the first page differs: $(cat "$work/diff")"
  t capture-pane -p -t "$pane" | grep -q 'Γ' && fail "UTF-8 shown as CP437 (Γ) on screen"
  # The alias with an a-umlaut, then the pages up to the last name, which
  # names the file.
  t send-keys -t "$pane" -l 'Nä Owl'
  t send-keys -t "$pane" Enter
  for answer in NEW 013 John Smith; do
    t send-keys -t "$pane" -l "$answer"
    t send-keys -t "$pane" Enter
  done
  for _ in $(seq 1 200); do grep -q "ALIAS" "$work/$pane/SMITH.APP" 2>/dev/null && break; sleep 0.05; done
  if ! grep -q "ALIAS" "$work/$pane/SMITH.APP" 2>/dev/null; then
    fail "no SMITH.APP with the alias: $(ls "$work/$pane"; t capture-pane -p -t "$pane")"
  elif ! LC_ALL=C grep -aq $'^SYSOP ALIAS:  N\x84 Owl\r$' "$work/$pane/SMITH.APP"; then
    fail "the alias is not kept as CP437: $(grep -a ALIAS "$work/$pane/SMITH.APP" | od -c | head -n 3)"
  fi
  t kill-session -t "$pane"
done
if [[ $failures -gt 0 ]]; then
  exit 1
fi
echo "the title and a page in qodem as in a plain pane; typed a-umlaut kept as 0x84 (${#cases[@]} environments)"
