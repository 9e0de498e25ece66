#!/usr/bin/env bash
# Builds everything and runs every test: unit tests under ASan and UBSan,
# the fuzz targets for a short bounded time, and the optimised app and benchmarks.
# Each phase prints its wall time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
jobs=$(nproc)

# Tests and app runs keep preferences and saved worlds in a folder of their own,
# never the user's, so a run never depends on an earlier one.
app_data=$(mktemp -d)
trap 'rm -rf "$app_data"' EXIT
export XDG_DATA_HOME="$app_data"
unset ORVEL_PREFERENCES

started=$SECONDS
phase_started=$SECONDS
phase() {
  echo "== $1: $((SECONDS - phase_started)) s (total $((SECONDS - started)) s)"
  phase_started=$SECONDS
}

# lld links the large sanitized test executables several times faster than the default linker.
linker=()
if command -v ld.lld >/dev/null; then
  linker=(-DORVEL_LINKER=lld)
fi

# Line tables only (-g1): sanitizer reports keep their file:line, the objects shrink to a fraction.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON -DORVEL_WERROR=ON \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DORVEL_PCH=ON "${linker[@]}"
cmake --build build/asan -j "$jobs" --target all header_check
phase "ASan build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan -j "$jobs" --output-on-failure --no-tests=error
phase "ASan tests"
scripts/shuffle-tests.sh build/asan
phase "shuffled tests"

env CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVEL_BUILD_FUZZ=ON -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_APP=OFF "${linker[@]}"
cmake --build build/fuzz -j "$jobs" --target fuzz_all
phase "fuzz build"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure -L fuzz
phase "fuzz runs"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_BUILD_BENCH=ON -DORVEL_BUILD_TESTS=OFF \
  -DORVEL_WERROR=ON "${linker[@]}"
cmake --build build/release -j "$jobs"
phase "release build"
build/release/app/orvel --headless --frames 150
build/release/app/orvel --headless --unthrottled --frames 1200 --world tools/loopback_server/developed_world.json
# Against the loopback server as a process of its own: unthrottled frames still log in and play.
server_out="$app_data/server.out"
build/release/tools/loopback_server/orvel_loopback_server --game-port 0 --http-port 0 \
  --save "$app_data/server.sqlite" >"$server_out" &
server_pid=$!
for _ in $(seq 100); do grep -q '^game ' "$server_out" && break; sleep 0.1; done
http_port=$(sed -n 's|^game .* http http://127.0.0.1:\([0-9]*\)$|\1|p' "$server_out")
status=0
build/release/app/orvel --headless --unthrottled --frames 1200 --server "127.0.0.1:$http_port" || status=$?
kill "$server_pid"
wait "$server_pid" || true
[ "$status" -eq 0 ]
phase "release app runs"
