# Sourced by the scripts that run the Windows program under wine in a display of their own
# (after scripts/x11-session.sh). Needs WINEPREFIX: a prefix of the build tree's own.

# $wine runs the program under test, LOOPCHART_WINE: wine64 for an x86_64 build, wine's 32-bit
# loader for an i686 one. wine64 makes the prefix, a 64-bit one, which runs both.
wine=${LOOPCHART_WINE:-/usr/lib/wine/wine64}
wine64=/usr/lib/wine/wine64
wineserver=${LOOPCHART_WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs when a prefix is made, and no menu entries or icons of the
# prefix's shortcuts written into the user's desktop (wine's winemenubuilder).
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# The DPI the prefix's screen has: LOOPCHART_DPI, 96 by default. Wine reports the LogPixels
# setting of the prefix as the DPI of every monitor; so a prefix is made for one DPI.
dpi=${LOOPCHART_DPI:-96}
# A screen that holds the largest window the tests make, 1000 x 700 logical at 200 %, with its
# frame: wine keeps a window within the screen.
export LOOPCHART_SCREEN=${LOOPCHART_SCREEN:-2560x1600}

# Makes the prefix once and brings it to what the tests need, then keeps one wineserver running
# until the calling script ends (so that each program starts in well under a second):
# - wine's own fonts (Tahoma among them) copied into the prefix: Debian's wine does not find them
#   in /usr/share/wine/fonts, and GDI+ would not find Tahoma; none with LOOPCHART_WINE_FONTS=none
#   (with a fontconfig that has none either, wine then has no font at all);
# - the X11 driver's Managed = N: no window manager runs here; then the X focus follows the
#   activated window and a close request is answered at once;
# - LogPixels (the user's and the machine's) at $dpi.
# A prefix counts once it was made to the end: one that a run left half made is made again.
start_wine() {
  [[ -n ${WINEPREFIX:-} ]] || { echo "WINEPREFIX is not set"; exit 1; }
  trap 'stop_wine' EXIT
  if [[ ! -f $WINEPREFIX/.loopchart-ready ]]; then
    if [[ -f $WINEPREFIX/.loopchart-making ]]; then
      "$wineserver" -k 2>/dev/null || true
      rm -rf "$WINEPREFIX"
    fi
    mkdir -p "$WINEPREFIX"
    touch "$WINEPREFIX/.loopchart-making"
    "$wine64" wineboot -i >/dev/null 2>&1
    if [[ ${LOOPCHART_WINE_FONTS:-wine} == wine ]]; then
      cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    local key
    for key in 'HKCU\Control Panel\Desktop' \
      'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
      "$wine64" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    done
    "$wineserver" -w  # the registry is written when the server ends
    mv "$WINEPREFIX/.loopchart-making" "$WINEPREFIX/.loopchart-ready"
  fi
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
