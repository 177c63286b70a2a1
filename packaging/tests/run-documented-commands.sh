#!/usr/bin/env bash
# run-documented-commands.sh linux|windows <source dir> <scratch dir> [why wine cannot run]:
# types the commands the README and docs/windows.md give a user, as written, in a copy of the
# source folder as a fresh clone has it (the files git tracks, with their edits, and the new ones
# it does not ignore) with a home folder of its own, and checks what they promise.
#
# linux: the README's two commands, but for the test command itself (the program built with the
# preset `program`, started without a display and its screenshot saved, then started by hand
# under xvfb-run), and its Linux install route: the Debian package, that apt could install, and
# `cmake --install` into a scratch prefix, which must hold every file installed-files.txt lists.
# windows: the README's Windows route and docs/windows.md's commands: the 32-bit program and its
# symbols built with the preset `win32-program`, its ZIP and installer made, the program started
# under wine and under xvfb-run, the installer's silent install, the installed program started
# through its shortcut and the silent uninstall; then nothing of the program may be left in the
# home folder, wine's prefix included, and no menu entry of wine's in it at all.
#
# A command that starts the program waits for its window "Form1", closes it the way a window
# manager asks and expects exit code 0. Packages a command would install must be installed
# already: the check is skipped (exit code 77), with the reason, where one is missing.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
route=$1
source_dir=$(realpath "$2")
scratch=$(realpath -m "$3")
cannot_run=${4:-}
source "$source_dir/scripts/x11-session.sh"

skip() { echo "SKIP: $*"; exit 77; }
case $route in
  linux) sections=("README.md#The two commands" "README.md#Installing on Linux") ;;
  windows)
    sections=("README.md#Installing on Windows" "docs/windows.md#Building")
    # Where wine cannot run the program, the builds and packages are still made, and the check
    # is then skipped for the rest.
    [[ -n $cannot_run ]] || sections+=("docs/windows.md#Running it under wine")
    # wine opens its windows in an X server of this check's own.
    in_own_display "$0" "$@"
    ;;
  *) echo "usage: $0 linux|windows <source dir> <scratch dir> [reason]" >&2; exit 2 ;;
esac

rm -rf "$scratch"
mkdir -p "$scratch/clone" "$scratch/home" "$scratch/work"
work=$scratch/work
# A fresh clone's files: git's, or outside a git checkout every file but the build folders.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard)
else
  (cd "$source_dir" && find . -path ./build -prune -o -type f -print0)
fi | (cd "$source_dir" && xargs -0 cp --parents --no-dereference -t "$scratch/clone" 2>/dev/null ||
        true)
[[ -f $scratch/clone/CMakePresets.json ]] || fail "the source folder could not be copied"
export HOME=$scratch/home
doc_root=$scratch/clone
doc_prefix=$scratch/prefix
# The builds take the jobs the test run gives them, two by default; wine's settings are the
# documents' own.
export JOBS=${JOBS:-2} CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-2}
unset WINEPREFIX WINEDLLOVERRIDES WINEDEBUG WINELOADER
[[ $route == windows ]] || unset DISPLAY WAYLAND_DISPLAY

doc_block() { printf '\n==== %s\n' "$1"; cd "$doc_root"; }
doc_skip_line() { echo "(not run: $1)"; }
doc_say() { printf '$ %s\n' "$1"; }

