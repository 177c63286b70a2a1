#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it. Without a display it runs
# under Xvfb for a few seconds and saves a screenshot to build/loopchart-screenshot.png.
# JOBS limits the build's parallel jobs (every core by default).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "JOBS must be a number of build jobs, not '$jobs'" >&2; exit 2; }
bash scripts/install-deps.sh build

cmake --preset program
cmake --build --preset program -j "$jobs"
exe=build/program/app/loopchart
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$exe"
fi
exec bash scripts/screenshot.sh "$exe" build/loopchart-screenshot.png
