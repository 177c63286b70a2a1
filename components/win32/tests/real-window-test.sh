#!/usr/bin/env bash
# real-window-test.sh <loopchart.exe> <wine prefix>: the Windows program under wine in a real
# X11 window under Xvfb, driven like a user: it appears with a client area of 852 x 524 logical
# pixels at the prefix's DPI (LOOPCHART_DPI), scrolls, zooms by keys (also after a click on the
# chart) and closes with exit code 0 when asked the way a window manager asks. Saves the first
# screenshot as $LOOPCHART_SCREENSHOT when that is set.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../../scripts/x11-session.sh"
source "$here/wine-session.sh"
program=$(realpath "$1")
export WINEPREFIX=$(realpath -m "$2")

in_own_display "$0" "$@"

work=$(mktemp -d)
start_wine

# Logical pixels in the screen's at $dpi: rounded to the nearest as the program rounds, or
# inwards (up, down) for the edges of an area that must hold nothing beyond it.
scaled() { echo $(( ($1 * dpi + 48) / 96 )); }
scaled_up() { echo $(( ($1 * dpi + 95) / 96 )); }
scaled_down() { echo $(( $1 * dpi / 96 )); }

"$wine" "$program" 2>"$work/stderr" &
pid=$!
window=$(wine_main_window) || fail "no window Form1"
find_client_area "$window" "$(scaled 852)" "$(scaled 524)"
echo "a window Form1 with a client area of $(scaled 852) x $(scaled 524): 852 x 524 at $dpi dpi"
xdotool windowfocus --sync "$window"

# The inside of the plot's frame in the client area (the frame is at x 86 to 777, y 63 to 396,
# within the chart at 48,32 and 737x393, in logical pixels): all of it, as the line may run
# along any edge.
plot_left=$(scaled_up 88) plot_top=$(scaled_up 65)
plot_width=$(( $(scaled_down $((88 + 686))) - plot_left ))
plot_height=$(( $(scaled_down $((65 + 330))) - plot_top ))
plot="${plot_width}x${plot_height}+$((client_x + plot_left))+$((client_y + plot_top))"
shot() { import -window "$window" "$work/$1.png"; }
# Pixels of the series colour (red 68, green 102, blue 163) in the plot, and where they are.
series_pixels() {
  convert "$work/$1.png" -crop "$plot" +repage -fuzz 12% -fill black -opaque '#4466A3' \
    -fill white +opaque black "$work/$1-series.png"
  convert "$work/$1-series.png" -negate -format '%[fx:round(mean*w*h)]' info:
}
rightmost_series_column() {
  series_pixels "$1" >/dev/null
  convert "$work/$1-series.png" -negate -trim -format '%[fx:page.x+w]' info:
}
differing_pixels() {
  convert "$work/$1.png" -crop "$plot" +repage "$work/$1-plot.png"
  convert "$work/$2.png" -crop "$plot" +repage "$work/$2-plot.png"
  compare -metric AE "$work/$1-plot.png" "$work/$2-plot.png" null: 2>&1 | cut -d' ' -f1 || true
}
# Takes screenshots named $1 until the check $2... holds; false after 20 s, which a loaded
# machine may need.
shot_shows() { shot "$1" && "${@:2}"; }
shows() { within 20 shot_shows "$@"; }
has_series() { (( $(series_pixels start) > 500 )); }
scrolled() { (( $(differing_pixels start later) > 100 )); }
in_left_half() { (( $(rightmost_series_column "$1") < plot_width / 2 + $(scaled 30) )); }
spans_plot() { (( $(rightmost_series_column "$1") > plot_width - $(scaled 30) )); }

shows start has_series || fail "the series colour is not in the chart"
[[ -n ${LOOPCHART_SCREENSHOT:-} ]] && cp "$work/start.png" "$LOOPCHART_SCREENSHOT"
shows later scrolled || fail "the plot did not change: no scrolling"
echo "the window shows the series and scrolls"

xdotool key End
shows at200 in_left_half at200 || fail "at 200 the line reaches past the left half"
xdotool key Page_Up Page_Up Page_Up Page_Up Page_Up Page_Up Page_Up Page_Up Page_Up Page_Up
shows at100 spans_plot at100 || fail "the Page keys did not bring the line back over the plot"
xdotool key Home
shows at1 spans_plot at1 || fail "at 1 the line does not span the plot"
echo "End, the Page keys and Home zoom as the slider says"

# A click on the chart, then a key: the chart hands the focus to the slider, so the key zooms.
# The pointer moves first and presses after a pause: chained in one call, wine missed the press.
xdotool mousemove --window "$window" $((client_x + $(scaled 400))) $((client_y + $(scaled 250)))
sleep 0.1
xdotool click 1
xdotool key End
shows clicked in_left_half clicked || fail "after a click on the chart the key did not zoom"
echo "after a click on the chart the next key still zooms"

request_close "$window"
expect_exit_0 "$pid" "closing by the window manager's request"
echo "1 passed, 0 failed"
