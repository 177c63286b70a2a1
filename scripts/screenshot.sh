#!/usr/bin/env bash
# screenshot.sh <program> <png>: runs the program in its own Xvfb display, saves a screenshot of
# its window after a few ticks, then closes it as a window manager would.
set -euo pipefail
# True while the process runs: an ended child that the shell has not reaped yet counts as ended.
running() { [[ -r /proc/$1/stat ]] && [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }
program=$(realpath "$1")
out=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")

if [[ -z ${LOOPCHART_IN_XVFB:-} ]]; then
  export LOOPCHART_IN_XVFB=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

"$program" &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^Form1$' | head -n 1)
sleep 1.5  # a few ticks of the scrolling
import -window "$window" "$out"
# Ask the way a window manager does (Debian's python has python3-xlib); ask again while it runs.
for _ in $(seq 10); do
  /usr/bin/python3 "$here/close-window.py" "$window" 2>/dev/null || true
  for _ in $(seq 20); do running "$pid" || break 2; sleep 0.05; done
done
running "$pid" && kill "$pid"
rc=0
wait "$pid" || rc=$?
echo "screenshot of the window saved to $out; the program ended with exit code $rc"
