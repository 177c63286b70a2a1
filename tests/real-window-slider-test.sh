#!/usr/bin/env bash
# real-window-slider-test.sh <program-with-probe>: the slider of the real program in a real X11
# window under Xvfb. Dragging the thumb shows its position in a tip centred below it, which
# follows the thumb and goes on release; keys typed right behind Tab or Shift+Tab, which take
# the focus to the chart and back, all reach the slider. The probe linked into the program
# prints the thumb, the tip and the final position on standard output.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../scripts/x11-session.sh"
program=$(realpath "$1")

in_own_display "$0" "$@"

unset QT_QPA_PLATFORM  # the real X11 platform: real focus and activation
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

lines() { wc -l <"$work/out"; }
# The first line of the probe after line $1 that matches $2, waiting up to 5 s for it.
probe_line() {
  local line
  for _ in $(seq 100); do
    line=$(tail -n +"$(($1 + 1))" "$work/out" | grep -m 1 -E "$2" || true)
    [[ -n $line ]] && { echo "$line"; return 0; }
    sleep 0.05
  done
  return 1
}

"$program" >"$work/out" 2>"$work/stderr" &
pid=$!
window=$(main_window) || fail "no window Form1"
xdotool windowfocus --sync "$window"
read -r _ x y w h < <(probe_line 0 '^thumb ') || fail "no thumb reported"

# Press the thumb in its centre and drag it right in steps of 30 pixels.
grab_x=$((x + w / 2)) grab_y=$((y + h / 2))
xdotool mousemove "$grab_x" "$grab_y" mousedown 1
last=0
for step in 1 2 3 4; do
  seen=$(lines)
  xdotool mousemove "$((grab_x + 30 * step))" "$grab_y"
  line=$(probe_line "$seen" '^tip shown ') || fail "no position tip after move $step"
  read -r _ _ text tx ty tw th _ x y w h <<<"$line"
  (( text > last )) || fail "the tip shows $text after $last: it does not follow the thumb"
  last=$text
  (( ty >= y + h )) || fail "the tip (top $ty) is not below the thumb (bottom $((y + h)))"
  (( ty <= y + h + 8 )) || fail "the tip (top $ty) is far below the thumb (bottom $((y + h)))"
  centre_offset=$(( (2 * tx + tw) - (2 * x + w) ))
  (( centre_offset >= -2 && centre_offset <= 2 )) ||
    fail "the tip ($tx+$tw) is not centred under the thumb ($x+$w)"
done
echo "dragging: the tip follows the thumb, centred below it, showing $last at the end"
seen=$(lines)
xdotool mouseup 1
probe_line "$seen" '^tip hidden' >/dev/null || fail "the tip stays after the release"
echo "the tip goes on release"

# Keys queued right behind a focus change: from 1, 60 rounds of Tab Right, then 20 of
# Shift+Tab Left, each pair sent at once.
xdotool key Home
for _ in $(seq 60); do xdotool key --delay 0 Tab Right; done
for _ in $(seq 20); do xdotool key --delay 0 shift+Tab Left; done
request_close "$window"
expect_exit_0 "$pid" "closing by the window manager's request"
position=$(probe_line 0 '^position ') || fail "no final position"
[[ $position == "position 41" ]] || fail "after the Tab rounds the slider is at ${position#position }, expected 41"
echo "every key typed right behind Tab and Shift+Tab reached the slider: at 41"
echo "1 passed, 0 failed"
