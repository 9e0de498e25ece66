#!/usr/bin/env bash
# Builds everything and runs every test: unit tests under ASan and UBSan,
# the fuzz targets for a short bounded time, and the optimised app and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
jobs=$(nproc)

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON -DORVEL_WERROR=ON
cmake --build build/asan -j "$jobs" --target all header_check
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan -j "$jobs" --output-on-failure --no-tests=error
scripts/shuffle-tests.sh build/asan

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVEL_BUILD_FUZZ=ON -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_APP=OFF
cmake --build build/fuzz -j "$jobs" --target fuzz_all
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure -L fuzz

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_BUILD_BENCH=ON -DORVEL_BUILD_TESTS=OFF \
  -DORVEL_WERROR=ON
cmake --build build/release -j "$jobs"
build/release/app/orvel --headless --frames 150
build/release/app/orvel --headless --unthrottled --frames 1200 --world tools/loopback_server/developed_world.json
