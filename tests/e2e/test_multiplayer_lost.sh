#!/usr/bin/env bash
# Two real game clients in one area of the project's test server; the
# server is killed. Each client tells its player "Connection to the server
# lost" in the message line, keeps the level and flies on offline (its
# picture still changes under thrust), and closes with exit status 0.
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
connect_and_launch 1
# Both placed in the same area: each knows the other.
use_client 0
traced '^net: 65 ok online 1 slot' 30 || net_fail "client 0 was not placed"
use_client 1
traced '^net: 65 ok online 1 slot' 30 || net_fail "client 1 was not placed"

# The server dies without a word.
kill -KILL "$SERVER_PID"
wait "$SERVER_PID" 2>/dev/null
SERVER_PID=

for n in 0 1; do
	use_client $n
	traced '^net: message Connection to the server lost$' 30 || net_fail "client $n did not say the connection was lost"
	grep -q '^net: end 0 ' "$GAME_LOG" || net_fail "client $n did not end the connection as lost"
	game_alive || net_fail "client $n ended with the server"
done

# Flying on offline: undock, thrust, and the picture moves.
for n in 0 1; do
	use_client $n
	screenshot "$shots/lost.png"
	press shift
	focus_game
	xdotool keydown --window "$WINDOW" w
	deadline=$((SECONDS + 30 * SLOW))
	moved=0
	while [ $SECONDS -lt $deadline ]; do
		sleep 0.5
		screenshot "$shots/flying.png"
		if ! cmp -s "$shots/lost.png" "$shots/flying.png"; then
			moved=1
			break
		fi
	done
	xdotool keyup --window "$WINDOW" w
	[ $moved -eq 1 ] || net_fail "client $n stopped drawing after the loss"
	game_alive || net_fail "client $n ended while flying offline"
done

# Both close with status 0 (the progress file is written on the way).
for n in 0 1; do
	use_client $n
	expect_clean_exit
	C_PID[$n]=
	[ -s "$WORKDIR/cfg/mpProgress.bn" ] || net_fail "client $n lost its progress file"
done
CLIENT_PIDS=()
echo "multiplayer-lost: both clients told and flying offline, closed cleanly"
