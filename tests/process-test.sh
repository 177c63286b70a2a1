#!/usr/bin/env bash
# process-test.sh <program> <program-with-no-samples>: the program as a process under Xvfb.
# SIGINT and SIGTERM close it as the close button does (exit code 0); without any display it
# says so in one line; when its X server goes away under it, it ends with exit code 0; a
# handler failing on every tick shows one report at a time and the window still closes.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../scripts/x11-session.sh"
program=$(realpath "$1")
failing=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ -z ${LOOPCHART_IN_XVFB:-} ]]; then
  # No display at all: one line on standard error, no abort, exit code 0.
  rc=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >"$work/out" 2>"$work/err" || rc=$?
  [[ $rc -eq 0 ]] || fail "without a display the exit code is $rc"
  [[ $(wc -l <"$work/err") -eq 1 ]] || fail "without a display it says: $(cat "$work/err")"
  grep -q "no display" "$work/err" || fail "without a display it says: $(cat "$work/err")"
  echo "without a display: $(cat "$work/err")"
fi
in_own_display "$0" "$@"
unset QT_QPA_PLATFORM

# An X server of its own, killed under the running program: exit code 0, not a crash.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -nolisten tcp -screen 0 1024x768x24 2>"$work/xvfb-stderr" &
xvfb=$!
read -r -t 20 -u "$display_fd" own_display || fail "the own X server did not start"
exec {display_fd}<&-
DISPLAY=":$own_display" "$program" 2>"$work/stderr" &
pid=$!
DISPLAY=":$own_display" main_window >/dev/null || fail "no window on the own X server"
kill -s KILL "$xvfb"
{ wait "$xvfb"; } 2>/dev/null || true
expect_exit_0 "$pid" "the X server gone under the program"
grep -q "connection broke" "$work/stderr" || fail "no word of the lost display"

for signal in INT TERM; do
  "$program" 2>"$work/stderr" &
  pid=$!
  main_window >/dev/null || fail "no window"
  kill -s "$signal" "$pid"
  expect_exit_0 "$pid" "SIG$signal"
done

"$failing" 2>"$work/stderr" &
pid=$!
window=$(main_window) || fail "no window"
timeout 10 xdotool search --sync --onlyvisible --name '^loopchart$' >/dev/null ||
  fail "no report of the failing tick"
# The clock goes on failing behind the open report: over the next four ticks, looked at ten
# times, a second report never opens.
for _ in $(seq 10); do
  reports=$(xdotool search --onlyvisible --name '^loopchart$' | wc -l)
  [[ $reports -eq 1 ]] || fail "$reports reports open at once"
  sleep 0.2
done
echo "a tick failing every time: one report open at a time"
request_close "$window"
expect_exit_0 "$pid" "closing the window while the report is open"
echo "1 passed, 0 failed"
