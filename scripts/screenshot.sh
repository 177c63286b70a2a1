#!/usr/bin/env bash
# screenshot.sh <program> <png>: runs the program in its own Xvfb display, saves a screenshot of
# its window after a few ticks, then closes it as a window manager would.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/x11-session.sh"
program=$(realpath "$1")
out=$(realpath -m "$2")

in_own_display "$0" "$@"

"$program" &
pid=$!
window=$(main_window)
sleep 1.5  # a few ticks of the scrolling
import -window "$window" "$out"
# Ask the way a window manager does (Debian's python has python3-xlib); ask again while it runs.
for _ in $(seq 10); do
  request_close "$window" 2>/dev/null || true
  for _ in $(seq 20); do running "$pid" || break 2; sleep 0.05; done
done
running "$pid" && kill "$pid"
rc=0
wait "$pid" || rc=$?
echo "screenshot of the window saved to $out; the program ended with exit code $rc"
