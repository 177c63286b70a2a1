#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, no
# Qt) and runs each fuzz target for the given number of seconds on a copy of its seed corpus
# in a temporary folder, so the tree is not touched. The kept inputs under fuzz/regressions/
# are replayed first. Fails on any crash, hang, leak or sanitizer finding; the input that
# caused it is left in the temporary folder, whose path is printed.
#
#   scripts/run-fuzzers.sh [SECONDS_PER_TARGET]       (default 60)
#   LOOPCHART_FUZZ_BUILD_DIR=/tmp/fuzz-build ...       another build folder than build/fuzz
#   JOBS=2 ...                                         build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS_PER_TARGET]" >&2; exit 2; }
build=${LOOPCHART_FUZZ_BUILD_DIR:-build/fuzz}
jobs=${JOBS:-$(nproc)}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"

work=$(mktemp -d "${TMPDIR:-/tmp}/loopchart-fuzz.XXXXXX")
echo "fuzz work folder: $work"
status=0
for target in layout pointdata; do
  fuzzer="$build/fuzz/${target}_fuzzer"
  corpus="$work/corpus/$target"
  artifacts="$work/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  cp fuzz/corpus/"$target"/* "$build"/fuzz/seeds/"$target"/* "$corpus"/
  options=(-timeout=5 -rss_limit_mb=2048 -artifact_prefix="$artifacts" -print_final_stats=1)
  [[ -f fuzz/$target.dict ]] && options+=(-dict="fuzz/$target.dict")

  if compgen -G "fuzz/regressions/$target/*" >/dev/null; then
    echo "== $target: replaying the kept inputs"
    if ! "$fuzzer" "${options[@]}" fuzz/regressions/"$target"/* >"$work/$target-regressions.log" 2>&1; then
      echo "FAILED: a kept input of $target fails again; see $work/$target-regressions.log" >&2
      tail -n 30 "$work/$target-regressions.log" >&2
      status=1
      continue
    fi
  fi

  echo "== $target: fuzzing for ${seconds}s"
  if "$fuzzer" "${options[@]}" -max_total_time="$seconds" "$corpus" >"$work/$target.log" 2>&1; then
    grep -E '^stat::|^#[0-9]+.*DONE' "$work/$target.log" || true
    echo "   corpus: $(find "$corpus" -type f | wc -l) inputs"
  else
    echo "FAILED: $target found a fault; input in $artifacts, log $work/$target.log" >&2
    grep -E 'ERROR|SUMMARY|FUZZ FINDING|runtime error|Test unit written' "$work/$target.log" >&2 || true
    status=1
  fi
done
if ((status == 0)); then
  rm -rf "$work"
  echo "fuzzing: no findings"
fi
exit "$status"
