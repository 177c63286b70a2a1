#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it. Without a display it runs
# under Xvfb for a few seconds and saves a screenshot to build/loopchart-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build

cmake --preset program
cmake --build --preset program -j "$(nproc)"
exe=build/program/app/loopchart
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$exe"
fi
exec bash scripts/screenshot.sh "$exe" build/loopchart-screenshot.png
