#!/usr/bin/env bash
# wine-prefix.sh make <prefix> [--fresh] [--keep-server <loader>]: makes the tests' wine prefix
# <prefix> once and brings it to what the tests need (--fresh: made new even where one is kept);
# --keep-server then leaves a wine server of the prefix running, warmed up by one start of
# <loader>, until `end`.
# wine-prefix.sh end <prefix>: ends the prefix's wine server, and with it every process of the
# prefix.
#
# What a prefix holds:
# - wine's own fonts (Tahoma among them) copied into it: Debian's wine does not find them in
#   /usr/share/wine/fonts, and GDI+ would not find Tahoma; none with LOOPCHART_WINE_FONTS=none
#   (with a fontconfig that has none either, wine then has no font at all);
# - the X11 driver's Managed = N: no window manager runs in the tests' displays; then the X
#   focus follows the activated window and a close request is answered at once;
# - LogPixels (the user's and the machine's) at LOOPCHART_DPI, 96 by default: wine reports it as
#   the DPI of every monitor, so a prefix is made for one DPI.
# A prefix counts once it was made to the end: one that a run left half made is made again.
#
# The wine settings (WINEDEBUG, WINEDLLOVERRIDES, LOOPCHART_WINE64, LOOPCHART_WINESERVER) come
# from the environment, as the build's CTest gives them. Nothing here takes a display.
set -euo pipefail
: "${WINEDLLOVERRIDES:?the wine settings come from the build (run through ctest)}"
action=$1
export WINEPREFIX=$(realpath -m "$2")
shift 2
wine64=$LOOPCHART_WINE64
wineserver=$LOOPCHART_WINESERVER
unset DISPLAY WAYLAND_DISPLAY

# Every descriptor of a wine server or service goes nowhere but a log: they keep what they
# inherit open, and a test's output pipe held open keeps CTest waiting. A command that fails
# says so, with the end of what it wrote.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
quiet() {
  "$@" </dev/null >"$log" 2>&1 && return
  local status=$?
  echo "failed with exit code $status: $*" >&2
  tail -n 20 "$log" >&2
  return "$status"
}
# Ends the prefix's wine server, and every process of the prefix, where one runs.
end_server() { "$wineserver" -k </dev/null >/dev/null 2>&1 || true; }

# The DLLs wine puts into a prefix, 1.2 of its 1.3 GB, are the same in every prefix one wine
# makes: each prefix's copy becomes a hard link to one kept beside the prefixes, once its bytes
# are found equal. Wine never writes them in place (an update to another wine replaces them).
# The registry and every other file stay the prefix's own: wine rewrites those in place.
share_wine_dlls() {
  local store dir file kept
  store="$(dirname "$WINEPREFIX")/wine-shared-dlls"
  for dir in system32 syswow64 winsxs; do
    [[ -d $WINEPREFIX/drive_c/windows/$dir ]] || continue
    while IFS= read -r -d '' file; do
      kept="$store/${file#"$WINEPREFIX/drive_c/windows/"}"
      mkdir -p "$(dirname "$kept")"
      # The first prefix's copy is kept (a link made atomically: one at a time wins).
      ln "$file" "$kept" 2>/dev/null && continue
      if cmp -s "$file" "$kept"; then ln -f "$kept" "$file"; fi
    done < <(find "$WINEPREFIX/drive_c/windows/$dir" -type f -size +16k -print0)
  done
}

make_prefix() {
  # A server of this prefix still running (an interrupted run's) would keep the old one in use.
  end_server
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  touch "$WINEPREFIX/.loopchart-making"
  quiet "$wine64" wineboot -i
  if [[ ${LOOPCHART_WINE_FONTS:-wine} == wine ]]; then
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  quiet "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  local key
  for key in 'HKCU\Control Panel\Desktop' \
    'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    quiet "$wine64" reg add "$key" /v LogPixels /t REG_DWORD /d "${LOOPCHART_DPI:-96}" /f
  done
  quiet "$wineserver" -w  # the registry is written when the server ends
  share_wine_dlls
  mv "$WINEPREFIX/.loopchart-making" "$WINEPREFIX/.loopchart-ready"
  echo "made the wine prefix $WINEPREFIX (${LOOPCHART_DPI:-96} dpi, fonts: ${LOOPCHART_WINE_FONTS:-wine})"
}

case $action in
  make)
    fresh=0 loader=
    while (($#)); do
      case $1 in
        --fresh) fresh=1; shift ;;
        --keep-server) loader=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
      esac
    done
    if ((fresh)) || [[ ! -f $WINEPREFIX/.loopchart-ready ]]; then
      make_prefix
    else
      echo "the wine prefix $WINEPREFIX is kept from an earlier run"
    fi
    if [[ -n $loader ]]; then
      quiet "$wineserver" -p
      quiet "$loader" cmd /c exit
      echo "a wine server of the prefix runs until the fixture ends"
    fi
    ;;
  end)
    if [[ -d $WINEPREFIX ]]; then end_server; fi
    ;;
  *) echo "usage: $0 make|end <prefix> [options]" >&2; exit 2 ;;
esac
