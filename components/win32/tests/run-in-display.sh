#!/usr/bin/env bash
# run-in-display.sh <wine prefix> <program.exe> [arguments]: runs the Windows program under wine
# in an X display and a wine prefix of its own, and passes on its exit code.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../../scripts/x11-session.sh"
source "$here/wine-session.sh"
export WINEPREFIX=$(realpath -m "$1")
program=$(realpath "$2")
shift 2

in_own_display "$0" "$WINEPREFIX" "$program" "$@"

start_wine
"$wine" "$program" "$@"
