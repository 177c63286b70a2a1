#!/usr/bin/env bash
# The configured desktop entry passes desktop-file-validate without errors, warnings or hints.
# Usage: validate-desktop-entry.sh <file.desktop>
set -euo pipefail
file=$1

if ! report=$(desktop-file-validate "$file" 2>&1); then
  printf '%s\n' "$report"
  echo "FAIL: desktop-file-validate rejects $file"
  exit 1
fi
if [[ -n $report ]]; then
  printf '%s\n' "$report"
  echo "FAIL: desktop-file-validate has remarks on $file"
  exit 1
fi
echo "ok: $file"
