#!/usr/bin/env bash
# The session bus that dbus-run-session starts for a display of our own (its --dbus-daemon), the
# system's dbus-daemon with one known line left out of what it says. Started as root, dbus-daemon
# raises its limit of open files to 65536, and where the hard limit is lower and root may not
# raise it (a container) it warns "Failed to set fd limit to 65536: Operation not permitted";
# the bus works all the same, and the few connections made here need no such limit.
#
# The daemon keeps its own process (dbus-run-session ends it by its id), and the filter holds
# nothing but its standard streams: dbus-run-session reads the bus address from a pipe until
# every writer has closed it.
quiet() {
  local fd
  for fd in /proc/self/fd/*; do
    fd=${fd##*/}
    ((fd > 2)) && eval "exec $fd>&-"
  done
  exec grep --line-buffered -v -F 'Failed to set fd limit' >&2
}
exec dbus-daemon "$@" 2> >(quiet)
