#!/usr/bin/env bash
# process-test.sh <program> <program-with-no-samples>: the program as a process under Xvfb.
# SIGINT and SIGTERM close it as the close button does (exit code 0); without any display it
# says so in one line; a handler failing on every tick shows one report at a time and the
# window still closes.
set -euo pipefail
# True while the process runs: an ended child that the shell has not reaped yet counts as ended.
running() { [[ -r /proc/$1/stat ]] && [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }
program=$(realpath "$1")
failing=$(realpath "$2")
scripts=$(realpath "$(dirname "$0")/../scripts")
fail() {
  echo "FAIL: $*"
  [[ -s $work/stderr ]] && sed 's/^/  program said: /' "$work/stderr"
  exit 1
}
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

  export LOOPCHART_IN_XVFB=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM

# Waits up to 2 s for the process to end; its exit code must be 0.
expect_exit_0() {
  local pid=$1 what=$2 rc=0
  for _ in $(seq 40); do running "$pid" || break; sleep 0.05; done
  running "$pid" && { kill -9 "$pid"; fail "$what: still running after 2 s"; }
  wait "$pid" || rc=$?
  [[ $rc -eq 0 ]] || fail "$what: exit code $rc"
  echo "$what: closed with exit code 0"
}

for signal in INT TERM; do
  "$program" 2>"$work/stderr" &
  pid=$!
  timeout 20 xdotool search --sync --name '^Form1$' >/dev/null || fail "no window"
  sleep 0.5
  kill -s "$signal" "$pid"
  expect_exit_0 "$pid" "SIG$signal"
done

"$failing" 2>"$work/stderr" &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^Form1$' | head -n 1) || fail "no window"
timeout 10 xdotool search --sync --onlyvisible --name '^loopchart$' >/dev/null ||
  fail "no report of the failing tick"
sleep 2  # four more failing ticks
reports=$(xdotool search --onlyvisible --name '^loopchart$' | wc -l)
[[ $reports -eq 1 ]] || fail "$reports reports open at once"
echo "a tick failing every time: one report open at a time"
/usr/bin/python3 "$scripts/close-window.py" "$window"
expect_exit_0 "$pid" "closing the window while the report is open"
echo "1 passed, 0 failed"
