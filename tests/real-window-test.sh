#!/usr/bin/env bash
# real-window-test.sh <program>: the built program in a real X11 window under Xvfb, driven
# like a user: it appears, scrolls, zooms by keys (also after a click on the chart) and
# closes with exit code 0 when asked the way a window manager asks.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../scripts/x11-session.sh"
program=$(realpath "$1")

in_own_display "$0" "$@"

unset QT_QPA_PLATFORM  # the real X11 platform: real focus and activation
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$program" 2>"$work/stderr" &
pid=$!
window=$(main_window) || fail "no window Form1"
xdotool windowfocus --sync "$window"

# The inside of the plot's frame in the window (the frame is at x 89 to 778, y 61 to 397, within
# the chart at 48,32 and 737x393): all of it, as the line may run along any edge.
plot_width=686
plot="${plot_width}x333+91+63"
shot() { import -window "$window" "$work/$1.png"; }
# Pixels of the series line in the plot, and where they are. The line is blue (red 68, green 102,
# blue 163) on grey and white: a pixel belongs to it where its blue exceeds its red by a third of
# the line's own excess or more. An antialiased pixel keeps that excess in proportion to the
# line's coverage, so a nearly horizontal line spread over two rows still shows in one of them,
# where an exact colour match would miss both; the backdrop, grid and labels have none.
series_pixels() {
  convert "$work/$1.png" -crop "$plot" +repage -write mpr:plot +delete \
    \( mpr:plot -channel B -separate \) \( mpr:plot -channel R -separate \) +channel \
    -compose minus_src -composite -threshold 12% -negate "$work/$1-series.png"
  convert "$work/$1-series.png" -negate -format '%[fx:round(mean*w*h)]' info:
}
rightmost_series_column() {
  convert "$work/$1-series.png" -negate -trim -format '%[fx:page.x+w]' info:
}
differing_pixels() {
  convert "$work/$1.png" -crop "$plot" +repage "$work/$1-plot.png"
  convert "$work/$2.png" -crop "$plot" +repage "$work/$2-plot.png"
  compare -metric AE "$work/$1-plot.png" "$work/$2-plot.png" null: 2>&1 | cut -d' ' -f1 || true
}

# Each check below polls: it takes screenshots until the window shows what it must, for up to
# 10 s, however long this machine takes to draw it.
series_shown() { shot "$1" && (( $(series_pixels "$1") > 500 )); }
within 10 series_shown start || fail "the series colour is not in the chart"
plot_changed() { shot later && (( $(differing_pixels start later) > 100 )); }
within 10 plot_changed || fail "the plot did not change: no scrolling"
echo "the window shows the series and scrolls"

# The line in screenshot $1 ends in the left half of the plot (zoom 200), or spans it (zoom 1).
line_in_left_half() {
  shot "$1" && series_pixels "$1" >/dev/null && (( $(rightmost_series_column "$1") < plot_width / 2 + 30 ))
}
line_spans_plot() {
  shot "$1" && series_pixels "$1" >/dev/null && (( $(rightmost_series_column "$1") > plot_width - 30 ))
}
xdotool key --window "$window" End
within 10 line_in_left_half at200 || fail "at 200 the line reaches past the left half"
xdotool key --window "$window" Home
within 10 line_spans_plot at1 || fail "at 1 the line does not span the plot"
echo "End and Home zoom as the slider says"

# A click on the chart, then at once a key: the chart hands the focus to the slider, so the key
# zooms.
xdotool mousemove --window "$window" 400 250 click 1 key --window "$window" End
within 10 line_in_left_half clicked || fail "after a click on the chart the key did not zoom"
echo "after a click on the chart the next key still zooms"

request_close "$window"
expect_exit_0 "$pid" "closing by the window manager's request"
echo "1 passed, 0 failed"
