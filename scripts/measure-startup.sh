#!/usr/bin/env bash
# Measures the start-up time of the game to its main menu under Xvfb: from
# launch until the first Escape is handled (the key is ignored until the
# main-menu mode is reached, and the toggle writes cfg/cfg.txt).
# Usage: scripts/measure-startup.sh [build/talvok] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build/talvok}")
RUNS=${2:-3}
if [ -z "${DISPLAY:-}" ]; then
	exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$BIN" "$RUNS"
fi
run_once() {
	local work
	work=$(mktemp -d)
	cp -r data/. "$work"/
	rm -rf "$work/cfg"
	local start end
	start=$(date +%s.%N)
	(cd "$work" && ALSOFT_DRIVERS=null exec "$BIN" >/dev/null 2>&1) &
	local pid=$!
	local win
	win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Talvok-1$' | head -1 || true)
	[ -n "$win" ] || { echo "the game window did not appear" >&2; exit 1; }
	xdotool windowfocus --sync "$win" 2>/dev/null || true
	until [ -f "$work/cfg/cfg.txt" ]; do
		xdotool key Escape 2>/dev/null || true
		sleep 0.02
	done
	end=$(date +%s.%N)
	kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
	rm -rf "$work"
	echo "$start $end" | awk '{printf "start-up to main menu: %.2f s\n", $2 - $1}'
}
for i in $(seq 1 "$RUNS"); do run_once; done
