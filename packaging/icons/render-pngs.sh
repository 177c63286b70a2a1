#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG into png/<size>.png beside this script.
# Needs rsvg-convert (Debian package librsvg2-bin). Run it again after changing the SVG and
# commit the PNGs with it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
svg="$here/org.loopchart.LoopChart.svg"
out="$here/png"
sizes=(16 32 48 64 128 256)

if ! command -v rsvg-convert >/dev/null; then
  echo "render-pngs.sh: rsvg-convert not found (apt-get install librsvg2-bin)" >&2
  exit 1
fi

mkdir -p "$out"
for n in "${sizes[@]}"; do
  rsvg-convert --width "$n" --height "$n" --format png --output "$out/$n.png" "$svg"
done
echo "rendered ${sizes[*]} px into $out"
