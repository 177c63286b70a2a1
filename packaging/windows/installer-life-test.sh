#!/usr/bin/env bash
# installer-life-test.sh <installer.exe> <built loopchart.exe> <wine prefix>: the 32-bit
# installer's whole life under wine (LOOPCHART_WINE, the 32-bit loader), in an X display of its
# own and a wine prefix that its CTest fixture makes new for each run: a silent install; the
# program and its user guide, their Start-menu shortcuts and the uninstall entry; the installed
# program opening its window and ending with exit code 0 when asked to close; an install over
# the existing one; a silent uninstall that leaves no file, shortcut or registry entry of the
# program behind, in the prefix or in the home folder (one of the test's own, where wine's menu
# builder, turned off as docs/windows.md says, would put desktop entries, menus and icons).
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../scripts/x11-session.sh"
source "$here/../../components/win32/tests/wine-session.sh"
installer=$(realpath "$1")
built_program=$(realpath "$2")
export WINEPREFIX=$(realpath -m "$3")

in_own_display "$0" "$@"

work=$(mktemp -d)
export HOME=$work/home
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
start_wine

install_dir="$WINEPREFIX/drive_c/Program Files (x86)/loopchart"
windows_install_dir='C:\Program Files (x86)\loopchart'
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/loopchart"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\loopchart'

# The value $1 of the uninstall entry, as `reg query` prints it: "<type> <data>".
entry_value() {
  "$wine" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name { $1 = ""; sub(/^ +/, ""); print; exit }'
}
expect_value() {
  local actual
  actual=$(entry_value "$1")
  [[ $actual == "$2" ]] || fail "the uninstall entry's $1 is '$actual', not '$2'"
}

silent_install() {
  timeout 120 "$wine" "$installer" /S </dev/null >/dev/null 2>&1 || fail "the silent install failed"
}

check_installed() {
  local what=$1 file
  for file in loopchart.exe Uninstall.exe LICENSE user-guide.txt; do
    [[ -f $install_dir/$file ]] || fail "$what: no $file in $windows_install_dir"
  done
  cmp -s "$install_dir/loopchart.exe" "$built_program" ||
    fail "$what: the installed loopchart.exe is not the one built"
  for file in loopchart.lnk "loopchart user guide.lnk"; do
    [[ -f $start_menu/$file ]] || fail "$what: no Start-menu shortcut $file"
  done
  expect_value DisplayName "REG_SZ loopchart"
  expect_value DisplayVersion "REG_SZ 1.0.0.0"
  expect_value Publisher "REG_SZ loopchart developers"
  expect_value DisplayIcon "REG_SZ $windows_install_dir\\loopchart.exe"
  expect_value InstallLocation "REG_SZ $windows_install_dir"
  # EstimatedSize: the installed files' size in KiB.
  local size bytes
  size=$(entry_value EstimatedSize)
  [[ $size =~ ^REG_DWORD\ (0x[0-9a-fA-F]+)$ ]] || fail "$what: no EstimatedSize DWORD: '$size'"
  bytes=$(cat "$install_dir"/* | wc -c)
  ((BASH_REMATCH[1] == bytes / 1024)) ||
    fail "$what: EstimatedSize is ${BASH_REMATCH[1]} KiB, the files take $bytes bytes"
  echo "$what: the program, its guide, their shortcuts and the uninstall entry are in place"
}

# The installed program, started through its Start-menu shortcut, opens its window and ends
# when asked to close the way a window manager asks. Wine's `start` returns once the shortcut has
# started the program (it cannot wait for what a shortcut starts, `/wait` or not), so its exit
# code is the launch's; the program's end is seen through the process its window names.
run_installed_program() {
  "$wine" start /unix "$start_menu/loopchart.lnk" 2>"$work/stderr" &
  local pid=$!
  local window program
  window=$(wine_main_window) || fail "the installed program opened no window Form1"
  program=$(xdotool getwindowpid "$window") || fail "the window Form1 names no process"
  find_client_area "$window" 852 524
  echo "the installed program opened Form1 with a client area of 852 x 524"
  request_close "$window"
  expect_exit_0 "$pid" "the shortcut's start"
  within 20 not_running "$program" || fail "the installed program still ran 20 s after closing"
  echo "the installed program ended once its window closed"
}

# The lines of the whole registry, both views, that name the program: wine64's regedit exports
# the 32-bit programs' keys where they are kept, under Wow6432Node.
registry_mentions() {
  local file
  file=$("$wine64" winepath -w "$work/registry.reg" 2>/dev/null | tr -d '\r')
  "$wine64" regedit /E "$file" </dev/null >/dev/null 2>&1 || fail "regedit could not export"
  iconv -f UTF-16LE -t UTF-8 "$work/registry.reg" | tr -d '\r' | grep -i 'loopchart' || true
}

silent_install
check_installed "the silent install"
run_installed_program

silent_install
check_installed "the install over the existing one"
[[ $(find "$WINEPREFIX/drive_c" -iname 'Uninstall.exe' -path '*loopchart*' | wc -l) -eq 1 ]] ||
  fail "the install over the existing one left a second uninstaller"

# The uninstaller copies itself to the temporary folder and ends; the copy does the work.
timeout 60 "$wine" "$windows_install_dir\\Uninstall.exe" /S </dev/null >/dev/null 2>&1 ||
  fail "the silent uninstall failed"
# Gone once the publisher's key, the uninstaller's last deletion, is.
gone() {
  [[ ! -e $install_dir && ! -e $start_menu ]] && [[ -z $(entry_value DisplayName) ]] &&
    ! "$wine" reg query 'HKLM\Software\loopchart developers' >/dev/null 2>&1
}
within 60 gone || fail "the silent uninstall left the program, its shortcut, its entry or its keys"
left=$(find "$WINEPREFIX/drive_c" -iname '*loopchart*')
[[ -z $left ]] || fail "the silent uninstall left files behind: $left"
mentions=$(registry_mentions)
[[ -z $mentions ]] || fail "the silent uninstall left the registry naming the program: $mentions"
left=$(find "$HOME" \( -iname '*loopchart*' -o -name '*.desktop' -o -name '*.menu' \
  -o -name '*.directory' \) -print)
[[ -z $left ]] || fail "the install and uninstall left in the home folder: $left"
echo "the silent uninstall left no file, shortcut or registry entry of the program, in the" \
  "prefix or in the home folder"
echo "1 passed, 0 failed"
