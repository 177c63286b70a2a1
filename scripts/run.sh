#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it. Without a display it runs
# under Xvfb for a few seconds and saves a screenshot to build/loopchart-screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build

cmake --preset release
cmake --build --preset release -j "$(nproc)"
exe=build/release/app/loopchart
if [[ ! -x $exe ]]; then
  echo "built the signal core; the window is not there yet"
  exit 0
fi
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  exec "$exe"
fi
exec bash scripts/screenshot.sh "$exe" build/loopchart-screenshot.png
