# Helpers of the editor's end-to-end tests, sourced after lib.sh: its
# pictures (editor_picture.py), Ctrl keys, waits for a picture, and the
# tool bar's buttons and file dialogs. Needs $shots and for the dialogs a
# picture of the editor with its bars ($shots/jumped.png).
# Every wait ends on its event; HANG (seconds) only ends a hang. On two
# busy cores a file dialog has taken half a minute to open.
HANG=$((120 * SLOW))
pic() { /usr/bin/python3 "$E2E_DIR/editor_picture.py" "$@"; }
ctrl_key() { xdotool keydown --window "$WINDOW" ctrl key --window "$WINDOW" "$1" keyup --window "$WINDOW" ctrl; }
# wait_picture NAME WHAT TEST...: screenshots into $shots/NAME.png until
# the test holds for the shot.
wait_picture() {
	local name=$1 what=$2 deadline=$((SECONDS + HANG))
	shift 2
	until screenshot "$shots/$name.png" && "$@" "$shots/$name.png"; do
		game_alive || fail "the game ended waiting until $what"
		[ $SECONDS -lt $deadline ] || fail "$what did not happen"
		sleep 0.2
	done
}

# open_editor, close_editor: F1, and the editor's bars shown in
# $shots/editor.png, or gone in $shots/back.png.
open_editor() {
	focus_game
	press F1
	wait_picture editor "F1 opened the editor's tool bars" pic bars
}
no_bars() { ! pic bars "$1"; }
close_editor() {
	press F1
	wait_picture back "F1 closed the editor" no_bars
}
# jump_to_player: Ctrl+J, the camera behind the player's ship, in
# $shots/jumped.png.
jump_to_player() {
	ctrl_key j
	wait_picture jumped "Ctrl+J moved the camera" pic diff "$shots/editor.png"
}
# TALVOK_EDITOR_SHOTS keeps the pictures of a passing run for a look.
keep_editor_shots() {
	[ -n "${TALVOK_EDITOR_SHOTS:-}" ] || return 0
	mkdir -p "$TALVOK_EDITOR_SHOTS" && cp "$shots"/*.png "$TALVOK_EDITOR_SHOTS"/
}

# click_button X Y: a click on the tool bar button at window X, Y once it
# is lit under the pointer: a press before the toolkit has seen the
# pointer come in can go unheard.
click_button() {
	screenshot "$shots/button-off.png"
	xdotool mousemove --window "$WINDOW" "$1" "$2"
	lit_button() { pic diff-at "$shots/button-off.png" "$3" "$1" "$2"; }
	wait_picture button-on "the button lit under the pointer" lit_button "$1" "$2"
	xdotool click 1
}

# file_dialog BUTTON TITLE FILE [PICTURE]: tool bar button N ("Save" 0,
# "Load" 1), the path typed into its file dialog. The button is found in
# PICTURE ($shots/jumped.png), a picture of the bars as they stand (the top
# bar grows a row when its tools no longer fit the window) with no tool tip
# over them.
file_dialog() {
	local bx by dialog
	read -r bx by < <(pic tool-button "${4:-$shots/jumped.png}" "$1")
	click_button "$bx" "$by"
	dialog=$(wait_window "$HANG" --onlyvisible --name "^$2\$")
	[ -n "$dialog" ] || fail "the button opened no '$2' dialog"
	xdotool windowfocus --sync "$dialog" 2>/dev/null || true
	xdotool key --clearmodifiers ctrl+a
	xdotool type --delay 20 "$3"
	# Return once the dialog has taken the typing in: its picture stands
	# still (the name field's completion settles).
	local n=0 deadline=$((SECONDS + 20 * SLOW))
	timeout 20 import -window root "$shots/typed-a.png" 2>/dev/null
	while [ $SECONDS -lt $deadline ]; do
		timeout 20 import -window root "$shots/typed-b.png" 2>/dev/null
		if pic diff "$shots/typed-a.png" "$shots/typed-b.png"; then n=0; else n=$((n + 1)); fi
		[ $n -ge 2 ] && break
		mv "$shots/typed-b.png" "$shots/typed-a.png"
	done
	xdotool key Return
	deadline=$((SECONDS + HANG))
	while [ -n "$(find_windows --onlyvisible --name "^$2\$")" ]; do
		game_alive || fail "the game ended in the '$2' dialog"
		[ $SECONDS -lt $deadline ] || fail "the '$2' dialog did not close"
		sleep 0.1
	done
	focus_game
}
# save_level FILE [PICTURE]: "Save", FILE typed into the dialog, until it
# is written.
save_level() {
	rm -f "$1"
	file_dialog 0 "Level File" "$1" "${2:-}"
	wait_for_file "$1" "$HANG" || fail "the level was not written to $1"
}

# filter N: the Ctrl+right-click pop-up's entry N (0 "All", 1 "Ships" in
# space, "Platforms" in an interior), opened at the canvas's middle
# ($cx, $cy).
filter() {
	xdotool mousemove --window "$WINDOW" "$cx" "$cy" keydown ctrl click 3 keyup ctrl
	local deadline=$((SECONDS + HANG)) menu=
	while [ -z "$menu" ]; do
		for w in $(find_windows --onlyvisible --name '^talvok$'); do
			h=$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
			[ "${h:-0}" -gt 50 ] && menu=$w
		done
		[ -n "$menu" ] && break
		[ $SECONDS -lt $deadline ] || fail "Ctrl+right-click opened no pop-up"
		sleep 0.1
	done
	local i
	for ((i = 0; i <= $1; i++)); do xdotool key Down; done
	xdotool key Return
	while find_windows --onlyvisible --name '^talvok$' | grep -qx "$menu"; do
		[ $SECONDS -lt $deadline ] || fail "the pop-up did not close"
		sleep 0.1
	done
}
