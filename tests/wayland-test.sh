#!/usr/bin/env bash
# wayland-test.sh <program-with-probe>: the program on Wayland, in a headless weston of its
# own (pixman renderer, --debug for its screenshooter): it shows its window, draws the series
# and scrolls (two screenshots a second apart differ), and SIGTERM and SIGINT each end it with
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
for _ in $(seq 200); do [[ -S $XDG_RUNTIME_DIR/$socket ]] && break; sleep 0.05; done
[[ -S $XDG_RUNTIME_DIR/$socket ]] || { cat "$work/weston.log"; fail "weston did not start"; }
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY

# Starts the program and waits up to 20 s for its window.
start() {
  : >"$work/out"
  "$program" >"$work/out" 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 400); do grep -q '^thumb ' "$work/out" && return 0; sleep 0.05; done
  fail "no window on Wayland"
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
# The compositor fades its output in: wait up to 10 s until the series shows in its colour.
for _ in $(seq 50); do
  shot start
  (( $(series_pixels start) > 500 )) && break
  sleep 0.2
done
(( $(series_pixels start) > 500 )) || fail "the series colour is not on the screen"
sleep 1.1
shot later
differing=$(differing_pixels start later)
(( differing > 100 )) || fail "the plot did not change in a second: no scrolling"
echo "on Wayland the window shows the series and scrolls ($differing pixels changed in a second)"
kill -s TERM "$pid"
expect_exit_0 "$pid" "SIGTERM on Wayland"

start
kill -s INT "$pid"
expect_exit_0 "$pid" "SIGINT on Wayland"
echo "1 passed, 0 failed"
