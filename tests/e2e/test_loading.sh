#!/usr/bin/env bash
# While the game loads, its window shows the splash, its picture filling the
# window from edge to edge; a close request that comes during the load ends
# the game with status 0 (the load stops at its next step). GAME_EMULATOR runs a binary of another kind (see lib.sh).
set -u
source "$(dirname "$0")/lib.sh"
prepare_game "$1" "$2"
# The watcher runs first and finds the window itself: the load may take
# only a fraction of a second, and the window is gone soon after.
/usr/bin/python3 "$E2E_DIR/splashclose.py" "$WORKDIR/Textures/splashScreen.png" "$WORKDIR/splash.png" &
watcher=$!
(cd "$WORKDIR" && ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} exec ${GAME_EMULATOR:-} "$GAME_BIN" >"$GAME_LOG" 2>&1) &
GAME_PID=$!
wait $watcher || fail "the splash was not on screen while the game loaded"
for i in $(seq 1 $((300 * SLOW))); do
	kill -0 $GAME_PID 2>/dev/null || break
	sleep 0.1
done
kill -0 $GAME_PID 2>/dev/null && fail "game still running $((30 * SLOW)) s after a close request during the load"
wait $GAME_PID
status=$?
GAME_PID=
[ $status -eq 0 ] || fail "exit status $status after a close request during the load"
# The splash as the watcher saw it, kept to look at.
art=${TALVOK_ARTIFACTS:-/tmp/talvok-artifacts}
mkdir -p "$art" && cp "$WORKDIR/splash.png" "$art/splash-$(basename "${GAME_BIN}")${GAME_EMULATOR:+-emulated}.png" 2>/dev/null
echo "loading test passed"
