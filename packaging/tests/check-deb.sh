#!/usr/bin/env bash
# cpack makes one Debian package of the build, named and versioned after the project, that
# holds exactly the expected files under /usr, depends on the libraries the program links, and
# that lintian accepts: no error and no warning (its informational tags and notes are printed,
# and do not fail the check).
# Usage: check-deb.sh <build dir> <project version>
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi

shopt -s nullglob
debs=("$scratch"/*.deb)
if ((${#debs[@]} != 1)); then
  cat "$scratch/cpack.log"
  echo "FAIL: expected one .deb, cpack made ${#debs[@]}"
  exit 1
fi
deb=${debs[0]}
arch=$(dpkg --print-architecture)

[[ $(basename "$deb") == "loopchart_${version}_${arch}.deb" ]] || fail "package file is $(basename "$deb")"
for field in "Package loopchart" "Version $version" "Architecture $arch"; do
  read -r name want <<<"$field"
  got=$(dpkg-deb -f "$deb" "$name")
  [[ $got == "$want" ]] || fail "$name is '$got', expected '$want'"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Package names only: "libc6 (>= 2.34), libqt6widgets6 (>= 6.2.0)" -> libc6 libqt6widgets6
names=" $(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | tr '\n' ' ') "
for lib in libqt6widgets6 libc6; do
  [[ $names == *" $lib "* ]] || fail "Depends lacks $lib"
done

listing=$(dpkg-deb -c "$deb")
expected=$(grep -v '^#' "$here/installed-files.txt" | sed 's|^|usr/|' | sort)
actual=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sed 's|^\./||' | sort)
if [[ $actual != "$expected" ]]; then
  fail "package files differ from installed-files.txt (< expected, > packaged):"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
fi
awk '$6 == "./usr/bin/loopchart" {print $1}' <<<"$listing" | grep -qx -- '-rwxr-xr-x' \
  || fail "usr/bin/loopchart is not packaged as -rwxr-xr-x"
awk '$2 != "root/root" {print "not owned by root: " $6; bad = 1} END {exit bad}' <<<"$listing" \
  || fail "package entries not owned by root/root"

# Both count: lintian's exit code, and any error ("E: ") or warning ("W: ") line it prints.
if command -v lintian >/dev/null; then
  rc=0
  lintian --fail-on error,warning --tag-display-limit 0 --info "$deb" >"$scratch/lintian.log" 2>&1 \
    || rc=$?
  cat "$scratch/lintian.log"
  if ((rc != 0)) || grep -q '^[EW]: ' "$scratch/lintian.log"; then
    fail "lintian rejects $(basename "$deb") (exit code $rc)"
  fi
else
  fail "lintian is not installed"
fi
exit $status
