#!/usr/bin/env bash
# What a user sees of the cursors in real terminal emulators with their own
# default colours and cursor (xterm, urxvt), on a virtual X display: the
# console's cursor at an entry, and the shell's cursor after the end. A cell's
# pixels are compared with those of a blank cell beside it in the same
# colours; keys are typed as the X server's own input (XTEST).
#
#   tests/emulators_test.sh BINARY [EMULATOR...]     exit 77: no X display server here
set -euo pipefail
binary=$(realpath "$1")
shift
emulators=("$@")
[[ ${#emulators[@]} -gt 0 ]] || emulators=(xterm urxvt)
for tool in Xvfb xdotool import convert "${emulators[@]}"; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n ${emulator_pid:-} ]] && kill "$emulator_pid" 2>/dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# The server picks a free display and says which.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 -u "$display_fd" number || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$number

failures=0
# A failure keeps the last picture taken, for a look.
fail() {
  failures=$((failures + 1))
  local kept="${TMPDIR:-/tmp}/dodoveze-seen-$emulator-$failures.png"
  cp "$work/shot.png" "$kept" 2>/dev/null || kept="no picture"
  echo "FAIL ($emulator): $* ($kept)"
}

# Waits until a command succeeds, looking again every 50 ms, for at most 20 s.
wait_until() {
  for _ in $(seq 1 400); do "$@" && return 0; sleep 0.05; done
  return 1
}

# An emulator that cannot open the display ends at once: the display is
# asked first whether it takes clients.
wait_until xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "the X display never took a client"; exit 1; }

window_id() { xdotool search --name "^dodoveze-seen$" 2>/dev/null | head -n 1; }
shoot() { import -window "$window" "$work/shot.png" 2>/dev/null; }
# The colours of a cell's pixels (row and column from 1), or of its lower
# or upper half, as a histogram.
cell_colours() {  # row column [whole|top]
  local height=$cell_height y=$(( ($1 - 1) * cell_height ))
  [[ ${3:-whole} == top ]] && height=$(( cell_height / 2 ))
  convert "$work/shot.png" -crop "${cell_width}x${height}+$(( ($2 - 1) * cell_width ))+$y" +repage \
    -format %c histogram:info:- | sed 's/^ *[0-9]*://' | sort
}
differs_from() { [[ $(cell_colours "$1" "$2" "${5:-whole}") != $(cell_colours "$3" "$4" "${5:-whole}") ]]; }
# The cell is looked at again until it shows the difference (the emulator
# may not have drawn it yet).
shows_at_some_moment() {  # row column beside_row beside_column
  for _ in $(seq 1 60); do
    seen differs_from "$@" && return 0
    sleep 0.05
  done
  return 1
}
# Takes a new picture, then tests it.
seen() { shoot && "$@"; }
black() { [[ $(cell_colours "$1" "$2") == *"#000000 black" ]] && [[ $(cell_colours "$1" "$2" | wc -l) -eq 1 ]]; }

for emulator in "${emulators[@]}"; do
  rm -f "$work"/*.APP
  # Each with its own default colours and cursor; only the window's frame
  # (border, scroll bar) is left out, so that cells sit on a known grid.
  case $emulator in
    xterm) frame=(-b 0) ;;
    # urxvt's own cursor is drawn in the text colour, black by default, which
    # cannot be seen on the black the form leaves: coloured as the README
    # advises.
    urxvt) frame=(-b 0 +sb -cr white) ;;
  esac
  LANG=C.UTF-8 "$emulator" "${frame[@]}" -geometry 80x25+0+0 -title dodoveze-seen \
    -e env PS1='$ ' sh -c "cd '$work' && '$binary'; exec sh" &
  emulator_pid=$!
  wait_until window_id >/dev/null || { fail "no window"; cat "$work/xvfb.log"; continue; }
  window=$(window_id)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  cell_width=$(( WIDTH / 80 ))
  cell_height=$(( HEIGHT / 25 ))
  # The pointer in the window gives it the keyboard (no window manager here).
  xdotool mousemove $(( WIDTH / 2 )) $(( HEIGHT / 2 ))
  # The title: the emulator's own background (white, for both) gone from
  # the last cell, a row of white on cyan from column 2 on row 16.
  wait_until seen black 25 80 && wait_until seen differs_from 16 5 25 80 || fail "no title"
  xdotool type ' '
  sleep 0.3
  xdotool type y
  # The alias is asked on row 12, its entry at column 33, beside blanks in
  # the same colours.
  wait_until seen differs_from 12 14 12 70 || fail "no alias question"
  shows_at_some_moment 12 33 12 40 || fail "no cursor seen at the alias entry"
  differs_from 12 33 12 40 top && fail "the cursor at the entry covers more than the cell's lower part"
  xdotool type Owl
  shows_at_some_moment 12 36 12 40 || fail "no cursor seen after typing"
  xdotool key ctrl+c
  # The shell's prompt ($ ) on the row after the entry, its cursor after it.
  wait_until seen differs_from 13 1 13 20 || fail "no shell prompt"
  shows_at_some_moment 13 3 13 20 || fail "no cursor seen at the shell's prompt"
  kill "$emulator_pid" 2>/dev/null || true
  wait "$emulator_pid" 2>/dev/null || true
  emulator_pid=
  [[ $failures -eq 0 ]] && echo "ok ($emulator)"
done
exit $(( failures > 0 ))
