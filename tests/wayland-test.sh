#!/usr/bin/env bash
# wayland-test.sh <program-with-probe>: the program on Wayland, in a headless weston of its
# own (pixman renderer, --debug for its screenshooter): it shows its window, draws the series
# and scrolls (a later screenshot differs from the first), and SIGTERM and SIGINT each end it with
# exit code 0. The probe linked into the program says when the window is shown.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../scripts/x11-session.sh"
program=$(realpath "$1")
work=$(mktemp -d)
weston_pid=
pid=
cleanup() {
  [[ -n $pid ]] && running "$pid" && kill -9 "$pid"
  [[ -n $weston_pid ]] && { kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=loopchart-test-$$
weston --backend=headless-backend.so --use-pixman --socket="$socket" --width=1024 --height=768 \
  --idle-time=0 --debug >"$work/weston.log" 2>&1 &
weston_pid=$!
weston_listens() { [[ -S $XDG_RUNTIME_DIR/$socket ]]; }
within 20 weston_listens || { cat "$work/weston.log"; fail "weston did not start"; }
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY

# Starts the program and waits up to 60 s for its window (a loaded machine starting it under the
# sanitizers).
start() {
  : >"$work/out"
  "$program" >"$work/out" 2>"$work/stderr" &
  pid=$!
  window_shown() { grep -q '^thumb ' "$work/out"; }
  within 60 window_shown || fail "no window on Wayland"
}

# A screenshot of the whole output through weston's screenshooter.
shot() {
  mkdir -p "$work/shots" && rm -f "$work/shots"/*
  (cd "$work/shots" && weston-screenshooter) || fail "weston-screenshooter failed"
  cp "$work"/shots/*.png "$work/$1.png"
}
# The pixels of the series colour (red 68, green 102, blue 163) in a screenshot.
series_pixels() {
  convert "$work/$1.png" -fuzz 12% -fill red -opaque '#4466A3' -fill black +opaque red \
    -fill white -opaque red -format '%[fx:round(mean*w*h)]' info:
}
# The screenshots $1 and $2 compared inside the series' bounding box in $2: differing pixels.
differing_pixels() {
  local box
  box=$(convert "$work/$2.png" -fuzz 12% -fill red -opaque '#4466A3' -fill black +opaque red \
    -trim -format '%wx%h+%X+%Y' info:)
  convert "$work/$1.png" -crop "$box" +repage "$work/$1-box.png"
  convert "$work/$2.png" -crop "$box" +repage "$work/$2-box.png"
  compare -metric AE "$work/$1-box.png" "$work/$2-box.png" null: 2>&1 | cut -d' ' -f1 || true
}

start
# The compositor fades its output in, and a busy machine draws late: each check polls the
# screen for up to 20 s.
series_shown() { shot start && (( $(series_pixels start) > 500 )); }
within 20 series_shown || fail "the series colour is not on the screen"
plot_changed() { shot later && differing=$(differing_pixels start later) && (( differing > 100 )); }
within 20 plot_changed || fail "the plot did not change: no scrolling"
echo "on Wayland the window shows the series and scrolls ($differing pixels changed)"
kill -s TERM "$pid"
expect_exit_0 "$pid" "SIGTERM on Wayland"

start
kill -s INT "$pid"
expect_exit_0 "$pid" "SIGINT on Wayland"
echo "1 passed, 0 failed"
