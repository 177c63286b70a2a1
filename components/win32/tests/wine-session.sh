# Sourced by the scripts that run the Windows program under wine in a display of their own
# (after scripts/x11-session.sh). Needs WINEPREFIX: a prefix of the build tree's own.

# $wine runs the program under test, LOOPCHART_WINE: wine64 for an x86_64 build, wine's 32-bit
# loader for an i686 one. The prefix, a 64-bit one made by wine64, runs both. The wine settings
# (WINEDEBUG, WINEDLLOVERRIDES, the programs) come from the environment, as the build's CTest
# gives them, and the prefix from the CTest fixture that makes it (wine-prefix.sh).
: "${WINEDLLOVERRIDES:?the wine settings come from the build (run through ctest)}"
wine=$LOOPCHART_WINE
wine64=$LOOPCHART_WINE64
wineserver=$LOOPCHART_WINESERVER

# The DPI the prefix's screen has (the prefix was made for it): LOOPCHART_DPI, 96 by default.
dpi=${LOOPCHART_DPI:-96}
# A screen that holds the largest window the tests make, 1000 x 700 logical at 200 %, with its
# frame: wine keeps a window within the screen.
export LOOPCHART_SCREEN=${LOOPCHART_SCREEN:-2560x1600}

# Starts a wine server of the prefix that lives until the calling script ends, so that each
# program starts in well under a second; it ends the prefix's processes with it.
start_wine() {
  [[ -n ${WINEPREFIX:-} ]] || { echo "WINEPREFIX is not set"; exit 1; }
  [[ -f $WINEPREFIX/.loopchart-ready ]] ||
    { echo "the wine prefix $WINEPREFIX is not made: its CTest fixture makes it"; exit 1; }
  trap 'stop_wine' EXIT
  "$wineserver" -p </dev/null >/dev/null 2>&1
}

stop_wine() {
  "$wineserver" -k 2>/dev/null || true
  if [[ -n ${work:-} ]]; then rm -rf "$work"; fi
}

# The main window "Form1" once it is mapped; fails after 60 s without it (a cold wine is slow).
wine_main_window() { timeout 60 xdotool search --sync --name '^Form1$' | head -n 1; }

# Sets the client area's origin inside the X window, client_x and client_y: without a window
# manager wine draws the frame itself, inside the X window, around a client area of
# client_width x client_height.
find_client_area() {
  local window=$1 client_width=$2 client_height=$3 width height
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
  width=$WIDTH height=$HEIGHT
  local border=$(( (width - client_width) / 2 ))
  (( border >= 0 && border <= 16 && (width - client_width) % 2 == 0 )) ||
    fail "the window is ${width} wide, not a frame around a client area ${client_width} wide"
  client_x=$border
  client_y=$(( height - client_height - border ))
  (( client_y >= border && client_y <= 64 )) ||
    fail "the window is ${height} high, not a frame around a client area ${client_height} high"
}
