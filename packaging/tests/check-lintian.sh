#!/usr/bin/env bash
# lintian accepts the Debian package cpack makes of the build: no error and no warning (its
# informational tags and notes are printed, and do not fail the check).
# Usage: check-lintian.sh <build dir>
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

command -v lintian >/dev/null || { echo "FAIL: lintian is not installed"; exit 1; }
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
shopt -s nullglob
debs=("$scratch"/*.deb)
((${#debs[@]} == 1)) || { echo "FAIL: expected one .deb, cpack made ${#debs[@]}"; exit 1; }

# Both count: lintian's exit code, and any error ("E: ") or warning ("W: ") line it prints.
rc=0
lintian --fail-on error,warning --tag-display-limit 0 --info "${debs[0]}" >"$scratch/lintian.log" 2>&1 || rc=$?
cat "$scratch/lintian.log"
if ((rc != 0)) || grep -q '^[EW]: ' "$scratch/lintian.log"; then
  echo "FAIL: lintian rejects $(basename "${debs[0]}") (exit code $rc)"
  exit 1
fi
echo "lintian accepts $(basename "${debs[0]}")"
