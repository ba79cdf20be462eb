#!/usr/bin/env bash
# Measures the main loop's rate at the main menu under Xvfb: the game runs
# with the frame counter bench/swapcount.c preloaded (build with
# -DTALVOK_BENCH=ON), which logs every buffer swap and every repaint request
# (one per tick). Once the main menu is up it counts both over SECONDS and
# prints frames and ticks per second against the nominal 33.33 of a 30 ms
# tick, the frame intervals' spread, and where the long ones (50 ms and
# more) went: waiting in the swap for the rasteriser and the X server,
# waiting in depth or colour reads in the middle of the frame, and the rest
# (the game's drawing and ticks, and time the busy cores gave to others).
# Pin it to fewer cores with taskset (Xvfb is pinned with it):
#   taskset -c 0,1 scripts/measure-tickrate.sh
# Usage: scripts/measure-tickrate.sh [build/talvok] [seconds] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build/talvok}")
SECONDS_TO_COUNT=${2:-30}
RUNS=${3:-1}
PRELOAD=$(realpath -m "${SWAPCOUNT_LIB:-$(dirname "$BIN")/bench/libswapcount.so}")
[ -f "$PRELOAD" ] || { echo "no $PRELOAD: configure with -DTALVOK_BENCH=ON and build" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
	exec tests/with-display.sh env SWAPCOUNT_LIB="$PRELOAD" "$0" "$BIN" "$SECONDS_TO_COUNT" "$RUNS"
fi

run_once() {
	local work pid win status=0
	work=$(mktemp -d /tmp/talvok-tickrate.XXXXXX)
	cp -r data/. "$work"/
	rm -rf "$work/cfg"
	(cd "$work" && ALSOFT_DRIVERS=null TALVOK_SWAP_LOG="$work/swap.log" LD_PRELOAD="$PRELOAD" \
		exec "$BIN" >"$work/game.log" 2>&1) &
	pid=$!
	win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Talvok-1$' | head -1 || true)
	[ -n "$win" ] || { echo "the game window did not appear" >&2; kill $pid; exit 1; }
	# The main menu is up once frames come steadily (before it there are
	# only the splash and the loading tick); then count for SECONDS.
	/usr/bin/python3 - "$work/swap.log" "$SECONDS_TO_COUNT" "$win" "${FLY:-0}" <<'EOF' || status=$?
import subprocess, sys, time
path, seconds, win, fly = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4] == "1"
nominal = 1000.0 / 30.0

def read(since, until):
    # Times of each kind in [since, until), and of every call and return by
    # its count (a call counted just inside the window may return after it).
    times = {"S": [], "R": []}
    calls = {"S": {}, "s": {}, "P": {}, "p": {}}
    try:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) != 3:
                    continue
                if parts[0] in calls:
                    calls[parts[0]][int(parts[1])] = int(parts[2])
                if parts[0] in times and since <= int(parts[2]) < until:
                    times[parts[0]].append(int(parts[2]))
    except FileNotFoundError:
        pass
    times["calls"] = calls
    return times

give_up = time.monotonic() + 300
while True:
    now = time.monotonic_ns()
    if len(read(now - 2 * 10**9, now)["S"]) >= 40:
        break
    if time.monotonic() > give_up:
        sys.exit("the main menu was not reached: frames do not come steadily")
    time.sleep(0.2)
time.sleep(1)

def xdo(*args):
    subprocess.run(["xdotool"] + list(args), check=False)

if fly:
    geometry = subprocess.run(["xdotool", "getwindowgeometry", win], capture_output=True, text=True).stdout
    w, h = (int(v) for v in geometry.split("Geometry: ")[1].split()[0].split("x"))
    xdo("mousemove", "--window", win, str(w // 2), str(h * 7 // 10), "click", "1")  # Creative
    time.sleep(3)
    xdo("windowfocus", "--sync", win)
    xdo("keydown", "--window", win, "shift")
    time.sleep(0.2)
    xdo("keyup", "--window", win, "shift")  # undock
    xdo("keydown", "--window", win, "w", "Left")
    time.sleep(2)
t0 = time.monotonic_ns()
time.sleep(seconds)
t1 = time.monotonic_ns()
if fly:
    xdo("keyup", "--window", win, "w", "Left")
times = read(t0, t1)

def rate(ts):
    # Over the intervals between the first and the last event counted.
    return (len(ts) - 1) * 1e9 / (ts[-1] - ts[0]) if len(ts) > 1 else 0.0

swaps, ticks = times["S"], times["R"]
gaps = sorted((b - a) / 1e6 for a, b in zip(swaps, swaps[1:]))
print("over %.1f s: %d swaps, %d repaint requests (ticks)" % ((t1 - t0) / 1e9, len(swaps), len(ticks)))
print("frames per second: %.2f (%.1f%% of %.2f)" % (rate(swaps), 100 * rate(swaps) / nominal, nominal))
print("ticks per second:  %.2f (%.1f%% of %.2f)" % (rate(ticks), 100 * rate(ticks) / nominal, nominal))
if gaps:
    print("frame interval ms: median %.1f, 99th percentile %.1f, longest %.1f"
          % (gaps[len(gaps) // 2], gaps[min(len(gaps) - 1, int(len(gaps) * 0.99))], gaps[-1]))
    bins = {}
    for g in gaps:
        b = min(int(g // 25) * 25, 200)
        bins[b] = bins.get(b, 0) + 1
    print("frame intervals by 25 ms: " + ", ".join("%s%d: %d" % ("" if b < 200 else ">=", b, bins[b]) for b in sorted(bins)))

calls = times["calls"]
swap_at = {t: n for n, t in calls["S"].items()}

def waited(kind, a, b):
    # Time inside the calls of a kind that began in [a, b).
    begun, returned = calls[kind.upper()], calls[kind]
    return sum(returned[n] - t for n, t in begun.items() if a <= t < b and n in returned) / 1e6

# A frame runs from the return of the previous swap to the return of its own.
longs = []
for prev, cur in zip(swaps, swaps[1:]):
    if (cur - prev) / 1e6 < 50:
        continue
    n = swap_at[cur]
    if n - 1 not in calls["s"] or n not in calls["s"]:
        continue
    a, b = calls["s"][n - 1], calls["s"][n]
    longs.append(((b - a) / 1e6, waited("s", cur, cur + 1), waited("p", a, b),
                  sum(1 for t in ticks if a <= t < b)))
if longs:
    k = len(longs)
    total, swap, reads = (sum(x[i] for x in longs) / k for i in range(3))
    print("frames of 50 ms and more: %d, on average %.1f ms: swap %.1f, reads %.1f, the rest %.1f; %.1f ticks each"
          % (k, total, swap, reads, total - swap - reads, sum(x[3] for x in longs) / k))
EOF
	/usr/bin/python3 tests/e2e/wmclose.py "$win" 2>/dev/null || kill $pid 2>/dev/null || true
	wait $pid 2>/dev/null || true
	rm -rf "$work"
	return $status
}
for i in $(seq 1 "$RUNS"); do run_once; done
