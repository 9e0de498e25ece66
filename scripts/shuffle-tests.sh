#!/usr/bin/env bash
# Runs every unit-test binary of a build in one process each, in shuffled
# order and three times over, so tests that lean on one another's leftovers
# (process-wide counters, statics, a world left behind) fail here.
# Usage: scripts/shuffle-tests.sh [build dir, default build/asan] [shuffle seed, default a new one]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
seed=${2:-$((RANDOM % 99999 + 1))}
mapfile -t binaries < <(find "$build/tests" -type f -executable -name '*_tests' | sort)
if [ ${#binaries[@]} -eq 0 ]; then
  echo "no test binaries under $build/tests" >&2
  exit 1
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for b in "${binaries[@]}"; do
  args=(--gtest_shuffle --gtest_random_seed="$seed" --gtest_repeat=3 --gtest_brief=1)
  if [[ "$(basename "$b")" == *_window_tests ]]; then
    # Window tests need a display: a virtual one, without leak checks (as in CTest).
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$b" "${args[@]}" >"$logs/$(basename "$b").log" 2>&1 &
  else
    "$b" "${args[@]}" >"$logs/$(basename "$b").log" 2>&1 &
  fi
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    name=$(basename "${binaries[$i]}")
    echo "FAILED: $name (shuffled with seed $seed, repeated; rerun: scripts/shuffle-tests.sh $build $seed)"
    grep -E '^\[  FAILED  \]' "$logs/$name.log" | sort -u || true
    failed=1
  fi
done
exit $failed
