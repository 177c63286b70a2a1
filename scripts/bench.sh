#!/usr/bin/env bash
# Installs what the benchmarks need, builds them optimised and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh bench
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target loopchart_bench
build/release/bench/loopchart_bench "$@"
