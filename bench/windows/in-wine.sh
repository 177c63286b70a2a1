#!/usr/bin/env bash
# in-wine.sh <wine prefix> <program.exe> [arguments]: runs a Windows benchmark program under wine
# (LOOPCHART_WINE: wine64, or wine's 32-bit loader for an i686 build) in an X display and the wine
# prefix of its own, made for the DPI LOOPCHART_DPI as the window tests' prefixes are, and passes
# on its exit code. The program is told the Linux process id wine runs it in (LOOPCHART_UNIX_PID),
# so that it can read its thread's CPU time from the kernel (ThreadClock.h).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
tests=$here/../../components/win32/tests
source "$here/../../scripts/x11-session.sh"
source "$tests/wine-session.sh"
export WINEPREFIX=$(realpath -m "$1")
program=$(realpath "$2")
shift 2

in_own_display "$0" "$WINEPREFIX" "$program" "$@"

start_wine
# The subshell becomes wine, which keeps its process id for the Windows program.
rc=0
(export LOOPCHART_UNIX_PID=$BASHPID && exec "$wine" "$program" "$@") || rc=$?
exit "$rc"
