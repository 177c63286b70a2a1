#!/usr/bin/env bash
# in-x11.sh <widget test> [arguments]: a widget test on Qt's X11 platform, in a display and a
# D-Bus session of its own under Xvfb, for what only a real window system shows (the screen's
# pixels as the X server holds them).
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../scripts/x11-session.sh"
in_own_display "$0" "$@"
export QT_QPA_PLATFORM=xcb
# Qt's bridge to the desktop's accessibility bus, when asked for, looks for the bus once, as the
# test starts: the bus (at-spi-bus-launcher) is brought up first.
if [[ -n ${QT_LINUX_ACCESSIBILITY_ALWAYS_ON:-} ]]; then
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null
fi
exec "$@"
