#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG into png/<size>.png beside this script.
# Needs rsvg-convert (Debian package librsvg2-bin) and ImageMagick's convert. Run it again after
# changing the SVG and commit the PNGs with it.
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
# The window icon's sizes (app/CMakeLists.txt) are stored uncompressed and unfiltered, with no
# chunk but the image's: the program decodes them at every start-up, and such a PNG decodes by
# a copy. The pixels stay the same.
for n in 16 32 48; do
  convert "$out/$n.png" -strip -define png:compression-level=0 -define png:compression-filter=0 \
    -define png:compression-strategy=0 -define png:exclude-chunks=all "PNG32:$out/$n.png"
done
echo "rendered ${sizes[*]} px into $out"
