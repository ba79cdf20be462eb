#!/usr/bin/env bash
# The live editor over free play: F1 opens the tool bars and the property
# panel beside a smaller canvas, the camera jumps to the player's ship, a
# click on it selects it (the tool is drawn on it), T shows four views, W
# flies the camera, and F1 again gives the canvas the whole window back
# with play going on.
set -u
source "$(dirname "$0")/lib.sh"
start_game "$1" "$2"
wait_for_menu 60 || fail "the main menu was not drawn"
start_creative
source "$(dirname "$0")/editor_lib.sh"

# The bars take the left and top of the window: the top left corner is no
# longer the black of space.
open_editor
game_alive || fail "the game ended opening the editor"

# Ctrl+J puts the camera behind the player's ship, in the middle of the
# canvas; a click there selects it and the tool appears on it.
jump_to_player
read -r cx cy < <(pic canvas-centre "$shots/jumped.png")
xdotool mousemove --window "$WINDOW" "$cx" "$cy" click 1
xdotool mousemove --window "$WINDOW" $((cx + 200)) $((cy + 120))
wait_picture selected "a click on the ship showed the tool" pic tool

# T: four views, three of them wireframes.
press t
wait_picture four "T showed four views with the tool in the perspective quarter" pic four
press t

# W held (a real key, as the live keyboard reads it) flies the camera
# forward, four units a tick: it soon passes the still ship, and the tool
# on it leaves the view.
wait_picture one-view "T again showed one view with the tool" pic tool
no_tool() { ! pic tool "$1"; }
focus_game
xdotool keydown w
wait_picture flown "holding W flew the camera past the ship" no_tool
xdotool keyup w

close_editor
game_alive || fail "the game ended leaving the editor"
keep_editor_shots
expect_clean_exit
echo "editor test passed"
