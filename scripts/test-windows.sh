#!/usr/bin/env bash
# The Windows builds, cross-compiled with MinGW-w64: the 32-bit program (preset win32), whose
# tests are compiled but cannot run on this machine and whose executable is inspected, and its
# 64-bit twin (preset win64), whose toolkit-free suites run under wine64. Installs nothing
# (`scripts/install-deps.sh test` does). Self-contained, so it can run beside the other stages:
# it uses only build/win32 and build/win64, its own wine prefix inside build/win64, and ends the
# wine server it starts and whatever that server left running.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
step() { printf '\n==== %s\n' "$*"; }

step "The 32-bit Windows program (MinGW-w64 i686): its build, its executable's resources, its packages"
cmake --preset win32
cmake --build --preset win32 -j "$jobs"
ctest --preset win32 --timeout 120

step "The 64-bit twin (MinGW-w64 x86_64): the toolkit-free suites under wine64"
cmake --preset win64
cmake --build --preset win64 -j "$jobs"

# The same settings as the win64 test preset's.
export WINEPREFIX="$PWD/build/win64/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d"
# Nothing here opens a window: keep wine off any display.
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# The processes that carry this prefix in their environment, but for this script.
prefix_processes() {
  local dir pid
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
    if grep -qzx "WINEPREFIX=$WINEPREFIX" "$dir/environ" 2>/dev/null; then echo "$pid"; fi
  done
}
# Ends this prefix's wine server, and then, by process id, whatever it left (its services, a
# dbus-launch); a wine process that outlives SIGTERM for five seconds gets SIGKILL.
end_wine() {
  "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  local pids tries
  mapfile -t pids < <(prefix_processes)
  ((${#pids[@]})) || return 0
  kill "${pids[@]}" 2>/dev/null || true
  for tries in {1..50}; do
    mapfile -t pids < <(prefix_processes)
    ((${#pids[@]})) || return 0
    sleep 0.1
  done
  kill -KILL "${pids[@]}" 2>/dev/null || true
}
trap end_wine EXIT

# A wine server that lives for the whole run and one warm-up start: a cold start costs seconds,
# a warm one a tenth of a second. Their descriptors go nowhere: the server and its services keep
# what they inherit open, and a CTest pipe held open hangs CTest.
# A server of this prefix still running (an interrupted run's, or prefix creation's, which
# lingers a few seconds) is ended or waited for first.
"$wineserver" -k </dev/null >/dev/null 2>&1 || true
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  "$wine" wineboot -i </dev/null >/dev/null 2>&1
fi
"$wineserver" -w </dev/null >/dev/null 2>&1
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" cmd /c exit </dev/null >/dev/null 2>&1
# Among them the Windows API backend's tests, which make their own X display and wine prefix
# (build/win64/wineprefix-x11) and run one at a time.
ctest --preset win64 -j "$jobs" --timeout 120
