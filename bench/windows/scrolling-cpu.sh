#!/usr/bin/env bash
# scrolling-cpu.sh <wine prefix> <program.exe> <window title> <seconds>: runs a Windows program
# under wine (LOOPCHART_WINE: wine64, or wine's 32-bit loader for an i686 build) alone in an X
# display and a wine prefix of its own, at 96 dpi, and measures it from outside while it runs:
# once its window titled <window title> is mapped and two seconds have passed for its start to
# settle, the CPU time over the next <seconds> seconds (user and system, from /proc/<pid>/stat)
# of its process and of the prefix's wine server, which serves that process alone but for wine's
# own services; then its peak resident memory (VmHWM). Prints one line:
#   cpu_s=<process> server_s=<wine server> peak_kib=<VmHWM>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/x11-session.sh"
source "$here/../../components/win32/tests/wine-session.sh"
export WINEPREFIX=$(realpath -m "$1")
program=$(realpath "$2")
title=$3
seconds=$4

in_own_display "$0" "$WINEPREFIX" "$program" "$title" "$seconds"

start_wine
ticks_per_second=$(getconf CLK_TCK)
# User and system time of a process so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The wine server this prefix's programs talk to: the one whose environment names the prefix.
server_pid() {
  local dir
  for dir in /proc/[0-9]*; do
    [[ $(cat "$dir/comm" 2>/dev/null) == wineserver* ]] || continue
    if grep -qzx -e "WINEPREFIX=$WINEPREFIX" "$dir/environ" 2>/dev/null; then
      echo "${dir#/proc/}"
      return 0
    fi
  done
  return 1
}
server=$(server_pid) || { echo "no wine server for $WINEPREFIX" >&2; exit 1; }

"$wine" "$program" </dev/null >/dev/null 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --name "^${title//+/\\+}\$" | head -n 1) ||
  { echo "no window \"$title\"" >&2; exit 1; }
sleep 2
program_start=$(cpu_ticks "$pid") server_start=$(cpu_ticks "$server")
sleep "$seconds"
program_end=$(cpu_ticks "$pid") server_end=$(cpu_ticks "$server")
peak_kib=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
request_close "$window"
within 20 not_running "$pid" || kill "$pid"
wait "$pid" 2>/dev/null || true
awk -v p=$((program_end - program_start)) -v s=$((server_end - server_start)) \
  -v hz="$ticks_per_second" -v kib="$peak_kib" \
  'BEGIN { printf "cpu_s=%.2f server_s=%.2f peak_kib=%d\n", p / hz, s / hz, kib }'
