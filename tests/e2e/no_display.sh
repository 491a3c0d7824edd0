#!/usr/bin/env bash
# Starts the program where there is no display: with an emptied environment, with
# the display variables set but empty, and with a display or a Wayland socket named
# that does not answer. Each run must end at once with one line saying that a
# graphical session is needed and exit code 1 (no abort, no core dump).
#   no_display.sh <program>
set -uo pipefail
program=$1
failed=0
# A display number that no X server here listens on.
free=90
while [[ -e /tmp/.X11-unix/X$free ]]; do free=$((free + 1)); done
for environment in "" "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM=" "DISPLAY=:$free" \
  "WAYLAND_DISPLAY=no-such-wayland-display"; do
  # shellcheck disable=SC2086 # the variables are words of their own
  output=$(cd / && timeout 30 env -i $environment "$program" 2>&1)
  code=$?
  lines=$(printf '%s\n' "$output" | wc -l)
  echo "environment [$environment]: exit code $code, said: $output"
  if [[ $code -ne 1 ]]; then
    echo "FAIL: exit code $code, not 1"
    failed=1
  fi
  if [[ $lines -ne 1 || $output != *"needs a graphical session"* ]]; then
    echo "FAIL: not one line that names the graphical session"
    failed=1
  fi
done
[[ $failed -eq 0 ]] && echo "the program refuses to start without a display"
exit $failed
