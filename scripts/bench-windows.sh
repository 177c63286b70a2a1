#!/usr/bin/env bash
# The Windows benchmarks under wine, for the 64-bit twin (preset win64, under wine64) and the
# shipped 32-bit program (preset win32, under wine's 32-bit loader, where the kernel runs 32-bit
# code), each built as the presets build them (optimised):
#   loopchart_gdiplus_frame_bench  one tick's repaint of the program's window (the paint handler
#                                  drawing the chart through GdiPlusCanvas into its kept buffer)
#                                  against its floor, GDI+ drawing the same points as an
#                                  antialiased line with dots into a kept buffer, at 96, 144 and
#                                  192 dpi, timed in turns in blocks of the thread's CPU time
#                                  (target <= 1.5)
#   scrolling CPU                  the program and the bare GDI+ window (bare_gdiplus_window: a
#                                  trackbar and a child that redraws the same line and dots every
#                                  500 ms), each alone in a wine prefix and an X display of its
#                                  own, run side by side: CPU over 20 s of scrolling, the process
#                                  and its prefix's wine server (target <= 1.3 x the bare
#                                  window's), and peak working set (VmHWM, target <= bare + 2 MiB)
# Called by scripts/bench.sh; installs nothing (`scripts/install-deps.sh test` does). Uses only
# build/win32 and build/win64, and the benchmarks' own wine prefixes, which both builds share (a
# prefix takes more than a gigabyte): build/bench-wine/dpi96, dpi144 and dpi192, where the frames
# and the program run, and build/bench-wine/bare for the bare window.
#   LOOPCHART_SCROLL_ROUNDS   rounds of the scrolling figure (3)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
rounds=${LOOPCHART_SCROLL_ROUNDS:-3}
unset DISPLAY WAYLAND_DISPLAY

# Each build is configured first: its configure step tells whether its loader runs here.
builds=()
for preset in win64 win32; do
  cmake --preset "$preset" >/dev/null
  reason=$(sed -n 's/^LOOPCHART_WINE_CANNOT_RUN:INTERNAL=//p' "build/$preset/CMakeCache.txt")
  if [[ -n $reason ]]; then
    echo "NOT RUN: the $preset build's benchmarks: $reason"
    continue
  fi
  loader=/usr/lib/wine/wine64
  if [[ $preset == win32 ]]; then
    loader=$(sed -n 's/^LOOPCHART_WIN32_LOADER:[A-Z]*=//p' "build/$preset/CMakeCache.txt")
  fi
  builds+=("$preset $loader")
  cmake --build --preset "$preset" -j "$jobs" \
    --target loopchart loopchart_gdiplus_frame_bench bare_gdiplus_window
done
((${#builds[@]})) || { echo "FAIL: no Windows build's benchmarks can run here" >&2; exit 1; }
# The wine settings the tests use, from the build (written once, in cmake/WineTests.cmake).
source build/win64/wine-settings.sh

# The benchmarks' prefixes, made as the window tests' are.
for prefix in dpi96:96 dpi144:144 dpi192:192 bare:96; do
  LOOPCHART_DPI=${prefix#*:} components/win32/tests/wine-prefix.sh make "build/bench-wine/${prefix%%:*}"
done
end_prefixes() {
  local prefix
  for prefix in dpi96 dpi144 dpi192 bare; do
    components/win32/tests/wine-prefix.sh end "build/bench-wine/$prefix" || true
  done
}
trap end_prefixes EXIT

for build in "${builds[@]}"; do
  read -r preset loader <<<"$build"
  for dpi in 96 144 192; do
    echo
    echo "== frame ($preset under $(basename "$loader")): a tick's repaint, against GDI+'s floor"
    LOOPCHART_WINE=$loader LOOPCHART_DPI=$dpi bench/windows/in-wine.sh \
      "build/bench-wine/dpi$dpi" \
      "build/$preset/bench/windows/loopchart_gdiplus_frame_bench.exe" 2>&1 | grep -v '^dbus-daemon'
  done
done

# One round: the program and the bare window side by side; prints their two result lines.
scroll_round() {
  local preset=$1 loader=$2 out
  out=$(mktemp -d)
  LOOPCHART_WINE=$loader bench/windows/scrolling-cpu.sh build/bench-wine/dpi96 \
    "build/$preset/app/loopchart.exe" Form1 20 >"$out/program" 2>"$out/program.err" &
  local program=$!
  LOOPCHART_WINE=$loader bench/windows/scrolling-cpu.sh build/bench-wine/bare \
    "build/$preset/bench/windows/bare_gdiplus_window.exe" "Bare GDI+ window" 20 \
    >"$out/bare" 2>"$out/bare.err" &
  local bare=$!
  local rc=0
  wait "$program" || rc=1
  wait "$bare" || rc=1
  if ((rc != 0)); then
    grep -hv '^dbus-daemon' "$out/program.err" "$out/bare.err" >&2 || true
    rm -rf "$out"
    return 1
  fi
  echo "$(cat "$out/program") $(cat "$out/bare")"
  rm -rf "$out"
}

for build in "${builds[@]}"; do
  read -r preset loader <<<"$build"
  echo
  echo "== scrolling CPU over 20 s and peak working set ($preset under $(basename "$loader")), against the bare GDI+ window"
  printf '%-6s %22s %22s %8s %9s %14s\n' "round" "program s (+ server)" "bare s (+ server)" \
    "ratio" "target" "peak: +KiB"
  results=()
  for ((round = 1; round <= rounds; round++)); do
    line=$(scroll_round "$preset" "$loader")
    # cpu_s=.. server_s=.. peak_kib=.. for the program, then the same for the bare window.
    results+=("$(awk '{
      for (i = 1; i <= NF; i++) { split($i, kv, "="); v[i] = kv[2] }
      program = v[1] + v[2]; bare = v[4] + v[5]
      printf "%.3f %.2f %.2f %.2f %.2f %d", program / bare, v[1], v[2], v[4], v[5], v[3] - v[6]
    }' <<<"$line")")
    read -r ratio p ps b bs peak <<<"${results[-1]}"
    printf '%-6s %22s %22s %8.2f %9s %14s\n' "$round" "$p (+ $ps)" "$b (+ $bs)" "$ratio" \
      "$(awk -v r="$ratio" 'BEGIN { print (r <= 1.3 ? "<=1.3 ok" : ">1.3 MISS") }')" \
      "$peak$(awk -v k="$peak" 'BEGIN { print (k <= 2048 ? " ok" : " MISS") }')"
  done
  printf '%s\n' "${results[@]}" | sort -n | awk -v n="$rounds" \
    'NR == int((n + 1) / 2) { printf "median ratio %.2f\n", $1 }'
done
