#!/usr/bin/env bash
# Builds the optimised game and runs it headless; extra arguments go to the
# game (scripts/run.sh --window plays it in a window). Without arguments it
# plays 80 s of game time on the fixed 1/30 s step, as fast as the machine
# runs (the login takes some of it): a venue summary line every 10 s of game
# time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target orvel
if [ $# -eq 0 ]; then set -- --headless --unthrottled --frames 2400; fi
exec build/release/app/orvel "$@"
