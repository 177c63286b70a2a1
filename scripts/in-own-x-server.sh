#!/usr/bin/env bash
# in-own-x-server.sh <command> [arguments]: runs the command in an Xvfb server of its own, started
# for it and ended after it, and passes on its exit code. The server picks a free display number
# itself and reports it (-displayfd): servers started side by side never race for one number, as
# they do when each looks for a display whose lock file is missing. Its screen is
# LOOPCHART_SCREEN pixels (width x height), 1280x800 when that is unset.
set -euo pipefail
log=$(mktemp "${TMPDIR:-/tmp}/loopchart-xvfb.XXXXXX")
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -nolisten tcp -screen 0 "${LOOPCHART_SCREEN:-1280x800}x24" >"$log" 2>&1 &
xvfb=$!
end_server() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$log"
}
trap end_server EXIT
display=
read -r -t 60 -u "$display_fd" display || true
exec {display_fd}<&-
if [[ -z $display ]]; then
  echo "Xvfb did not start:" >&2
  cat "$log" >&2
  exit 1
fi
rc=0
DISPLAY=":$display" "$@" || rc=$?
exit "$rc"