# Stands in for apt-get: every package named must be installed, and a .deb one apt could install.
doc_apt_get() {
  [[ $1 == update ]] && return 0
  [[ $1 == install ]] || fail "the documents run apt-get $1, which this check does not know"
  shift
  local package
  for package; do
    if [[ $package == ./* ]]; then
      [[ -f $package ]] || fail "there is no $package to install"
      apt-get install --simulate "$package" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log"; fail "apt could not install $package"; }
      echo "apt could install $package"
    elif ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      skip "the package $package, which the documents install, is not installed"
    fi
  done
}
doc_add_architecture() {
  dpkg --print-foreign-architectures | grep -qx "$1" ||
    skip "dpkg has not the architecture $1, which the documents add"
}

# The X server xvfb-run started for the process $1: its display and authority file, from the
# server's command line.
xvfb_run_server() {
  local server
  server=$(pgrep -P "$1" -x Xvfb | head -n 1) || return 1
  mapfile -d '' -t arguments <"/proc/$server/cmdline" || return 1
  local i
  for ((i = 1; i < ${#arguments[@]}; i++)); do
    [[ ${arguments[i]} == :* ]] && server_display=${arguments[i]}
    [[ ${arguments[i]} == -auth ]] && server_auth=${arguments[i + 1]}
  done
  [[ -n ${server_display:-} ]]
}

# Starts the program as the document says, then closes its window and expects exit code 0.
doc_start() { doc_run_until_closed program "$@"; }
# Starts the program through a launcher that ends once it has started it (wine's `start` with a
# shortcut): the launcher's exit code must be 0, and the program, the process its window names,
# must end once the window is closed (its exit code cannot be had).
doc_start_launched() { doc_run_until_closed launcher "$@"; }

# doc_run_until_closed program|launcher <command...>: runs the command, waits for the window
# Form1, closes it the way a window manager asks, then expects the command's exit code 0. A
# program that ends before its window shows fails at once; a launcher may end before.
doc_run_until_closed() {
  local kind=$1
  shift
  if [[ $kind == program ]]; then
    echo "+ $* (started; its window is closed once it shows)"
  else
    echo "+ $* (started through a launcher; the window is closed once it shows)"
  fi
  "$@" </dev/null >"$work/stderr" 2>&1 &
  local pid=$! window
  server_display=${DISPLAY:-} server_auth=
  if [[ $1 == xvfb-run ]]; then
    server_display=
    within 60 xvfb_run_server "$pid" || fail "$*: xvfb-run started no X server"
  fi
  local server=(env DISPLAY="$server_display")
  [[ -z $server_auth ]] || server+=(XAUTHORITY="$server_auth")
  # A first start of wine makes its prefix, which takes a minute or more on a slow machine.
  window=
  doc_window() {
    window=$("${server[@]}" xdotool search --name '^Form1$' 2>/dev/null | head -n 1) || true
    [[ -n $window ]] || { [[ $kind == program ]] && not_running "$pid"; }
  }
  within 300 doc_window || true
  if [[ -z $window ]]; then
    kill "$pid" 2>/dev/null || true
    fail "$*: no window Form1 (the program ended, or none showed in 300 s)"
  fi
  echo "the window Form1 is open"
  local program=
  if [[ $kind == launcher ]]; then
    program=$("${server[@]}" xdotool getwindowpid "$window") || fail "$*: Form1 names no process"
  fi
  "${server[@]}" /usr/bin/python3 "$source_dir/scripts/close-window.py" "$window"
  expect_exit_0 "$pid" "$*"
  if [[ $kind == launcher ]]; then
    within 60 not_running "$program" || fail "$*: the program still ran 60 s after its window closed"
    echo "the program has ended"
  fi
}

python3 "$here/documented-commands.py" "${sections[@]/#/$source_dir/}" >"$work/commands.sh"
cd "$doc_root"
source "$work/commands.sh"

if [[ $route == linux ]]; then
  [[ -s build/loopchart-screenshot.png ]] || fail "scripts/run.sh saved no screenshot"
  expected=$(grep -v '^#' "$here/installed-files.txt" | sort)
  actual=$(cd "$doc_prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
  [[ $actual == "$expected" ]] || {
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
    fail "cmake --install put other files into the prefix than installed-files.txt lists (<, >)"
  }
  echo "the package was made, and the install holds every file installed-files.txt lists"
else
  for file in loopchart-1.0.0.0-win32.zip loopchart-1.0.0.0-win32.exe; do
    [[ -s build/win32-program/$file ]] || fail "cpack made no $file"
  done
  [[ -z $cannot_run ]] || { cd /; rm -rf "$scratch"; skip "the commands under wine: $cannot_run"; }
  echo "the wine prefix takes $(du -sh "$HOME/.wine" | cut -f1)"
  left=$(find "$HOME" -iname '*loopchart*' -print)
  [[ -z $left ]] || fail "the uninstall left the program in the home folder: $left"
  menus=$(find "$HOME" \( -name '*.desktop' -o -name '*.menu' -o -name '*.directory' \) \
    -not -path "$HOME/.wine/*" -print)
  [[ -z $menus ]] || fail "wine wrote menu entries into the home folder: $menus"
  echo "the uninstall left nothing of the program in the home folder, wine's prefix included"
  wineserver -k 2>/dev/null || true
fi
rm -rf "$scratch"
echo "1 passed, 0 failed"
