#!/usr/bin/env bash
# The live editor over free play: F1 opens the tool bars and the property
# panel beside a smaller canvas, the camera jumps to the player's ship, a
# click on it selects it (the tool is drawn on it), T shows four views, and
# F1 again gives the canvas the whole window back with play going on.
set -u
source "$(dirname "$0")/lib.sh"

# wait_changed REFERENCE FILE: screenshots into FILE until it differs from
# REFERENCE.
wait_changed() {
	local deadline=$((SECONDS + 20 * SLOW))
	while [ $SECONDS -lt $deadline ]; do
		screenshot "$2"
		/usr/bin/python3 "$E2E_DIR/editor_picture.py" diff "$1" "$2" && return 0
		sleep 0.2
	done
	return 1
}
start_game "$1" "$2"
wait_for_menu 60 || fail "the main menu was not drawn"
start_creative

focus_game
press F1
# The bars take the left and top of the window: the top left corner is no
# longer the black of space.
deadline=$((SECONDS + 30 * SLOW))
until screenshot "$shots/editor.png" && /usr/bin/python3 "$E2E_DIR/editor_picture.py" bars "$shots/editor.png"; do
	[ $SECONDS -lt $deadline ] || fail "F1 did not open the editor's tool bars"
	sleep 0.2
done
game_alive || fail "the game ended opening the editor"

# Ctrl+J puts the camera behind the player's ship, in the middle of the
# canvas; a click there selects it and the tool appears on it.
xdotool keydown --window "$WINDOW" ctrl key --window "$WINDOW" j keyup --window "$WINDOW" ctrl
wait_changed "$shots/editor.png" "$shots/jumped.png" || fail "Ctrl+J did not move the camera"
read -r cx cy < <(/usr/bin/python3 "$E2E_DIR/editor_picture.py" canvas-centre "$shots/jumped.png")
xdotool mousemove --window "$WINDOW" "$cx" "$cy" click 1
xdotool mousemove --window "$WINDOW" $((cx + 200)) $((cy + 120))
deadline=$((SECONDS + 30 * SLOW))
until screenshot "$shots/selected.png" && /usr/bin/python3 "$E2E_DIR/editor_picture.py" tool "$shots/selected.png"; do
	[ $SECONDS -lt $deadline ] || fail "a click on the ship showed no tool"
	sleep 0.2
done

# T: four views, three of them wireframes.
press t
deadline=$((SECONDS + 30 * SLOW))
until screenshot "$shots/four.png" && /usr/bin/python3 "$E2E_DIR/editor_picture.py" four "$shots/four.png"; do
	[ $SECONDS -lt $deadline ] || fail "T did not show four views with the tool in the perspective quarter"
	sleep 0.2
done
press t

press F1
deadline=$((SECONDS + 30 * SLOW))
while screenshot "$shots/back.png" && /usr/bin/python3 "$E2E_DIR/editor_picture.py" bars "$shots/back.png"; do
	[ $SECONDS -lt $deadline ] || fail "F1 did not close the editor"
	sleep 0.2
done
game_alive || fail "the game ended leaving the editor"
# TALVOK_EDITOR_SHOTS keeps the pictures of a passing run for a look.
[ -n "${TALVOK_EDITOR_SHOTS:-}" ] && mkdir -p "$TALVOK_EDITOR_SHOTS" && cp "$shots"/*.png "$TALVOK_EDITOR_SHOTS"/
expect_clean_exit
echo "editor test passed"
