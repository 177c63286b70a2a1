# Sourced by the scripts that drive the real program in a real X11 window under Xvfb.

x11_session_scripts=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

# True while the process runs: an ended child that the shell has not reaped yet counts as ended.
running() { [[ -r /proc/$1/stat ]] && [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }
not_running() { ! running "$1"; }

# Starts the calling script again inside an X server and a D-Bus session of its own, unless it
# already runs in them: call it as `in_own_display "$0" "$@"`. Any number of these run side by side.
in_own_display() {
  [[ -n ${LOOPCHART_IN_XVFB:-} ]] && return 0
  export LOOPCHART_IN_XVFB=1
  exec dbus-run-session --dbus-daemon="$x11_session_scripts/session-bus-daemon.sh" -- \
    "$x11_session_scripts/in-own-x-server.sh" "$@"
}

# Runs the command again and again until it succeeds, up to $1 seconds: polls what the program
# shows instead of waiting a fixed time for it, which a slow or busy machine may need longer.
# Fails when the time is up.
within() {
  local deadline=$(( $(date +%s) + $1 ))
  shift
  until "$@"; do
    (( $(date +%s) < deadline )) || return 1
    sleep 0.05
  done
}

# The program's main window "Form1", once it is mapped; fails after 60 s without it (a loaded
# machine starting it under the sanitizers).
main_window() { timeout 60 xdotool search --sync --name '^Form1$' | head -n 1; }

# Asks the window to close the way a window manager does.
request_close() { /usr/bin/python3 "$x11_session_scripts/close-window.py" "$1"; }

# For the tests: ends the check with its reason and with what the program wrote on standard
# error, where the caller keeps that in $work/stderr.
fail() {
  echo "FAIL: $*"
  [[ -n ${work:-} && -s $work/stderr ]] && sed 's/^/  program said: /' "$work/stderr"
  exit 1
}

# For the tests: the process must end, with exit code 0. It is given 20 s, which a loaded machine
# running it under the sanitizers or valgrind may need; the time it took is printed.
expect_exit_0() {
  local pid=$1 what=$2 rc=0 started
  started=$(date +%s%N)
  within 20 not_running "$pid" || { kill -9 "$pid"; fail "$what: still running after 20 s"; }
  wait "$pid" || rc=$?
  [[ $rc -eq 0 ]] || fail "$what: exit code $rc"
  echo "$what: ended in $(( ($(date +%s%N) - started) / 1000000 )) ms with exit code 0"
}
