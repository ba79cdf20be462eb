#!/usr/bin/env bash
# Saving the edited free-play level through the editor's file dialog: the
# path typed into the "Level File" dialog is written with the level's ships
# and no temporary file stays behind.
set -u
source "$(dirname "$0")/lib.sh"
start_game "$1" "$2"
wait_for_menu 60 || fail "the main menu was not drawn"
start_creative
pic() { /usr/bin/python3 "$E2E_DIR/editor_picture.py" "$@"; }

focus_game
press F1
deadline=$((SECONDS + 30 * SLOW))
until screenshot "$shots/editor.png" && pic bars "$shots/editor.png"; do
	[ $SECONDS -lt $deadline ] || fail "F1 did not open the editor's tool bars"
	sleep 0.2
done
xdotool keydown --window "$WINDOW" ctrl key --window "$WINDOW" j keyup --window "$WINDOW" ctrl
deadline=$((SECONDS + 20 * SLOW))
until screenshot "$shots/jumped.png" && pic diff "$shots/editor.png" "$shots/jumped.png"; do
	[ $SECONDS -lt $deadline ] || fail "Ctrl+J did not move the camera"
	sleep 0.2
done
# save_level FILE: "Save" on the vertical bar, the file typed into the dialog.
save_level() {
	read -r bx by < <(pic tool-button "$shots/jumped.png" 0)
	xdotool mousemove --window "$WINDOW" "$bx" "$by" click 1
	local dialog
	dialog=$(timeout $((30 * SLOW)) xdotool search --sync --onlyvisible --name '^Level File$' | head -1)
	[ -n "$dialog" ] || fail "Save opened no file dialog"
	xdotool windowfocus --sync "$dialog" 2>/dev/null || true
	# The name field takes a whole path; select what it holds first.
	xdotool key --clearmodifiers ctrl+a
	xdotool type --delay 20 "$1"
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
	wait_for_file "$1" $((30 * SLOW)) || fail "the level was not written to $1"
	focus_game
}
ships_in() { /usr/bin/python3 -c '
import sys
n, inside = 0, False
for line in open(sys.argv[1], errors="replace"):
    s = line.strip()
    if s == "Ships:":
        inside = True
    elif s.endswith(":") and "\t" not in s:
        inside = False
    elif inside and s:
        n += 1
print(n)' "$1"; }

# The level goes to the typed file through a temporary file that does not
# stay behind.
save_level "$WORKDIR/Levels/Edited.txt"
ships=$(ships_in "$WORKDIR/Levels/Edited.txt")
[ "$ships" -gt 0 ] || fail "the saved level holds no ships"
ls "$WORKDIR"/Levels/*.tmp 2>/dev/null && fail "a save left its temporary file"
game_alive || fail "the game ended while editing"

# TALVOK_EDITOR_SHOTS keeps the pictures of a passing run for a look.
[ -n "${TALVOK_EDITOR_SHOTS:-}" ] && mkdir -p "$TALVOK_EDITOR_SHOTS" && cp "$shots"/*.png "$TALVOK_EDITOR_SHOTS"/
expect_clean_exit
echo "editor save test passed"
