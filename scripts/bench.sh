#!/usr/bin/env bash
# Installs what the benchmarks need, builds them optimised and runs them all:
#   loopchart_bench          one tick of the series model
#   loopchart_frame_bench    a frame of the real window (tick + full chart render into an image)
#                            beside its floor, with each frame's ratio to its floor (target <= 1.3)
#   loopchart_startup_bench  start-up to the first painted chart and peak memory after 1,000
#                            ticks, beside a bare Qt window with one slider (targets <= 1.15 x,
#                            <= +3 MB), by spawning the helpers startup_loopchart and startup_bare
# Arguments go to the two Google Benchmark executables (e.g. --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh bench
cmake --preset release -DCMAKE_CXX_FLAGS=
cmake --build --preset release -j "$(nproc)" \
  --target loopchart_bench loopchart_frame_bench loopchart_startup_bench
echo "== tick"
build/release/bench/loopchart_bench "$@"
echo
echo "== frame: tick + full chart render, against its floor (offscreen)"
build/release/bench/loopchart_frame_bench "$@"
echo
echo "== start-up and peak memory, against a bare Qt window (offscreen)"
build/release/bench/loopchart_startup_bench
