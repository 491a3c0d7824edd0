#!/usr/bin/env bash
# Starts the program where there is no display: with an emptied environment, and
# with the display variables set but empty. Each run must end at once with one line
# saying that a graphical session is needed and a non-zero exit code that is no
# signal (no abort, no core dump).
#   no_display.sh <program>
set -uo pipefail
program=$1
failed=0
for environment in "" "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM="; do
  # shellcheck disable=SC2086 # the variables are words of their own
  output=$(cd / && timeout 30 env -i $environment "$program" 2>&1)
  code=$?
  lines=$(printf '%s\n' "$output" | wc -l)
  echo "environment [$environment]: exit code $code, said: $output"
  if [[ $code -eq 0 || $code -ge 124 ]]; then
    echo "FAIL: exit code $code is no plain failure"
    failed=1
  fi
  if [[ $lines -ne 1 || $output != *"needs a graphical session"* ]]; then
    echo "FAIL: not one line that names the graphical session"
    failed=1
  fi
done
[[ $failed -eq 0 ]] && echo "the program refuses to start without a display"
exit $failed
