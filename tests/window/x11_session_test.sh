#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a real X server, driven through xdotool as a person would drive it:
# keys and clicks go to whatever window and widget the server and Qt hand them to.
#   x11_session_test.sh TRIMAGOR [bare|openbox]...
# bare: no window manager (kiosks, remote sessions): the window must take the keyboard
# by itself, so that Enter at once starts a run with "Traiter".
# openbox: the outer frame is 1305 x 675.
# In both, the filter field refuses "*.:;\" typed for real, and the settings are saved.
set -euo pipefail

program=$1
shift
sessions=("$@")
[ ${#sessions[@]} -gt 0 ] || sessions=(bare openbox)
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# The tests around this one run on Qt's offscreen platform; this one wants the server.
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($session): $*" >&2
  exit 1
}

# Waits up to 10 s for the command to succeed.
eventually() { eventually_for 10 "$@"; }
# eventually_for SECONDS COMMAND...
eventually_for() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

start_server() {
  local number="$work/$session.display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$number" 2>/dev/null &
  pids+=($!)
  eventually test -s "$number" || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$number")"
}

focused_on() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
window_named() { xdotool search --onlyvisible --name "$1" | head -n 1 | grep .; }
# The frame's size: the client's and the frame extents that openbox publishes.
outer_size() {
  local WIDTH HEIGHT left right top bottom
  eval "$(xdotool getwindowgeometry --shell "$1")"
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | grep = | sed 's/.*= //; s/,//g')
  echo "$((WIDTH + left + right))x$((HEIGHT + top + bottom))"
}
outer_size_is() { [ "$(outer_size "$2")" = "$1" ]; }
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

run_session() {
  session=$1
  local dir="$work/$session"
  mkdir -p "$dir/src" "$dir/dst"
  printf 'x' >"$dir/src/2026-03-15 a.jpg"
  # The program keeps its settings next to itself: run a copy in the scratch folder.
  cp "$program" "$dir/Trimagor"
  printf '[GENERAL]\r\nEdit1.text=%s\r\nEdit2.text=%s\r\nComboBox1.text=jpg\r\n' \
    "$dir/src" "$dir/dst" >"$dir/Trimagor.ini"

  start_server
  if [ "$session" = openbox ]; then
    command -v openbox >/dev/null || { echo "SKIP: openbox is not installed"; exit 77; }
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    # Its first start reads its theme and fonts, slow while other tests load the machine.
    eventually_for 40 wm_running || fail "openbox did not start: $(tail -n 5 "$work/openbox.log")"
  fi

  "$dir/Trimagor" >"$dir/out.txt" 2>&1 &
  local pid=$!
  pids+=($pid)
  local window
  eventually window_named '^Trimagor v1\.3$' || fail "no window: $(cat "$dir/out.txt")"
  window=$(window_named '^Trimagor v1\.3$')

  eventually focused_on "$window" || fail "the window never got the keyboard"
  if [ "$session" = openbox ]; then
    # The program fits itself to the frame once the window manager has made one.
    eventually outer_size_is 1305x675 "$window" || fail "outer size $(outer_size "$window")"
  fi

  # "Traiter" has the focus: Enter starts a run, Enter again answers the confirmation.
  xdotool key Return
  eventually window_named '^Confirmation$' || fail "Enter did not reach \"Traiter\""
  xdotool key Return
  eventually test -f "$dir/dst/2026-03-01 tel= oppo/2026-03-15 a.jpg" || fail "Enter did not start a run"

  # Into the filter field, as a person would: click, select all, type.
  eventually focused_on "$window" || fail "the window lost the keyboard after the run"
  xdotool mousemove --window "$window" 900 29 click 1
  xdotool key ctrl+a
  xdotool type --delay 20 'a*b.c:d;e\f'
  xdotool mousemove --window "$window" 101 596 click 1  # EXIT
  eventually bash -c "! kill -0 $pid" || fail "EXIT did not close the window"
  grep -q $'^ComboBox1.text=abcdef\r$' "$dir/Trimagor.ini" ||
    fail "filter saved as $(grep ComboBox1 "$dir/Trimagor.ini")"

  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
  echo "PASS ($session)"
}

for s in "${sessions[@]}"; do run_session "$s"; done
