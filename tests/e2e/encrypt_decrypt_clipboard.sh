#!/usr/bin/env bash
# Carries a text through the real clipboard into the program and back: pastes it
# into the left area with Ctrl+V, encrypts it with "AES-256" under a key set in
# the settings file, checks the right area with the openssl command line, decrypts
# it over other text, copies the left area with Ctrl+C and compares it byte for byte.
#   encrypt_decrypt_clipboard.sh <program> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -rf "$out/config" "$out"/*.txt

source "$(dirname "$0")/session.sh"
start_x_server

key="e2e-key-0123456789abcdef-ABCDEF!"  # 32 characters
mkdir -p "$XDG_CONFIG_HOME/Zelmora Software"
printf '[Keys]\nSymmetricKey32=%s\n' "$key" >"$XDG_CONFIG_HOME/Zelmora Software/Zelmora Encryption.ini"
printf 'Gr\xc3\xbc\xc3\x9fe, \xe4\xb8\x96\xe7\x95\x8c\nsecond line\xc2\xa0\xe2\x80\x94 end' >"$out/clear.txt"
printf 'placeholder' >"$out/placeholder.txt"

# Owns the clipboard with the file's text until the program takes it over; the
# background copy of xclip must not hold the test's output open.
offer() {
  xclip -selection clipboard -i "$1" >/dev/null 2>&1
  for _ in $(seq 100); do
    cmp -s <(xclip -selection clipboard -o 2>/dev/null) "$1" && return 0
    sleep 0.1
  done
  fail "the clipboard did not take $1"
}

click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

# Clicks into the area at x y, selects all of it and runs the keys.
in_area() {
  local x=$1 y=$2
  shift 2
  xdotool windowfocus --sync "$window"
  click "$x" "$y"
  xdotool key --clearmodifiers ctrl+a "$@"
}

# Copies the area at x y to the file once it holds what the check accepts, trying
# for up to 20 s, since key presses and results may take a moment.
copy_area_until() {
  local x=$1 y=$2 file=$3 check=$4
  for _ in $(seq 40); do
    offer "$out/placeholder.txt"
    in_area "$x" "$y" ctrl+c
    for _ in $(seq 5); do
      xclip -selection clipboard -o >"$file" 2>/dev/null || true
      if ! cmp -s "$file" "$out/placeholder.txt" && "$check" "$file"; then return 0; fi
      sleep 0.1
    done
  done
  return 1
}

is_clear_text() { cmp -s "$1" "$out/clear.txt"; }
is_aes_envelope() {
  local decoded="$out/envelope.bin" iv
  tr -d '\r\n' <"$1" | base64 -d >"$decoded" 2>/dev/null || return 1
  [[ $(stat -c %s "$decoded") -ge 32 ]] || return 1
  iv=$(head -c 16 "$decoded" | od -An -tx1 | tr -d ' \n')
  tail -c +17 "$decoded" |
    openssl enc -d -aes-256-cbc -K "$(printf '%s' "$key" | od -An -tx1 | tr -d ' \n')" -iv "$iv" \
      >"$out/openssl.txt" 2>/dev/null || return 1
  cmp -s "$out/openssl.txt" "$out/clear.txt"
}

"$program" &
program_pid=$!
window=$(main_window)
eval "$(xdotool getwindowgeometry --shell "$window")"
top=$((HEIGHT - 600))  # the content area starts below the menu bar
left_area=(200 $((top + 300)))
right_area=(600 $((top + 300)))

offer "$out/clear.txt"
for _ in 1 2 3; do
  in_area "${left_area[@]}" ctrl+v
  copy_area_until "${left_area[@]}" "$out/left.txt" is_clear_text && break
  offer "$out/clear.txt"
done
is_clear_text "$out/left.txt" || fail "the pasted text did not arrive in the left area"
echo "pasted into the left area"

# The popup starts at "Base64"; one turn of the wheel over it selects "AES-256".
xdotool mousemove --window "$window" 401 $((top + 18)) click 5
click 195 $((top + 18))  # "Encrypt"
copy_area_until "${right_area[@]}" "$out/right.txt" is_aes_envelope ||
  fail "the right area holds no AES-256 envelope of the text under the configured key"
echo "encrypted with AES-256 under the configured key"

offer "$out/placeholder.txt"
in_area "${left_area[@]}" ctrl+v
click 595 $((top + 18))  # "Decrypt"
copy_area_until "${left_area[@]}" "$out/decrypted.txt" is_clear_text ||
  fail "the left area does not hold the text after Decrypt: $(od -c "$out/decrypted.txt" | head)"
echo "decrypted back to the same bytes"
