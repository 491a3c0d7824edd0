# Sourced by the end-to-end scripts once $out (the output folder) is set: an X
# server of their own, the program on it, and what they check it with. Everything
# started here ends with the script.

# The program reads its settings from here, never from the user's own folder.
export XDG_CONFIG_HOME="$out/config"
mkdir -p "$XDG_CONFIG_HOME"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

xvfb_pid=""
program_pid=""
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# The server picks a free display number and writes it to fd 3.
start_x_server() {
  local display_file="$out/display"
  : >"$display_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$display_file" ]] && break
    sleep 0.1
  done
  [[ -s "$display_file" ]] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$display_file")"
  export QT_QPA_PLATFORM=xcb
}

# Waits up to 30 s for the program's visible main window; prints its id.
main_window() {
  local ids
  ids=$(timeout 30 xdotool search --sync --onlyvisible --pid "$program_pid" --name '^Zelmora Encryption$') ||
    fail "no window titled \"Zelmora Encryption\" appeared"
  [[ $(wc -l <<<"$ids") -eq 1 ]] || fail "more than one main window: $ids"
  echo "$ids"
}
