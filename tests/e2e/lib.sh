# Shared helpers of the end-to-end tests: start the real game in a private
# copy of the data tree under the current X display, find its window,
# screenshot it, close it like a window manager and collect the exit status.
# Usage from a test: source lib.sh; start_game <talvok> <data dir>
#
# Every wait here waits for the event it needs (a window, a drawn frame, a
# file written, a process gone) up to a deadline; none relies on a fixed
# sleep being long enough. Deadlines are generous and grow under an
# emulator, where the game runs many times slower.

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
TEST_NAME=$(basename "$0" .sh)
# Deadline scale: qemu runs the i386 game several times slower.
SLOW=1
[ -n "${GAME_EMULATOR:-}" ] && SLOW=4

# keep_artifacts: copies what a failed test saw (screenshots, the game's
# output, its settings) out of the scratch directory and names the place.
keep_artifacts() {
	[ -n "${WORKDIR:-}" ] && [ -d "$WORKDIR" ] || return 0
	local dir
	dir=${TALVOK_ARTIFACTS:-/tmp/talvok-artifacts}/$TEST_NAME-$(date +%Y%m%d-%H%M%S)-$$
	mkdir -p "$dir" || return 0
	# A window that is gone can leave import waiting for ever: bound it.
	[ -n "${WINDOW:-}" ] && timeout 20 import -window "$WINDOW" "$dir/at-failure.png" 2>/dev/null
	cp "$WORKDIR"/*.png "$WORKDIR"/game.log "$dir"/ 2>/dev/null
	[ -d "$WORKDIR/shots" ] && cp -r "$WORKDIR/shots" "$dir"/
	[ -d "$WORKDIR/cfg" ] && cp -r "$WORKDIR/cfg" "$dir"/
	echo "artefacts of the failed test: $dir" >&2
}

# keep_shots NAME: a passing test's screenshots, for a look, in
# $TALVOK_ARTIFACTS/NAME (an older run's copy replaced); the place is left
# in $art for the test's other keepsakes.
keep_shots() {
	art=${TALVOK_ARTIFACTS:-/tmp/talvok-artifacts}/$1
	rm -rf "$art" && mkdir -p "$art" && cp "$shots"/*.png "$art"/ 2>/dev/null
}

fail() {
	echo "FAIL: $*" >&2
	[ -f "${GAME_LOG:-}" ] && sed 's/^/  game: /' "$GAME_LOG" >&2
	keep_artifacts
	exit 1
}

# prepare_game BINARY DATA_DIR: copies the data tree into a fresh working
# directory ($WORKDIR) that a test may change before launch_game.
prepare_game() {
	GAME_BIN=$1
	WORKDIR=$(mktemp -d /tmp/talvok-e2e.XXXXXX)
	cp -r "$2"/. "$WORKDIR"/
	rm -rf "$WORKDIR/cfg"
	GAME_LOG=$WORKDIR/game.log
	GAME_PID=
	WINDOW=
	trap '[ -n "$GAME_PID" ] && kill -9 $GAME_PID 2>/dev/null; rm -rf "$WORKDIR"' EXIT
}

# find_windows ARGS...: the ids `xdotool search ARGS` prints. A window that
# closes while xdotool walks the window tree (a tool tip, a dialog's helper
# windows) kills it with an X error (BadWindow), which would read as "no
# such window": the search is repeated then.
find_windows() {
	local out err n
	err=$(mktemp)
	for n in 1 2 3 4 5 6 7 8 9 10; do
		out=$(xdotool search "$@" 2>"$err")
		grep -q "X Error" "$err" || break
	done
	rm -f "$err"
	[ -n "$out" ] && printf '%s\n' "$out"
}

# wait_window SECONDS ARGS...: waits until find_windows ARGS finds a window
# and prints the first.
wait_window() {
	local deadline=$((SECONDS + $1)) w
	shift
	while [ $SECONDS -lt $deadline ]; do
		w=$(find_windows "$@" | head -1)
		[ -n "$w" ] && { echo "$w"; return 0; }
		sleep 0.1
	done
	return 1
}

# launch_game: starts the game in $WORKDIR and waits for its window.
launch_game() {
	# Sound goes to openal-soft's null output: no device is needed.
	# GAME_EMULATOR (e.g. "qemu-i386 -L /") runs a binary of another kind.
	(cd "$WORKDIR" && ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} exec ${GAME_EMULATOR:-} "$GAME_BIN" >"$GAME_LOG" 2>&1) &
	GAME_PID=$!
	WINDOW=$(wait_window $((60 * SLOW)) --onlyvisible --name '^Talvok-1$')
	[ -n "$WINDOW" ] || fail "no Talvok-1 window appeared"
}

# start_game BINARY DATA_DIR: both of the above.
start_game() { prepare_game "$1" "$2"; launch_game; }

# game_alive: the game process has not ended.
game_alive() { kill -0 "$GAME_PID" 2>/dev/null; }

# screenshot FILE: grabs the game window.
screenshot() { timeout 30 import -window "$WINDOW" "$1" 2>/dev/null || timeout 30 import -window root "$1"; }

# not_blank FILE: the picture has more than one colour.
not_blank() {
	local colours
	colours=$(convert "$1" -format '%k' info: 2>/dev/null || echo 0)
	[ "${colours:-0}" -gt 1 ]
}

# menu_shown FILE: the picture is a drawn menu frame (see picture.py).
menu_shown() { /usr/bin/python3 "$E2E_DIR/picture.py" menu "$1"; }

# wait_for_menu [SECONDS]: takes screenshots until the main menu is drawn;
# the last one stays in $WORKDIR/menu.png.
wait_for_menu() {
	local deadline=$((SECONDS + ${1:-60} * SLOW))
	while [ $SECONDS -lt $deadline ]; do
		game_alive || fail "the game ended before its menu was drawn"
		screenshot "$WORKDIR/menu.png"
		menu_shown "$WORKDIR/menu.png" && return 0
		sleep 0.3
	done
	return 1
}

# wait_for_file FILE [SECONDS]: waits until FILE exists. The game writes
# its files to a temporary name and renames them, so a file that exists is
# whole.
wait_for_file() {
	local deadline=$((SECONDS + ${2:-30} * SLOW))
	while [ $SECONDS -lt $deadline ]; do
		[ -f "$1" ] && return 0
		game_alive || return 1
		sleep 0.1
	done
	return 1
}

# focus_game: gives the game window the keyboard focus.
focus_game() { xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true; }

# wait_for_settings [SECONDS]: waits until the main menu is drawn, then
# toggles the in-game menu with one Escape, which writes cfg/cfg.txt. The
# old file is removed first, so the file that appears is the new one.
wait_for_settings() {
	local secs=${1:-60}
	wait_for_menu "$secs" || fail "the main menu was not drawn within $((secs * SLOW)) s"
	rm -f "$WORKDIR/cfg/cfg.txt"
	focus_game
	xdotool key Escape
	wait_for_file "$WORKDIR/cfg/cfg.txt" 30
}

# close_game: sends WM_DELETE_WINDOW until the game ends (a request is
# repeated every few seconds in case the window had not taken it yet), then
# returns the exit status; fails after a generous deadline.
close_game() {
	local deadline=$((SECONDS + 60 * SLOW)) next=0
	while game_alive; do
		[ $SECONDS -ge $deadline ] && fail "game still running $((60 * SLOW)) s after the first close request"
		if [ $SECONDS -ge $next ]; then
			/usr/bin/python3 "$E2E_DIR/wmclose.py" "$WINDOW" || true
			next=$((SECONDS + 3 * SLOW))
		fi
		sleep 0.1
	done
	wait $GAME_PID
}

# expect_menu_drawn: after the main menu is reached, the settings file is
# whole and the window shows a menu frame.
expect_menu_drawn() {
	[ "$(wc -l < "$WORKDIR/cfg/cfg.txt")" -eq 15 ] || fail "cfg/cfg.txt does not hold fifteen lines"
	wait_for_menu 30 || fail "the menu frame is not drawn"
}

# expect_clean_exit: the window is closed like a window manager does and
# the game ends with status 0.
expect_clean_exit() {
	close_game
	local status=$?
	GAME_PID=
	[ $status -eq 0 ] || fail "exit status $status after closing the window"
}

# press KEY: holds a key for a few ticks (a quick tap can fall between two
# 30 ms samples).
press() {
	focus_game
	xdotool keydown --window "$WINDOW" "$1"; sleep 0.15; xdotool keyup --window "$WINDOW" "$1"; sleep 0.1
}

# hold KEY SECONDS [KEY2]: holds one or two keys down for a while.
hold() {
	focus_game
	xdotool keydown --window "$WINDOW" "$1" ${3:+$3}
	sleep "$2"
	xdotool keyup --window "$WINDOW" "$1" ${3:+$3}
}

# differ A B [N]: the menu text of the two pictures differs in more than N
# pixels (300). Only the green text counts: the level behind the menu moves.
differ() {
	local n
	n=$(/usr/bin/python3 "$E2E_DIR/picture.py" textdiff "$1" "$2" 2>/dev/null || echo 0)
	[ "${n:-0}" -gt "${3:-300}" ]
}

# wait_for_change REFERENCE FILE [SECONDS] [N]: takes screenshots into FILE
# until the window's menu text differs from the picture REFERENCE in more
# than N pixels (300; a short label changing takes a smaller N).
wait_for_change() {
	local deadline=$((SECONDS + ${3:-20} * SLOW))
	while [ $SECONDS -lt $deadline ]; do
		screenshot "$2"
		differ "$1" "$2" "${4:-300}" && return 0
		sleep 0.2
	done
	return 1
}

# wait_for_settle FILE [SECONDS]: takes screenshots (for up to 60 s) until
# the menu text is there and stands still over three shots half a second
# apart (pages fade and slide in over several ticks, and a click must find
# the buttons where they rest); the last shot stays in FILE.
wait_for_settle() {
	local deadline=$((SECONDS + ${2:-60} * SLOW)) prev="${1%.png}-prev.png" still=0
	screenshot "$prev"
	while [ $SECONDS -lt $deadline ]; do
		sleep 0.5
		screenshot "$1"
		if /usr/bin/python3 "$E2E_DIR/picture.py" settled "$prev" "$1"; then
			still=$((still + 1))
		else
			still=0
		fi
		[ $still -ge 2 ] && { rm -f "$prev"; return 0; }
		cp "$1" "$prev"
	done
	# The last two shots stay for the artefacts: they show what still moved.
	return 1
}

# start_creative: from a drawn main menu, "Creative": waits for the menu to
# settle, clicks the button and waits until the menu text is gone. Sets W
# and H (the window size) and shots ($WORKDIR/shots, made here); the first
# play frame stays in $shots/play.png.
start_creative() {
	read -r W H < <(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
	[ -n "$W" ] || fail "no window geometry"
	shots=$WORKDIR/shots
	mkdir -p "$shots"
	wait_for_settle "$shots/main.png" || fail "the main menu did not settle"
	xdotool mousemove --window "$WINDOW" $((W / 2)) $((H * 7 / 10)) click 1
	local deadline=$((SECONDS + 30 * SLOW))
	while screenshot "$shots/play.png" && menu_shown "$shots/play.png"; do
		[ $SECONDS -lt $deadline ] || fail "Creative did not start play"
		sleep 0.2
	done
	# Mouse look steers by the pointer's offset from the centre: leave it
	# there, where the game also puts it, so the ship flies straight.
	xdotool mousemove --window "$WINDOW" $((W / 2)) $((H / 2))
}

# menu_click FX FY: clicks a menu place (fractions of the window, y from
# the bottom); needs W and H, the window size.
menu_click() {
	xdotool mousemove --window "$WINDOW" \
		"$(awk -v f="$1" -v w="$W" 'BEGIN { printf "%d", f * w }')" \
		"$(awk -v f="$2" -v h="$H" 'BEGIN { printf "%d", (1 - f) * h }')" click 1
}

# page FX FY NAME: clicks a button that opens another page, waits until it
# is there and has settled; its picture stays in $shots/NAME.png.
page() {
	local before=$shots/before-$3.png
	wait_for_settle "$before" || fail "the menu did not settle before opening $3"
	menu_click "$1" "$2"
	wait_for_change "$before" "$shots/$3.png" || fail "clicking for $3 did not change the page"
	wait_for_settle "$shots/$3.png" || fail "the $3 page did not settle"
}

# wait_until NAME TEST...: screenshots until the test holds for the shot;
# it stays in $shots/NAME.png.
wait_until() {
	local name=$1 deadline=$((SECONDS + 30 * SLOW))
	shift
	while [ $SECONDS -lt $deadline ]; do
		game_alive || fail "the game ended waiting for $name"
		screenshot "$shots/$name.png"
		"$@" "$shots/$name.png" && return 0
		sleep 0.3
	done
	fail "no $name screen within $((30 * SLOW)) s"
}

# view_at_rest NAME [SHARE [Y0 Y1 [X0 X1]]]: screenshots until two in a row
# differ in at most SHARE (0.001) of the pixels of the rows Y0..Y1 and the
# columns X0..X1 (fractions of the height and width; the whole picture by
# default): the view has come to rest there. The last shot stays in
# $shots/NAME.png. Bounded by shots, not by time: a slow machine gets as
# many looks as a fast one. Returns 1 when the view never rested or the
# game ended meanwhile.
view_at_rest() {
	local name=$1 share=${2:-0.001} prev=$shots/$1-prev.png n=0 d
	shift
	[ $# -gt 0 ] && shift
	screenshot "$prev" || return 1
	while screenshot "$shots/$name.png"; do
		d=$(/usr/bin/python3 "$E2E_DIR/picture.py" diff "$prev" "$shots/$name.png" "$@")
		[ -n "$d" ] || return 1
		if awk -v d="$d" -v s="$share" 'BEGIN { exit !(d <= s) }'; then
			rm -f "$prev"
			return 0
		fi
		n=$((n + 1))
		[ $n -lt 200 ] && game_alive || break
		cp "$shots/$name.png" "$prev"
	done
	echo "the view did not come to rest ($name, $d of the pixels still moving)" >&2
	return 1
}

# The campaign's text screens (see campaign_picture.py).
campaign_picture() { /usr/bin/python3 "$E2E_DIR/campaign_picture.py" "$@"; }
not_grid() { ! campaign_picture grid "$1"; }
grid_with_text() { campaign_picture grid "$1" && campaign_picture text "$1"; }

# On foot: a white prompt line in the rows Y0..Y1 (fractions of the height
# from the top). The pilot and boarding prompts stand at 0.84 to 0.875,
# the prompt to leave the ship below them at 0.89 to 0.925.
prompt_in() { /usr/bin/python3 "$E2E_DIR/picture.py" prompt "$1" "$2" "$3"; }
seat_prompt() { prompt_in "$1" 0.84 0.875; }
leave_prompt() { prompt_in "$1" 0.89 0.925; }

# changed A B SHARE [Y0 Y1 X0 X1]: more than SHARE of the picture's blocks
# (of its rows Y0..Y1, columns X0..X1) differ.
changed() {
	local d
	d=$(/usr/bin/python3 "$E2E_DIR/picture.py" diff "$1" "$2" ${4:-0} ${5:-1} ${6:-0} ${7:-1})
	[ -n "$d" ] || fail "could not compare $1 and $2"
	awk -v d="$d" -v s="$3" 'BEGIN { exit !(d > s) }'
}

# The floor in view below the horizon, clear of the bars, the gun and the
# console's radar (rows, then columns, for view_at_rest and changed): where
# a step shows whether the body moved.
FLOOR_VIEW="0.62 1 0.15 0.5"

# step_key KEY: one short step: KEY down for 60 ms, a tick or two. One
# xdotool process sends both events: between two processes a busy machine
# can spend far longer, and a long step runs past a marker.
step_key() { xdotool keydown --window "$WINDOW" "$1" sleep 0.06 keyup --window "$WINDOW" "$1"; }

# rest_step KEY NAME: one short step with KEY held; its view is taken once
# it has come to rest ($shots/NAME.png). Returns 0 when the floor in view
# moved from the last step's view ($shots/NAME-before.png, made when
# missing), which the new view then replaces.
rest_step() {
	local key=$1 name=$2 before=$shots/$2-before.png
	[ -f "$before" ] || screenshot "$before" || fail "no screenshot walking ($key)"
	game_alive || fail "the game ended walking ($key)"
	step_key "$key"
	view_at_rest "$name" 0.005 $FLOOR_VIEW 2>/dev/null
	changed "$before" "$shots/$name.png" 0.002 $FLOOR_VIEW || return 1
	cp "$shots/$name.png" "$before"
}

# walk_to_wall KEY NAME: steps with KEY until three in a row no longer move
# the floor in view: the body stands against a wall. walk_steps KEY NAME N:
# steps with KEY until N of them moved the view. A busy machine walks fewer
# ticks per step, a step may even fall between two ticks: it only takes
# more steps.
walk_to_wall() { walk_counted "$1" "$2" still 3 || fail "walking ($1) never met a wall"; }
walk_steps() { walk_counted "$1" "$2" moved "$3" || fail "walking ($1) hardly moved the view"; }

# walk_counted KEY NAME moved|still N: steps until N of them moved the view,
# or N in a row did not; 1 when 80 steps did not get there.
walk_counted() {
	local n=0 count=0
	focus_game
	rm -f "$shots/$2-before.png"
	while [ $n -lt 80 ]; do
		n=$((n + 1))
		if rest_step "$1" "$2"; then
			if [ "$3" = moved ]; then count=$((count + 1)); else count=0; fi
		elif [ "$3" = still ]; then
			count=$((count + 1))
		fi
		[ $count -ge "$4" ] && return 0
	done
	return 1
}

# seek KEY BACK NAME TEST...: steps with KEY, each seen at rest, until the
# test holds for the view ($shots/NAME.png); where three steps in a row no
# longer move the view (a wall) it turns round: KEY and BACK swap. A busy
# machine runs the ticks it missed with the key still down, so one step may
# cross a whole marker: the walk goes back and forth until a step ends in
# it.
seek() {
	local key=$1 back=$2 name=$3 n=0 still=0 turn
	shift 3
	focus_game
	rm -f "$shots/$name-before.png"
	while [ $n -lt 150 ]; do
		n=$((n + 1))
		if rest_step "$key" "$name"; then still=0; else still=$((still + 1)); fi
		"$@" "$shots/$name.png" && return 0
		if [ $still -ge 3 ]; then
			turn=$key key=$back back=$turn still=0
		fi
	done
	fail "walking ($key and $back) never reached $name"
}

# walk_until KEY NAME TEST...: short steps with KEY held, a screenshot after
# each, until the test holds for it ($shots/NAME.png). Bounded by steps, not
# by time: a slow machine walks as far per step as a fast one takes shots.
# The body coasts on for a few ticks after the key is up, and a shot may
# catch it passing through a marker's edge: the place counts once the
# floor in view has stopped moving and the test still holds there.
walk_until() {
	local key=$1 name=$2 n=0
	shift 2
	focus_game
	until screenshot "$shots/$name.png" && "$@" "$shots/$name.png" &&
		{ view_at_rest "$name" 0.005 $FLOOR_VIEW 2>/dev/null; "$@" "$shots/$name.png"; }; do
		n=$((n + 1))
		[ $n -lt 150 ] || fail "walking ($key) never reached $name"
		game_alive || fail "the game ended walking to $name"
		step_key "$key"
	done
}
