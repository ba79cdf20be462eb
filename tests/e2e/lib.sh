# Shared helpers of the end-to-end tests: start the real game in a private
# copy of the data tree under the current X display, find its window,
# screenshot it, close it like a window manager and collect the exit status.
# Usage from a test: source lib.sh; start_game <talvok> <data dir>

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() { echo "FAIL: $*" >&2; [ -f "${GAME_LOG:-}" ] && sed 's/^/  game: /' "$GAME_LOG" >&2; exit 1; }

# prepare_game BINARY DATA_DIR: copies the data tree into a fresh working
# directory ($WORKDIR) that a test may change before launch_game.
prepare_game() {
	GAME_BIN=$1
	WORKDIR=$(mktemp -d /tmp/talvok-e2e.XXXXXX)
	cp -r "$2"/. "$WORKDIR"/
	rm -rf "$WORKDIR/cfg"
	GAME_LOG=$WORKDIR/game.log
	GAME_PID=
	trap '[ -n "$GAME_PID" ] && kill $GAME_PID 2>/dev/null; rm -rf "$WORKDIR"' EXIT
}

# launch_game: starts the game in $WORKDIR and waits for its window.
launch_game() {
	# Sound goes to openal-soft's null output: no device is needed.
	# GAME_EMULATOR (e.g. "qemu-i386 -L /") runs a binary of another kind.
	(cd "$WORKDIR" && ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} exec ${GAME_EMULATOR:-} "$GAME_BIN" >"$GAME_LOG" 2>&1) &
	GAME_PID=$!
	WINDOW=$(timeout 60 xdotool search --sync --onlyvisible --name '^Talvok-1$' | head -1)
	[ -n "$WINDOW" ] || fail "no Talvok-1 window appeared"
}

# start_game BINARY DATA_DIR: both of the above.
start_game() { prepare_game "$1" "$2"; launch_game; }

# wait_for_menu: the main menu is reached once the splash's loading tick is
# over; give it a moment and the window's first menu frames.
wait_for_menu() { sleep "${1:-3}"; }

# wait_for_settings SECONDS: presses Escape until the in-game menu toggle
# (re)writes cfg/cfg.txt, which happens only once the main-menu mode is
# reached; a file that was there before must change.
wait_for_settings() {
	local cfg=$WORKDIR/cfg/cfg.txt before i
	before=$(cat "$cfg" 2>/dev/null | md5sum)
	for i in $(seq 1 $((${1:-60} * 2))); do
		[ -f "$cfg" ] && [ "$(md5sum < "$cfg")" != "$before" ] && return 0
		xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
		xdotool key --delay 100 Escape 2>/dev/null || true
		sleep 0.4
	done
	return 1
}

# screenshot FILE: grabs the game window.
screenshot() { import -window "$WINDOW" "$1" 2>/dev/null || import -window root "$1"; }

# not_blank FILE: the picture has more than one colour.
not_blank() {
	local colours
	colours=$(convert-im6.q16 "$1" -format '%k' info: 2>/dev/null || echo 0)
	[ "${colours:-0}" -gt 1 ]
}

# close_game: WM_DELETE_WINDOW, then the exit status (fails after 30 s).
close_game() {
	/usr/bin/python3 "$E2E_DIR/wmclose.py" "$WINDOW"
	local i
	for i in $(seq 1 300); do
		kill -0 $GAME_PID 2>/dev/null || break
		sleep 0.1
	done
	kill -0 $GAME_PID 2>/dev/null && fail "game still running 30 s after the close request"
	wait $GAME_PID
}

# expect_menu_drawn: after the main menu is reached, the settings file is
# whole and the window shows a frame that is not blank.
expect_menu_drawn() {
	[ "$(wc -l < "$WORKDIR/cfg/cfg.txt")" -eq 15 ] || fail "cfg/cfg.txt does not hold fifteen lines"
	sleep "${1:-1}"
	screenshot "$WORKDIR/menu.png"
	not_blank "$WORKDIR/menu.png" || fail "the menu frame is blank"
}

# expect_clean_exit: the window is closed like a window manager does and
# the game ends with status 0.
expect_clean_exit() {
	close_game
	local status=$?
	[ $status -eq 0 ] || fail "exit status $status after closing the window"
}

# press KEY: holds a key for a few ticks (a quick tap can fall between two
# 30 ms samples).
press() {
	xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
	xdotool keydown --window "$WINDOW" "$1"; sleep 0.15; xdotool keyup --window "$WINDOW" "$1"; sleep 0.2
}
