#!/usr/bin/env bash
# An install of the build into a scratch prefix holds exactly the expected files, and the
# desktop entry, icons and metainfo in it point at each other and at the installed program.
# Usage: check-install.sh <build dir>
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
prefix="$root/usr"
status=0
fail() { echo "FAIL: $*"; status=1; }

if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: cmake --install $build"
  exit 1
fi

expected=$(grep -v '^#' "$here/installed-files.txt" | sort)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
if [[ $actual != "$expected" ]]; then
  fail "installed files differ from installed-files.txt (< expected, > installed):"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
fi
[[ -x $prefix/bin/loopchart ]] || fail "bin/loopchart is not executable"

desktop="$prefix/share/applications/org.loopchart.LoopChart.desktop"
if [[ -f $desktop ]]; then
  key() { sed -n "s/^$1=//p" "$desktop"; }
  command=$(key Exec | cut -d' ' -f1)
  [[ -x $prefix/bin/$command ]] || fail "Exec=$(key Exec) names no installed program"
  # Qt sets the window's WM_CLASS to the executable's name; the desktop must match it.
  [[ $(key StartupWMClass) == "$command" ]] || fail "StartupWMClass=$(key StartupWMClass), program is $command"
  icon=$(key Icon)
  for file in "icons/hicolor/48x48/apps/$icon.png" "icons/hicolor/scalable/apps/$icon.svg"; do
    [[ -f $prefix/share/$file ]] || fail "Icon=$icon but share/$file is not installed"
  done
fi
png="$prefix/share/icons/hicolor/48x48/apps/org.loopchart.LoopChart.png"
if [[ -f $png ]]; then
  size=$(identify -format '%wx%h' "$png")
  [[ $size == 48x48 ]] || fail "the 48x48 icon is $size"
fi

# Checks the metainfo against the installed tree, e.g. that its launchable desktop entry is there.
if ! appstreamcli validate-tree --no-net --strict "$root"; then
  fail "appstreamcli validate-tree rejects the installed tree"
fi
exit $status
