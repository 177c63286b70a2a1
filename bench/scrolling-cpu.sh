#!/usr/bin/env bash
# scrolling-cpu.sh [build dir]: the CPU time the program and its Qt Charts peer
# (scrolling_qtcharts) take over 20 s of scrolling (a tick every 500 ms), each in a real X11 window
# under an Xvfb server of its own, at scale 1 and 2 (QT_SCALE_FACTOR), the process alone and with
# the X server's share (the server's CPU time over the same 20 s, which draws what the process
# sends it). Target: the program at most 0.5 times the peer's, at each scale. The build dir is
# build/release when none is given (`bash scripts/bench.sh` builds it).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../scripts/x11-session.sh"
build=$(realpath "${1:-$here/../build/release}")
in_own_display "$0" "$@"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR

seconds=20
# The CPU time a process has had so far, in nanoseconds (the scheduler's count: finer than the
# clock ticks of /proc/PID/stat).
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
xvfb=$(pgrep -P "$PPID" -x Xvfb | head -n 1)

# measure COMMAND...: starts the command, waits for its window and one second more (its start-up
# is not part of the figure), takes the CPU time of it and of the X server over $seconds
# seconds, ends it; prints "process_s with_server_s".
measure() {
  "$@" >/dev/null 2>&1 &
  local pid=$! window
  window=$(main_window) || { kill "$pid"; echo "no window" >&2; return 1; }
  [[ -n $window ]] || { kill "$pid"; echo "no window" >&2; return 1; }
  sleep 1
  local process_start server_start process_end server_end
  process_start=$(cpu_ns "$pid")
  server_start=$(cpu_ns "$xvfb")
  sleep "$seconds"
  process_end=$(cpu_ns "$pid")
  server_end=$(cpu_ns "$xvfb")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v p=$((process_end - process_start)) -v s=$((server_end - server_start)) \
    'BEGIN { printf "%.3f %.3f\n", p / 1e9, (p + s) / 1e9 }'
}

printf 'CPU over %d s of scrolling (s; with the X server'"'"'s share in brackets):\n' "$seconds"
for scale in 1 2; do
  read -r program program_all < <(QT_SCALE_FACTOR=$scale measure "$build/app/loopchart")
  read -r peer peer_all < <(QT_SCALE_FACTOR=$scale measure "$build/bench/scrolling_qtcharts" scroll)
  awk -v s="$scale" -v a="$program" -v b="$program_all" -v c="$peer" -v d="$peer_all" 'BEGIN {
    r = c > 0 ? a / c : 0; rs = d > 0 ? b / d : 0
    printf "  scale %s: loopchart %.3f (%.3f), Qt Charts peer %.3f (%.3f): x%.2f (x%.2f), target <= 0.5: %s\n",
      s, a, b, c, d, r, rs, (r <= 0.5 && rs <= 0.5) ? "ok" : "MISS" }'
done
