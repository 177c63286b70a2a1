#!/usr/bin/env bash
# The committed PNG icons have their named sizes, still match what the SVG renders to (so a
# changed SVG without re-running render-pngs.sh is caught), the window icon's pixel files hold
# exactly the pixels of the PNGs of their sizes, and the Qt resource file lists exactly the PNGs.
# Usage: check-icons.sh <packaging/icons folder>
set -euo pipefail
icons=$1
sizes=(16 32 48 64 128 256)
svg="$icons/org.loopchart.LoopChart.svg"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

for n in "${sizes[@]}"; do
  png="$icons/png/$n.png"
  if [[ ! -f $png ]]; then
    echo "FAIL: $png missing"
    status=1
    continue
  fi
  geometry=$(identify -format '%m %wx%h' "$png")
  if [[ $geometry != "PNG ${n}x${n}" ]]; then
    echo "FAIL: $png is '$geometry', expected 'PNG ${n}x${n}'"
    status=1
    continue
  fi
  rsvg-convert --width "$n" --height "$n" --format png --output "$scratch/$n.png" "$svg"
  # Pixels differing by more than a rounding step; compare prints the count on stderr.
  differing=$(compare -metric AE -fuzz 2% "$png" "$scratch/$n.png" null: 2>&1 || true)
  if [[ $differing != 0 ]]; then
    echo "FAIL: $png differs from the SVG rendered at $n px in $differing pixels (run render-pngs.sh)"
    status=1
  fi
done

for n in 16 32 48; do
  rgba="$icons/rgba/$n.rgba"
  if [[ ! -f $rgba ]]; then
    echo "FAIL: $rgba missing"
    status=1
  elif ! convert "$icons/png/$n.png" -depth 8 RGBA:- | cmp -s - "$rgba"; then
    echo "FAIL: $rgba does not hold the pixels of png/$n.png (run render-pngs.sh)"
    status=1
  fi
done

expected=$(for n in "${sizes[@]}"; do echo "$n.png png/$n.png"; done | sort)
listed=$(sed -n 's|.*<file alias="\([^"]*\)">\([^<]*\)</file>.*|\1 \2|p' "$icons/icons.qrc" | sort)
if [[ $listed != "$expected" ]]; then
  echo "FAIL: icons.qrc lists"
  printf '%s\n' "$listed"
  echo "expected"
  printf '%s\n' "$expected"
  status=1
fi
if ! grep -q '<qresource prefix="/icons">' "$icons/icons.qrc"; then
  echo "FAIL: icons.qrc does not use the prefix /icons"
  status=1
fi
exit $status
