#!/usr/bin/env bash
# The Windows builds, cross-compiled with MinGW-w64: the shipped 32-bit program (preset win32),
# whose tests run under wine's 32-bit loader, and its 64-bit twin (preset win64), whose tests
# run under wine64. Each preset is configured, built and tested; CTest holds the rest (the wine
# prefixes and servers are its fixtures; see cmake/WineTests.cmake). The two builds' drawing
# records must then be equal.
#
# On a machine that cannot run 32-bit code the win32 preset registers its tests as skipped, and
# one line here says what was left out: the 32-bit build is then built, its executable inspected
# and its packages checked, and everything of the 64-bit build runs.
#
# Installs nothing (`scripts/install-deps.sh test` does). Self-contained, so it can run beside
# the other stages: it uses only build/win32 and build/win64, whose fixtures end the wine
# servers they start.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
step() { printf '\n==== %s (%s)\n' "$*" "$(date -u +%H:%M:%S)"; }

# The reason the preset's build gave for not running its tests here, or nothing.
cannot_run() { sed -n 's/^LOOPCHART_WINE_CANNOT_RUN:INTERNAL=//p' "build/$1/CMakeCache.txt"; }

for preset in win32 win64; do
  step "The $preset Windows build: configure, build, test under wine"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  rm -f "build/$preset/drawing-record.txt"
  ctest --preset "$preset" -j "$jobs"
done

i686_reason=$(cannot_run win32)
if [[ -n $i686_reason ]]; then
  echo "NOT RUN: $i686_reason; so the i686 build's tests, its window, its installer's life" \
    "and the comparison of its drawing with the x86_64 build's are left out"
  exit 0
fi
[[ -z $(cannot_run win64) ]] || { echo "FAIL: the x86_64 build's tests cannot run" >&2; exit 1; }

step "The same drawing from the i686 and the x86_64 builds"
if ! cmp -s build/win32/drawing-record.txt build/win64/drawing-record.txt; then
  echo "FAIL: the i686 and the x86_64 builds draw differently (< i686, > x86_64):"
  diff build/win32/drawing-record.txt build/win64/drawing-record.txt | head -n 20 || true
  exit 1
fi
echo "$(wc -l <build/win64/drawing-record.txt) cases drawn alike to the bit by both builds"
