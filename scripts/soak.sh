#!/usr/bin/env bash
# The long battle soak: 60000 ticks (half an hour of game time) of the
# headless battle with respawns; fails on NaN or infinite motion, a stalled
# battle or resident memory that grows. Usage: scripts/soak.sh [ticks] [ships]
set -euo pipefail
cd "$(dirname "$0")/.."
TICKS=${1:-60000}
SHIPS=${2:-60}
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVOK_BENCH=ON >/dev/null
cmake --build "$BUILD" --target talvok_soak -j"${JOBS:-$(nproc)}"
start=$SECONDS
"$BUILD/bench/talvok_soak" "$TICKS" "$SHIPS"
printf 'soak of %s ticks passed in %d s\n' "$TICKS" $((SECONDS - start))
