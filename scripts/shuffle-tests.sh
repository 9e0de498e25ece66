#!/usr/bin/env bash
# Runs every unit-test binary of a build in one process each, in shuffled
# order and three times over, so tests that lean on one another's leftovers
# (process-wide counters, statics, a world left behind) fail here.
# The longest tests (the venue route scenarios, the robustness run and the
# developed venue's headless run) run once in the shuffled pass with every
# other test of their binary and are left out of its repeats, which a second
# process runs at the same time: each is one seeded run of a deterministic
# world, and running the same world twice in one process gives the same log
# is itself a test (VenueHarness.TwoRunsWithOneSeedGiveTheSameLog).
# Usage: scripts/shuffle-tests.sh [build dir, default build/asan] [shuffle seed, default a new one]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
seed=${2:-$((RANDOM % 99999 + 1))}
repeats=3
# binary name -> gtest filter of the tests shuffled once only
declare -A once=([venue_tests]='Harness/VenueRoutes.*' [venue_rig_tests]='VenueRobustness.*'
  [app_tests]='HeadlessVenue.TheDevelopedVenue*')
mapfile -t binaries < <(find "$build/tests" -type f -executable -name '*_tests' | sort)
if [ ${#binaries[@]} -eq 0 ]; then
  echo "no test binaries under $build/tests" >&2
  exit 1
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
names=()
start() {  # start <binary> <log name> <gtest args...>
  local b=$1 log=$2
  shift 2
  if [[ "$(basename "$b")" == *_window_tests ]]; then
    # Window tests need a display: a virtual one, without leak checks (as in CTest).
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a -n $((140 + 10 * ${#pids[@]})) -s "-screen 0 1280x1024x24 -noreset" "$b" "$@" >"$logs/$log.log" 2>&1 &
  else
    "$b" "$@" >"$logs/$log.log" 2>&1 &
  fi
  pids+=($!)
  names+=("$log")
}
for b in "${binaries[@]}"; do
  name=$(basename "$b")
  args=(--gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1)
  if [ -n "${once[$name]:-}" ]; then
    start "$b" "$name" "${args[@]}" --gtest_repeat=1
    # The next seed: its orders differ from the first pass's, as gtest's own repeats do.
    start "$b" "$name.repeats" --gtest_shuffle --gtest_random_seed=$((seed % 99999 + 1)) --gtest_brief=1 \
      --gtest_repeat=$((repeats - 1)) --gtest_filter="-${once[$name]}"
  else
    start "$b" "$name" "${args[@]}" --gtest_repeat=$repeats
  fi
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "FAILED: ${names[$i]} (shuffled with seed $seed, repeated; rerun: scripts/shuffle-tests.sh $build $seed)"
    grep -E '^\[  FAILED  \]' "$logs/${names[$i]}.log" | sort -u || true
    failed=1
  fi
done
exit $failed
