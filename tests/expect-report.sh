#!/usr/bin/env bash
# expect-report.sh <program> <message>: the program reports exactly one message box with
# <message> and exits with code 0.
set -u
out=$(timeout 20 "$1" 2>/dev/null)
rc=$?
expected="report: $2"
if [[ $rc -ne 0 ]]; then echo "exit code $rc, expected 0"; exit 1; fi
if [[ "$out" != "$expected" ]]; then
  printf 'expected one report:\n  %s\nfound:\n%s\n' "$expected" "$out"
  exit 1
fi
echo "reported \"$2\" and returned 0"
