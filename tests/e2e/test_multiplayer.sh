#!/usr/bin/env bash
# Two real game clients and the project's test server on loopback: both
# connect from the multiplayer page, launch a character and are placed in
# the same area; each receives the other's ship states (the server's relay
# log and the clients' frame traces) and sees the other's ship move; a chat
# line typed in one shows in the other; one jumps to another well and the
# other sees its ship leave the area; it disconnects from the menu and the
# other sees it leave; both windows close with exit status 0.
# Screenshots of both windows are kept with the artefacts of a failure.
set -u
GAME_BIN_ARG=$(readlink -f "$1")
GAME_DATA_ARG=$(readlink -f "$2")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

start_server
start_client 0 Alice
start_client 1 Bobby
connect_and_launch 0
T0=$SECONDS
connect_and_launch 1
T0B=$SECONDS

# Both in the area: each client knows the other.
use_client 0
A_SLOT=$(sed -n 's/^net: 65 ok online 1 slot \([0-9]*\)$/\1/p' "$GAME_LOG" | head -1)
use_client 1
B_SLOT=$(sed -n 's/^net: 65 ok online 1 slot \([0-9]*\)$/\1/p' "$GAME_LOG" | head -1)
[ -n "$A_SLOT" ] && [ -n "$B_SLOT" ] && [ "$A_SLOT" != "$B_SLOT" ] || net_fail "slots: '$A_SLOT' '$B_SLOT'"

# Each flies forward for a while; the other must see its ship's copy move.
fly() {
	use_client "$1"
	focus_game
	xdotool keydown --window "$WINDOW" w
	sleep "$2"
	xdotool keyup --window "$WINDOW" w
}
# positions N SLOT: the positions client N last received for SLOT's ship.
positions() { sed -n "s/^net: 20 ok slot $2 ship [0-9-]* at \(.*\)$/\1/p" "${C_DIR[$1]}/game.log"; }
moved_in() {
	local first last
	first=$(positions "$1" "$2" | head -1)
	last=$(positions "$1" "$2" | tail -1)
	[ -n "$first" ] && [ -n "$last" ] && [ "$first" != "$last" ]
}
# The ships may start docked: undock (Shift) and thrust.
for n in 0 1; do use_client $n; press shift; done
fly 0 3
fly 1 3
use_client 1
screenshot "$shots/area-b.png"
use_client 0
screenshot "$shots/area-a.png"
deadline=$((SECONDS + 30 * SLOW))
until moved_in 1 "$A_SLOT" && moved_in 0 "$B_SLOT"; do
	[ $SECONDS -lt $deadline ] || net_fail "the ships' states did not reach the other client"
	fly 0 1
	fly 1 1
done
# The server relayed pilot states both ways.
grep -q "^$A_SLOT $B_SLOT 20$" "$SERVER_DIR/relay.log" || net_fail "no relay from $A_SLOT to $B_SLOT in the server's log"
grep -q "^$B_SLOT $A_SLOT 20$" "$SERVER_DIR/relay.log" || net_fail "no relay from $B_SLOT to $A_SLOT in the server's log"

# Chat: Return opens the line, the typed text goes out on the next Return.
use_client 0
press Return
for k in h e l l o; do press "$k"; done
press Return
use_client 1
traced '^net: (2|82) ok text .*hello' 30 || net_fail "the chat line did not reach the other client"

# Client 0 jumps to well 1 (the server's /jump chat command: the server
# says NET_WELL_JUMP, the client leaves the area and is placed anew).
# Client 1, still in well 0, sees client 0's ship deleted.
A_SHIP=$(sed -n "s/^net: 20 ok slot $A_SLOT ship \([0-9-]*\) at .*$/\1/p" "${C_DIR[1]}/game.log" | tail -1)
[ -n "$A_SHIP" ] || net_fail "client 1 knows no ship of client 0"
use_client 0
placed_before=$(grep -c '^net: 65 ok online 1 slot' "$GAME_LOG")
press Return
for k in slash j u m p space 1; do press "$k"; done
press Return
traced '^net: 16 ok' 30 || net_fail "client 0 was not told to leave its well"
deadline=$((SECONDS + 60 * SLOW))
until [ "$(grep -c '^net: 65 ok online 1 slot' "$GAME_LOG")" -gt "$placed_before" ]; do
	[ $SECONDS -lt $deadline ] || net_fail "client 0 was not placed in the next well"
	game_alive || net_fail "client 0 ended during the jump"
	sleep 0.2
done
grep -q "^server: slot $A_SLOT jumps from area 0 to 1$" "$SERVER_DIR/server.err" || net_fail "the server did not move client 0 to well 1"
use_client 1
traced "^net: 34 ok ship $A_SHIP\$" 30 || net_fail "client 1 did not see client 0's ship $A_SHIP leave the area"
use_client 0
screenshot "$shots/after-jump.png"

# Client 0 disconnects from the in-game menu; client 1 sees it leave.
use_client 0
press Escape
# Only the bottom row, where Disconnect is clicked: ship labels move above it.
TALVOK_SETTLE_BOX=0,0.75,1,1 wait_for_settle "$shots/ingame.png" ||
	net_fail "the in-game menu did not settle"
click 0.2 0.1	# Disconnect: the menu opens on the character page it showed last
use_client 1
traced "^net: 66 ok text $A_SLOT\$" 30 || net_fail "client 1 did not see client 0 leave"
# Bandwidth: frames each way of the client that left, over its time in play.
T1=$SECONDS
grep -E "slot $A_SLOT dropped" "$SERVER_DIR/server.err" | sed -n 's/.*in \([0-9]*\) frames, out \([0-9]*\) frames/\1 \2/p' | {
	read -r fin fout && [ $((T1 - T0)) -gt 0 ] &&
		echo "bandwidth of client 0 over $((T1 - T0)) s: $((fin * 250 / (T1 - T0))) B/s up, $((fout * 250 / (T1 - T0))) B/s down"
} || true
screenshot "$shots/after-leave.png"

# Both close with status 0, and still answer after the disconnect.
for n in 0 1; do
	use_client $n
	game_alive || net_fail "client $n ended early"
	expect_clean_exit
	C_PID[$n]=
done
CLIENT_PIDS=()
# Bandwidth of client 1, which stayed to the end, once the server saw it go.
deadline=$((SECONDS + 20 * SLOW))
until grep -q "slot $B_SLOT dropped" "$SERVER_DIR/server.err" || [ $SECONDS -ge $deadline ]; do sleep 0.2; done
T2=$SECONDS
grep -E "slot $B_SLOT dropped" "$SERVER_DIR/server.err" | sed -n 's/.*in \([0-9]*\) frames, out \([0-9]*\) frames/\1 \2/p' | {
	read -r fin fout && [ $((T2 - T0B)) -gt 0 ] &&
		echo "bandwidth of client 1 over $((T2 - T0B)) s: $((fin * 250 / (T2 - T0B))) B/s up, $((fout * 250 / (T2 - T0B))) B/s down"
} || true
echo "multiplayer: slots $A_SLOT and $B_SLOT, $(wc -l <"$SERVER_DIR/relay.log") relayed frames"
