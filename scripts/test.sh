#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test: the signal core alone,
# the whole suite in the developer build and again (but for the soak) under AddressSanitizer
# and UndefinedBehaviorSanitizer, the fuzzers for a bounded time, valgrind over the widget
# tests, the Windows builds (the toolkit-free suites under wine64), and the format check. Stops
# at the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)
step() { printf '\n==== %s\n' "$*"; }

step "The signal core and the toolkit-free layers, with Qt out of reach"
cmake --preset core
cmake --build --preset core -j "$jobs"
ctest --preset core -j "$jobs"

step "The whole suite in the developer build"
cmake --preset dev
cmake --build --preset dev -j "$jobs"
dbus-run-session -- ctest --preset dev -j "$jobs"

step "The suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
# All but the day-long soak, which the developer build runs in full: under the sanitizers its
# 172,800 drawn frames take longer than the whole rest of this script.
dbus-run-session -- ctest --preset asan -j "$jobs" -LE soak

step "Fuzzing: the kept inputs, then each target for a bounded time"
bash scripts/run-fuzzers.sh 60

step "The widget tests under valgrind memcheck"
bash scripts/run-valgrind.sh build/dev

step "The Windows builds"
bash scripts/test-windows.sh

step "Format"
bash scripts/check-format.sh
