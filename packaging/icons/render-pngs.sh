#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG into png/<size>.png beside this script,
# and the window icon's sizes' pixels into rgba/<size>.rgba.
# Needs rsvg-convert (Debian package librsvg2-bin) and ImageMagick's convert. Run it again after
# changing the SVG and commit the PNGs and pixels with it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
svg="$here/org.loopchart.LoopChart.svg"
out="$here/png"
sizes=(16 32 48 64 128 256)

if ! command -v rsvg-convert >/dev/null; then
  echo "render-pngs.sh: rsvg-convert not found (apt-get install librsvg2-bin)" >&2
  exit 1
fi
if ! command -v convert >/dev/null; then
  echo "render-pngs.sh: convert not found (apt-get install imagemagick)" >&2
  exit 1
fi

mkdir -p "$out"
for n in "${sizes[@]}"; do
  rsvg-convert --width "$n" --height "$n" --format png --output "$out/$n.png" "$svg"
done
# The window icon's sizes (app/CMakeLists.txt) are carried by the program as their pixels, which
# start-up shows without decoding anything: straight RGBA, 8 bits a channel, rows top to bottom.
mkdir -p "$here/rgba"
for n in 16 32 48; do
  convert "$out/$n.png" -depth 8 "RGBA:$here/rgba/$n.rgba"
done
echo "rendered ${sizes[*]} px into $out"
