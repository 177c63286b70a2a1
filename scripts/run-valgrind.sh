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
binary="$build/tests/window_tests"
[[ -x $binary ]] || { echo "no $binary: build the tests first" >&2; exit 2; }

# Every test runs: those that wait on real time (the 500 ms clock, the 20 ms clock under two
# message boxes) finish well inside their deadlines under valgrind. Should one not on a slower
# machine, leave it out here, e.g.
#   GTEST_FILTER=-WindowTest.AFailingHandlerIsReportedOneBoxAtATimeWhileTheLoopGoesOn
filter=${GTEST_FILTER:-*}

log=$(mktemp "${TMPDIR:-/tmp}/loopchart-valgrind.XXXXXX.log")
echo "valgrind log: $log"
status=0
QT_QPA_PLATFORM=offscreen valgrind --tool=memcheck --error-exitcode=1 \
  --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
  --suppressions=tests/valgrind.supp --gen-suppressions=all --num-callers=40 \
  --log-file="$log" "$binary" --gtest_filter="$filter" || status=$?
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost" "$log" || true
if ((status != 0)); then
  echo "FAILED: valgrind or a test reported a fault (exit $status); see $log" >&2
fi
exit "$status"
