#!/usr/bin/env bash
# A real client first tries a port where no server listens: the refusal
# shows on the Connect button at once. Then the test server in its hostile
# mode sends it 20,000 random and malformed frames (every kind with wrong
# lengths, slots outside 0-15, counts beyond the frame, NaN and infinite
# floats, huge and stale ticks, unknown kinds, frames split across segments
# and many in one) and closes. The client must not crash and must not
# freeze: its window keeps being redrawn throughout. Then it connects to a
# sane server on the same port, launches, is placed in an area and closes
# with exit status 0. HOSTILE_FRAMES overrides the count (longer runs by
# hand).
set -u
GAME_BIN_ARG=$(readlink -f "$1")
GAME_DATA_ARG=$(readlink -f "$2")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

# A port with no server yet: the attempt is refused, the Connect button
# says so at once and the window runs on.
start_server
PORT=$SERVER_PORT
stop_server
start_client 0 Alice
use_client 0
wait_for_settle "$shots/main.png" || net_fail "the main menu did not settle"
click 0.5 0.5	# MultiPlayer
wait_for_change "$shots/main.png" "$shots/multi.png" || net_fail "no multiplayer page"
wait_for_settle "$shots/multi.png" || net_fail "the multiplayer page did not settle"
click 0.5 0.3	# Connect
traced '^net: end 1 ' 20 || net_fail "a refused connection was not noticed"
screenshot "$shots/refused.png"
game_alive || net_fail "the client ended after a refused connection"

start_server_on "$PORT" --hostile --frames "${HOSTILE_FRAMES:-20000}"
wait_for_settle "$shots/multi-again.png" || net_fail "the multiplayer page did not settle after the refusal"
click 0.5 0.3	# Connect

# While the server rages, the client keeps going: the level behind the
# menu flies on, or play runs, or the client is back at the menu, or it
# reads frames. A frozen client shows the same picture and reads nothing
# for ten seconds. (A well jump stops the drawing on purpose while the
# client waits for its area; on a slow machine the rest of the stream
# takes longer than that to read.)
n=0
same=0
lines=0
screenshot "$shots/hostile-0.png"
until [ "$(grep -c '^net: end' "$GAME_LOG")" -ge 2 ]; do
	game_alive || net_fail "the client ended during the hostile run"
	sleep 1
	n=$((n + 1))
	screenshot "$shots/hostile-$n.png"
	was=$lines
	lines=$(wc -l <"$GAME_LOG")
	if cmp -s "$shots/hostile-$((n - 1)).png" "$shots/hostile-$n.png" && [ "$lines" = "$was" ]; then
		same=$((same + 1))
		[ $same -ge $((10 * SLOW)) ] && net_fail "the client froze during the hostile run"
	else
		same=0
	fi
	rm -f "$shots/hostile-$((n - 1)).png"
	[ $n -ge $((600 * SLOW)) ] && net_fail "the hostile run did not end"
done
grep -E 'hostile session|dropped' "$SERVER_DIR/server.err"
kill -0 "$SERVER_PID" 2>/dev/null || echo "note: the hostile server had ended by itself"
stop_server
grep -aE "^net: (end|read|socket|connection)" "$GAME_LOG"
dropped=$(grep -cE '^net: [0-9]+ dropped$' "$GAME_LOG")
handled=$(grep -c ' ok' "$GAME_LOG")
echo "hostile run: $handled frames handled, $dropped dropped"
[ "$dropped" -gt 0 ] || net_fail "no hostile frame was dropped: did the run reach the client?"
# Every frame sent reached the client: the server ends the session without
# a reset, which would make the client's system discard the unread rest.
# The one other end allowed is the client's own: halted after a well jump
# with no area given, it leaves after its time limit. A slow machine takes
# longer than that to read the rest of the stream.
sent=$(sed -n 's/^server: hostile session on slot [0-9]* done, \([0-9]*\) frames$/\1/p' "$SERVER_DIR/server.err" | head -1)
got=$(sed -n 's/^net: end [0-9]* after \([0-9]*\) frames, .*$/\1/p' "$GAME_LOG" | tail -1)
echo "hostile run: the server sent $sent frames, the client read $got"
[ -n "$sent" ] && [ -n "$got" ] || net_fail "no frame counts from the server and the client"
if grep -aq '^net: no area from the server within' "$GAME_LOG"; then
	[ "$got" -le "$sent" ] || net_fail "the client read $got frames, more than the $sent sent"
	echo "hostile run: the client stopped waiting for an area and left after $got frames"
