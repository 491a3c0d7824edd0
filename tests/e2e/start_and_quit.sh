#!/usr/bin/env bash
# Starts the program on an X server of its own and checks, from outside, that it
# shows one main window of 800 x 600 under a menu bar (screenshots go to the output
# folder); then ends it through "&File" > "E&xit", starts it again and ends it
# through the window's close box. Both runs must exit with code 0.
#   start_and_quit.sh <program> <window tool> <output folder>
set -euo pipefail
program=$1
tool=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png

source "$(dirname "$0")/session.sh"
start_x_server

# Waits up to 30 s for the program to end and checks its exit code.
expect_exit_0() {
  local code=0
  for _ in $(seq 300); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after $1"
  wait "$program_pid" || code=$?
  program_pid=""
  [[ $code -eq 0 ]] || fail "exit code $code after $1"
  echo "ended with exit code 0 after $1"
}

"$program" &
program_pid=$!
window=$(main_window)
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "main window $window: ${WIDTH}x${HEIGHT}"
[[ $WIDTH -eq 800 ]] || fail "window width $WIDTH, expected 800"
[[ $HEIGHT -gt 600 ]] || fail "window height $HEIGHT leaves no room for a menu bar above 600"

"$tool" grab "$window" "$out/main-window.png" >/dev/null
"$tool" check-menu-bar "$out/main-window.png" 600 || fail "no menu bar on $out/main-window.png"

# Alt+F opens "&File"; its one item "E&xit" answers to x. A key that reaches the
# window before it has the focus is lost, so Alt+F is pressed again if need be.
menu_open() { [[ $(xdotool search --onlyvisible --pid "$program_pid" "" | wc -l) -gt 1 ]]; }
for _ in 1 2 3; do
  xdotool windowfocus --sync "$window"
  xdotool key --window "$window" alt+f
  for _ in $(seq 50); do
    menu_open && break
    sleep 0.1
  done
  menu_open && break
done
menu_open || fail "Alt+F opened no menu"
"$tool" grab-screen "$out/file-menu-open.png" >/dev/null
xdotool key x
expect_exit_0 "File > Exit"

"$program" &
program_pid=$!
window=$(main_window)
"$tool" close "$window"
expect_exit_0 "the close box"
