#!/usr/bin/env bash
# Builds everything and runs every test: unit tests under ASan and UBSan,
# the fuzz targets for a short bounded time, and the optimised app and benchmarks.
# Each phase prints its wall time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
jobs=$(nproc)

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
phase "release app runs"