else
	[ "$got" = "$sent" ] || net_fail "the client read $got of the $sent frames sent"
fi

# The connection ends with the server; the client is playable again. A
# sane server on the same port takes it into an area.
start_server_on "$PORT"
game_alive || net_fail "the client ended after the hostile run"
# The hostile texts stay on screen in the menu's green for a while: a menu
# is looked for below them.
export TALVOK_MENU_SKIP_TOP=0.3
# A client halted for its area shows its last picture until it has loaded
# the free-play level again: the clicks below wait for a new one.
wait_for_change "$shots/hostile-$n.png" "$shots/after-hostile.png" 180 ||
	net_fail "the client's picture stood still after the hostile run"
# Back at the menu: with the in-game menu closed, Escape opens it. A slow
# client (it reloads the free-play level) takes its time to draw the menu,
# and an Escape pressed meanwhile would close it again.
deadline=$((SECONDS + 120 * SLOW))
looks=0
while ! wait_for_menu 15; do
	looks=$((looks + 1))
	cp "$WORKDIR/menu.png" "$shots/no-menu-$looks.png"
	[ $SECONDS -lt $deadline ] || net_fail "the client did not come back to a menu"
	press Escape
done
: >"$GAME_LOG.mark"
cp "$GAME_LOG" "$GAME_LOG.before"
connect_and_launch_again() {
	# The multiplayer page or the main page: "Back" leads from the first to
	# the second, and is nothing on the second.
	wait_for_settle "$shots/menu2.png" || net_fail "the menu did not settle after the hostile run"
	click 0.2 0.5	# Back
	sleep 1
	wait_for_settle "$shots/main2.png" || net_fail "the main page did not settle after the hostile run"
	click 0.5 0.5	# MultiPlayer
	wait_for_change "$shots/main2.png" "$shots/multi2.png" || net_fail "no multiplayer page after the hostile run"
	wait_for_settle "$shots/multi2.png" || net_fail "the multiplayer page did not settle"
	click 0.5 0.3	# Connect
	local before
	before=$(wc -l <"$GAME_LOG.before")
	local deadline=$((SECONDS + 30 * SLOW))
	until tail -n +$((before + 1)) "$GAME_LOG" | grep -q '^net: 3 ok'; do
		[ $SECONDS -lt $deadline ] || net_fail "no character page from the sane server"
		sleep 0.2
	done
	wait_for_change "$shots/multi2.png" "$shots/character.png" || net_fail "the character page was not drawn"
	wait_for_settle "$shots/character.png" || net_fail "the character page did not settle"
	click 0.8 0.89
	sleep 0.3
	click 0.8 0.1	# Launch
	deadline=$((SECONDS + 60 * SLOW))
	until tail -n +$((before + 1)) "$GAME_LOG" | grep -q '^net: 65 ok online 1'; do
		[ $SECONDS -lt $deadline ] || net_fail "not placed in an area by the sane server"
		game_alive || net_fail "the client ended while launching"
		sleep 0.2
	done
}
connect_and_launch_again
screenshot "$shots/sane-area.png"
echo "sane server: $(tail -n +$(($(wc -l <"$GAME_LOG.before") + 1)) "$GAME_LOG" | grep -m1 '^net: 65 ok online 1')"
expect_clean_exit
C_PID[0]=
CLIENT_PIDS=()
