#!/usr/bin/env bash
# Runs the widget tests (window_tests of a build folder, best a Debug one such as the dev
# preset's) under valgrind memcheck on the offscreen platform. Fails on any memory error and
# on any definite leak; tests/valgrind.supp holds suppressions for third-party noise only
# (fontconfig, glib, Qt's own one-time allocations), never for our code.
#
#   scripts/run-valgrind.sh BUILD_DIR
#   GTEST_FILTER=... scripts/run-valgrind.sh BUILD_DIR     another selection of tests
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: $0 BUILD_DIR}
filter=${GTEST_FILTER:-*}

# Every widget test runs: those that wait on real time (the 500 ms clock, the 20 ms clock under
# a message box) finish well inside their deadlines under valgrind. Should one not on a slower
# machine, leave it out with GTEST_FILTER=-Suite.Name.
status=0
for name in window_tests zoom_tests fault_tests; do
  binary="$build/tests/$name"
  [[ -x $binary ]] || { echo "no $binary: build the tests first" >&2; exit 2; }
  log=$(mktemp "${TMPDIR:-/tmp}/loopchart-valgrind-$name.XXXXXX.log")
  echo "== $name under valgrind memcheck (log: $log)"
  rc=0
  QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/offscreen-screen.json" valgrind --tool=memcheck --error-exitcode=1 \
    --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --suppressions=tests/valgrind.supp --gen-suppressions=all --num-callers=40 \
    --log-file="$log" "$binary" --gtest_filter="$filter" --gtest_brief=1 || rc=$?
  grep -E "ERROR SUMMARY|definitely lost" "$log" || true
  if ((rc != 0)); then
    echo "FAILED: valgrind or a test of $name reported a fault (exit $rc); see $log" >&2
    status=1
  fi
done
exit "$status"
