# Helpers of the multiplayer end-to-end tests: the project's test server on
# a free loopback port, and game clients that each run in their own copy of
# the data tree, connect from the multiplayer page and launch a character.
# Clients log every server frame they handle (TALVOK_NET_TRACE) to their
# game.log, which the tests read back.
# Usage: source lib.sh; source net_lib.sh

# The server is built beside the game.
SERVER_BIN=${TALVOK_SERVER:-$(dirname "$GAME_BIN_ARG")/server/talvok_server}
SERVER_PID=
SERVER_DIR=$(mktemp -d /tmp/talvok-server.XXXXXX)
CLIENT_PIDS=()
CLIENT_DIRS=()

net_cleanup() {
	local status=$?
	for p in "${CLIENT_PIDS[@]}"; do [ -n "$p" ] && kill -9 "$p" 2>/dev/null; done
	# The server must still be running and end cleanly on its signal; a
	# crash of it fails the test.
	if [ -n "$SERVER_PID" ] && ! server_stopped_cleanly; then
		status=1
	fi
	for d in "${CLIENT_DIRS[@]}"; do rm -rf "$d"; done
	rm -rf "$SERVER_DIR"
	exit $status
}
trap net_cleanup EXIT

net_fail() {
	echo "FAIL: $*" >&2
	for w in "${C_WIN[@]}"; do xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ' >&2; echo >&2; done
	local dir=${TALVOK_ARTIFACTS:-/tmp/talvok-artifacts}/$TEST_NAME-$(date +%Y%m%d-%H%M%S)-$$
	mkdir -p "$dir"
	cp "$SERVER_DIR"/* "$dir"/ 2>/dev/null
	local i=0
	for d in "${CLIENT_DIRS[@]}"; do
		mkdir -p "$dir/client$i"
		cp "$d"/game.log "$d"/*.png "$dir/client$i"/ 2>/dev/null
		[ -d "$d/shots" ] && cp -r "$d/shots" "$dir/client$i"/
		[ -f "$d/game.log" ] && tail -20 "$d/game.log" | sed "s/^/  client$i: /" >&2
		i=$((i + 1))
	done
	echo "artefacts of the failed test: $dir" >&2
	exit 1
}

# start_server [ARGS...]: the server on a free port; sets SERVER_PORT.
start_server() { start_server_on 0 "$@"; }

# start_server_on PORT [ARGS...]: the server on PORT (0: a free one); sets
# SERVER_PORT and SERVER_PID.
start_server_on() {
	local port=$1
	shift
	[ -x "$SERVER_BIN" ] || net_fail "no test server at $SERVER_BIN"
	: >"$SERVER_DIR/server.out"
	"$SERVER_BIN" --port "$port" --log "$SERVER_DIR/relay.log" --verbose "$@" >"$SERVER_DIR/server.out" 2>"$SERVER_DIR/server.err" &
	SERVER_PID=$!
	local deadline=$((SECONDS + 20 * SLOW))
	while [ $SECONDS -lt $deadline ]; do
		SERVER_PORT=$(sed -n 's/^listening on port \([0-9]*\)$/\1/p' "$SERVER_DIR/server.out")
		[ -n "$SERVER_PORT" ] && return 0
		kill -0 "$SERVER_PID" 2>/dev/null || net_fail "the server ended: $(cat "$SERVER_DIR/server.err")"
		sleep 0.1
	done
	net_fail "the server did not listen"
}

# server_stopped_cleanly: ends the server with SIGTERM and waits for it;
# false, with its error output shown, when it had ended by itself or did
# not end with status 0 (a crash, a sanitizer report).
server_stopped_cleanly() {
	local pid=$SERVER_PID status=0
	SERVER_PID=
	kill "$pid" 2>/dev/null || status=255
	wait "$pid" 2>/dev/null
	local rc=$?
	[ $status -eq 0 ] && status=$rc
	[ $status -eq 0 ] && return 0
	if [ $status -eq 255 ]; then
		echo "FAIL: the server had ended by itself before it was stopped" >&2
	else
		echo "FAIL: the server ended with status $status when stopped" >&2
	fi
	tail -40 "$SERVER_DIR/server.err" | sed 's/^/  server: /' >&2
	return 1
}

# stop_server: ends the server and waits for it; fails the test when the
# server had crashed.
stop_server() {
	[ -n "$SERVER_PID" ] || return 0
	server_stopped_cleanly || net_fail "the server crashed"
}

# mp_progress NAME: a progress file with one Service character NAME (ship
# type 2, Aphex owned), so the character page offers it.
mp_progress() {
	/usr/bin/python3 - "$1" <<'PY'
import struct, sys
name = sys.argv[1].encode()
out = struct.pack("<i", 5)
out += struct.pack("<i", 0) + bytes([1, 0, 0, 0]) + bytes([2, 1, 0, 2, 0]) + struct.pack("<i", len(name)) + name
for _ in range(2):
    out += struct.pack("<i", 0) + bytes(4)
out += struct.pack("<ifif", 1, 0.0, 0, 0.0)
sys.stdout.buffer.write(out)
PY
}

# start_client N NAME: a game in its own data copy, with the server's
# address and the character already filled in; sets C_PID[N], C_DIR[N],
# C_WIN[N].
declare -a C_PID C_DIR C_WIN
start_client() {
	local n=$1 name=$2 dir
	dir=$(mktemp -d /tmp/talvok-e2e-net.XXXXXX)
	cp -r "$GAME_DATA_ARG"/. "$dir"/
	rm -rf "$dir/cfg"
	mkdir -p "$dir/cfg" "$dir/shots"
	printf 'playerName: %s\nipAddress: 127.0.0.1:%s\n' "$name" "$SERVER_PORT" >"$dir/cfg/ipHistory.txt"
	mp_progress "$name" >"$dir/cfg/mpProgress.bn"
	# Two windows side by side on the test display.
	printf 'width: 620\nheight: 460\n' >"$dir/cfg/cfg.txt"
	(cd "$dir" && TALVOK_NET_TRACE=1 ALSOFT_DRIVERS=null exec "$GAME_BIN_ARG" >"$dir/game.log" 2>&1) &
	C_PID[$n]=$!
	CLIENT_PIDS+=("${C_PID[$n]}")
	CLIENT_DIRS+=("$dir")
	C_DIR[$n]=$dir
	C_WIN[$n]=$(wait_window $((60 * SLOW)) --all --onlyvisible --pid "${C_PID[$n]}" --name '^Talvok-1$')
	[ -n "${C_WIN[$n]}" ] || net_fail "client $n: no window"
	# Loading ends with the window set to its saved size and place: wait
	# for the menu, then place it.
	use_client "$n"
	wait_for_menu 120 || net_fail "client $n: the main menu was not drawn"
	place_client "$n"
	use_client "$n"
}

# place_client N: side by side, so each window's pictures are its own (the
# size comes from the settings). The move is repeated until it holds.
place_client() {
	local win=${C_WIN[$1]} want="$(( $1 * 640 )),10 620x460" got deadline=$((SECONDS + 30 * SLOW)) held=0
	while [ $SECONDS -lt $deadline ]; do
		got=$(xdotool getwindowgeometry "$win" | awk '/Position/ { p = $2 } /Geometry/ { g = $2 } END { print p " " g }')
		if [ "$got" = "$want" ]; then
			held=$((held + 1))
			[ $held -ge 3 ] && return 0
		else
			held=0
			xdotool windowmove "$win" $(( $1 * 640 )) 10
		fi
		sleep 0.5
	done
	net_fail "client $1: the window would not move to $want (it is at $got)"
}

# use_client N: points lib.sh's helpers (screenshot, press, wait_for_*) at
# client N.
use_client() {
	GAME_PID=${C_PID[$1]}
	WINDOW=${C_WIN[$1]}
	WORKDIR=${C_DIR[$1]}
	GAME_LOG=$WORKDIR/game.log
	shots=$WORKDIR/shots
	read -r W H < <(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
}

# click FX FY: a menu place (fractions, y from the bottom) of the current client.
click() {
	local p
	p=$(awk -v fx="$1" -v fy="$2" -v w="$W" -v h="$H" 'BEGIN { printf "%d %d", fx * w, (1 - fy) * h }')
	focus_game
	xdotool mousemove --window "$WINDOW" $p click 1
}

# traced PATTERN [SECONDS]: waits until the current client's frame trace
# has a line matching PATTERN (grep -E).
traced() {
	local deadline=$((SECONDS + ${2:-30} * SLOW))
	while [ $SECONDS -lt $deadline ]; do
		grep -Eq "$1" "$GAME_LOG" && return 0
		game_alive || return 1
		sleep 0.2
	done
	return 1
}

# connect_and_launch N: from the main menu, "MultiPlayer", "Connect", the
# character, "Launch"; returns once the client is placed in an area.
connect_and_launch() {
	use_client "$1"
	wait_for_settle "$shots/main.png" || net_fail "client $1: the main menu did not settle"
	click 0.5 0.5	# MultiPlayer
	wait_for_change "$shots/main.png" "$shots/multi.png" || net_fail "client $1: no multiplayer page"
	wait_for_settle "$shots/multi.png" || net_fail "client $1: the multiplayer page did not settle"
	click 0.5 0.3	# Connect
	# The server asks for the version and opens the character page.
	traced '^net: 3 ok' 30 || net_fail "client $1: no character page from the server"
	wait_for_change "$shots/multi.png" "$shots/character.png" || net_fail "client $1: the character page was not drawn"
	wait_for_settle "$shots/character.png" || net_fail "client $1: the character page did not settle"
	click 0.8 0.89	# the first Service character
	sleep 0.3
	click 0.8 0.1	# Launch
	traced '^net: 65 ok online 1' 60 || net_fail "client $1: not placed in an area"
}
