#!/usr/bin/env bash
# Measures the start-up time of the game to its main menu under Xvfb: from
# launch until the window first shows the drawn main menu, found by polling
# the window's pixels every few milliseconds (tests/e2e/picture.py).
# Usage: scripts/measure-startup.sh [build/talvok] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build/talvok}")
RUNS=${2:-3}
if [ -z "${DISPLAY:-}" ]; then
	exec tests/with-display.sh "$0" "$BIN" "$RUNS"
fi
run_once() {
	local work start seen pid
	work=$(mktemp -d)
	cp -r data/. "$work"/
	rm -rf "$work/cfg"
	start=$(date +%s.%N)
	(cd "$work" && ALSOFT_DRIVERS=null exec "$BIN" >/dev/null 2>&1) &
	pid=$!
	seen=$(/usr/bin/python3 tests/e2e/picture.py watch-menu 60) || { kill $pid; echo "the menu did not appear" >&2; exit 1; }
	kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
	rm -rf "$work"
	echo "$start $seen" | awk '{printf "start-up to main menu: %.2f s\n", $2 - $1}'
}
for i in $(seq 1 "$RUNS"); do run_once; done
