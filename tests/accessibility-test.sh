#!/usr/bin/env bash
# accessibility-test.sh <program>: the built program in a real X11 window under Xvfb, with the
# accessibility bus of a desktop session (at-spi2-core), read as a screen reader reads it.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../scripts/x11-session.sh"
tests=$(dirname "$(realpath "$0")")
program=$(realpath "$1")

in_own_display "$0" "$@"

unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1  # as when a screen reader runs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The accessibility bus (at-spi-bus-launcher) comes up when first asked for; the program looks
# for it once, as it starts. The registry (at-spi2-registryd) follows on that bus by itself.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null || fail "no accessibility bus (is at-spi2-core installed?)"

"$program" 2>"$work/stderr" &
pid=$!
window=$(main_window) || fail "no window Form1"
xdotool windowfocus --sync "$window"

/usr/bin/python3 "$tests/accessibility-tree.py" "$window" || fail "the accessible tree"

request_close "$window"
expect_exit_0 "$pid" "closing by the window manager's request"
echo "1 passed, 0 failed"
