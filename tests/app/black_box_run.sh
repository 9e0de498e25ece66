#!/usr/bin/env bash
# The game against the loopback server run as its own process: the server's
# fault control closes the connection right after the initial fetch's last
# reply, the game goes back to the login form and logs in again, and the
# server sees heartbeats. Usage: black_box_run.sh SERVER APP
set -euo pipefail
server=$1
app=$2
dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
"$server" --game-port 0 --http-port 0 --close-after-fetch >"$dir/server.out" 2>"$dir/server.err" &
pid=$!
for _ in $(seq 100); do
  grep -q '^game ' "$dir/server.out" && break
  sleep 0.1
done
http=$(sed -n 's|^game .* http http://127.0.0.1:\([0-9]*\)$|\1|p' "$dir/server.out")
[ -n "$http" ] || { echo "the server did not start"; cat "$dir/server.err"; exit 1; }
# The heartbeat runs on the wall clock (30 s): 1,500 frames at 30 a second give it 50 s,
# the second login included.
ORVEL_PREFERENCES="$dir/preferences.json" XDG_DATA_HOME="$dir" "$app" --server "127.0.0.1:$http" --headless \
  --frames 1500 >"$dir/app.out" 2>"$dir/app.err" || { echo "the game failed"; tail -40 "$dir/app.out" "$dir/app.err"; exit 1; }
grep -q "lost" "$dir/app.err" "$dir/app.out" || { echo "no loss was logged"; exit 1; }
grep -q "^Login: " "$dir/app.out" || { echo "the main game was not reached"; exit 1; }
sleep 0.3  # the server prints what it received every 100 ms
grep -q "^heartbeat 1$" "$dir/server.out" || { echo "no heartbeat reached the server"; cat "$dir/server.out"; exit 1; }
grep -q "fault control closes" "$dir/server.err" "$dir/server.out" || { echo "the fault control did not act"; exit 1; }
echo "black-box run: fault, back to login, second login, heartbeats"
