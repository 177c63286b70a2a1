#!/usr/bin/env bash
# The Windows builds, cross-compiled with MinGW-w64: the shipped 32-bit program (preset win32),
# whose tests run under wine's 32-bit loader, and its 64-bit twin (preset win64), whose tests
# run under wine64. Each runs its toolkit-free suites, the fuzzers' kept inputs, the Windows API
# backend in process, the built program in a real window, the executable's inspection and the
# chart's drawing record; the 32-bit build also makes its packages and takes its installer
# through its whole life. The two builds' drawing records must then be equal.
#
# On a kernel that cannot run 32-bit code one line says so: the 32-bit build is then built, its
# executable inspected and its packages checked, and everything of the 64-bit build runs.
#
# Installs nothing (`scripts/install-deps.sh test` does). Self-contained, so it can run beside
# the other stages: it uses only build/win32 and build/win64 with the wine prefixes inside
# them, and ends the wine servers it starts and whatever those servers left running.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
step() { printf '\n==== %s (%s)\n' "$*" "$(date -u +%H:%M:%S)"; }

wine32=/usr/lib/wine/wine
wine64=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
# The same settings as the test presets'.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d;winemenubuilder.exe=d"
# Only the tests that open a window use a display, one of their own: keep wine off any other.
unset DISPLAY WAYLAND_DISPLAY

# The processes that carry one of this tree's Windows prefixes in their environment, but for
# this script.
prefix_processes() {
  local dir pid
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
    if grep -qzF -e "WINEPREFIX=$PWD/build/win32/wineprefix" \
      -e "WINEPREFIX=$PWD/build/win64/wineprefix" "$dir/environ" 2>/dev/null; then
      echo "$pid"
    fi
  done
}
# Ends the wine server of each of this tree's Windows prefixes, and then, by process id,
# whatever they left (their services, a dbus-launch); a wine process that outlives SIGTERM for
# five seconds gets SIGKILL.
end_wine() {
  local prefix pids tries
  for prefix in build/win32/wineprefix* build/win64/wineprefix*; do
    if [[ -d $prefix ]]; then
      WINEPREFIX="$PWD/$prefix" "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    fi
  done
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

# run_under_wine PRESET LOADER: the build's tests under wine, in the prefix build/PRESET/wineprefix
# (the test preset's), with a wine server that lives for the whole run and one warm-up start: a
# cold start costs seconds, a warm one a tenth of a second. Their descriptors go nowhere: the
# server and its services keep what they inherit open, and a CTest pipe held open hangs CTest.
# A server of this prefix still running (an interrupted run's, or prefix creation's, which
# lingers a few seconds) is ended or waited for first.
run_under_wine() {
  local preset=$1 loader=$2
  export WINEPREFIX="$PWD/build/$preset/wineprefix"
  "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  # A prefix counts once it was made to the end: one an interrupted run left half made is made
  # again.
  if [[ ! -f "$WINEPREFIX/.loopchart-ready" ]]; then
    rm -rf "$WINEPREFIX"
    "$wine64" wineboot -i </dev/null >/dev/null 2>&1
    "$wineserver" -w </dev/null >/dev/null 2>&1
    touch "$WINEPREFIX/.loopchart-ready"
  fi
  "$wineserver" -w </dev/null >/dev/null 2>&1
  "$wineserver" -p </dev/null >/dev/null 2>&1
  "$loader" cmd /c exit </dev/null >/dev/null 2>&1
  # Among the tests the Windows API backend's and the installer's, which make their own X
  # display and wine prefix and run one at a time.
  rm -f "build/$preset/drawing-record.txt"
  ctest --preset "$preset" -j "$jobs" --timeout 120
  "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  unset WINEPREFIX
}

step "The 32-bit Windows program (MinGW-w64 i686): build, tests under wine32, packages, installer life"
[[ -e $wine32 && -e $wine64 ]] ||
  { echo "wine32 or wine64 is missing: run scripts/install-deps.sh test" >&2; exit 1; }
# A kernel without 32-bit support refuses wine's 32-bit loader outright: the shell reports
# "Exec format error" with exit code 126. Any other failure of the loader fails the stage.
loader_rc=0
loader_says=$("$wine32" --version 2>&1) || loader_rc=$?
if ((loader_rc == 0)); then
  i686_loader=$wine32
elif ((loader_rc == 126)) && [[ $loader_says == *"Exec format error"* ]]; then
  i686_loader=
  echo "NOT RUN: this kernel cannot run 32-bit code, so the i686 build's tests, its window, its" \
    "installer's life and the comparison of its drawing with the x86_64 build's are left out"
else
  echo "FAIL: wine's 32-bit loader does not start (exit code $loader_rc): $loader_says" >&2
  exit 1
fi

cmake --preset win32 -DLOOPCHART_WIN32_LOADER="$i686_loader"
cmake --build --preset win32 -j "$jobs"
if [[ -n $i686_loader ]]; then
  run_under_wine win32 "$i686_loader"
else
  ctest --preset win32 -j "$jobs" --timeout 120
fi

step "The 64-bit twin (MinGW-w64 x86_64): build, tests under wine64"
cmake --preset win64
cmake --build --preset win64 -j "$jobs"
run_under_wine win64 "$wine64"

if [[ -n $i686_loader ]]; then
  step "The same drawing from the i686 and the x86_64 builds"
  if ! cmp -s build/win32/drawing-record.txt build/win64/drawing-record.txt; then
    echo "FAIL: the i686 and the x86_64 builds draw differently (< i686, > x86_64):"
    diff build/win32/drawing-record.txt build/win64/drawing-record.txt | head -n 20 || true
    exit 1
  fi
  echo "$(wc -l <build/win64/drawing-record.txt) cases drawn alike to the bit by both builds"
fi
