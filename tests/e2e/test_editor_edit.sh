#!/usr/bin/env bash
# Editing free play's level the way a designer does, checked in the level
# files the editor writes: a click picks the player's ship (the panel shows
# its name, the tool stands on it); a value typed into the panel and Return
# reaches the ship; copy and paste adds exactly one ship; a drag of the move
# tool's y handle moves the ship 0.2 units per pixel; a mission node takes
# the position typed into the panel exactly; the saved level, loaded back
# through the editor's Load, shows the moved ship where it was put and
# saves again as it was.
set -u
source "$(dirname "$0")/lib.sh"
start_game "$1" "$2"
wait_for_menu 60 || fail "the main menu was not drawn"
start_creative
source "$(dirname "$0")/editor_lib.sh"
# Most of the canvas changes: more than blinking and turning objects do.
changed_from() { pic diff "$1" "$2" 0.12; }

open_editor
ctrl_key j
wait_picture jumped "Ctrl+J moved the camera behind the player's ship" changed_from "$shots/editor.png"
read -r cx cy < <(pic canvas-centre "$shots/jumped.png")
mapfile -t FIELDS < <(pic fields "$shots/jumped.png")
[ ${#FIELDS[@]} -eq 11 ] || fail "the panel shows ${#FIELDS[@]} value fields, not eleven"

# box_text X Y: the text of the panel box at X, Y as a user sees it:
# clicked, all of it selected, read like a middle-button paste.
box_text() {
	/usr/bin/python3 "$E2E_DIR/xselection.py" clear
	xdotool mousemove --window "$WINDOW" "$1" "$2" click 1
	xdotool key --clearmodifiers ctrl+a
	/usr/bin/python3 "$E2E_DIR/xselection.py" 5
}
# field_text N, caption_text N: value field N (0 the first) or its caption.
field_text() { local x y c; read -r x y c <<<"${FIELDS[$1]}"; box_text "$x" "$y"; }
caption_text() { local x y c; read -r x y c <<<"${FIELDS[$1]}"; box_text "$c" "$y"; }
# canvas_keys: a middle click on the canvas gives it the keyboard back.
canvas_keys() { xdotool mousemove --window "$WINDOW" $((cx + 200)) $((cy + 150)) click 2; }
# rejump: Ctrl+J, handled before the panel answers a read; the canvas
# then has the keyboard again.
rejump() {
	ctrl_key j
	field_text 0 >/dev/null
	canvas_keys
}
# pointer_away: off the tool; the hover test reads the pointer's previous
# place, so it takes two moves to leave no handle lit.
pointer_away() {
	xdotool mousemove --window "$WINDOW" $((cx + 200)) $((cy + 150))
	xdotool mousemove --window "$WINDOW" $((cx + 201)) $((cy + 150))
}
# wait_field N TEXT: until field N shows TEXT.
wait_field() {
	local deadline=$((SECONDS + HANG)) seen=
	while [ $SECONDS -lt $deadline ]; do
		seen=$(field_text "$1")
		[ "$seen" = "$2" ] && return 0
		sleep 0.2
	done
	fail "panel field $1 shows '$seen', not '$2'"
}
# type_field N TEXT: replaces the text of field N.
type_field() {
	local x y c
	read -r x y c <<<"${FIELDS[$1]}"
	xdotool mousemove --window "$WINDOW" "$x" "$y" click 1
	xdotool key --clearmodifiers ctrl+a
	xdotool type --delay 30 -- "$2"
	# The field holds what was typed before Return is pressed.
	local deadline=$((SECONDS + HANG))
	until [ "$(field_text "$1")" = "$2" ]; do
		[ $SECONDS -lt $deadline ] || fail "field $1 did not take the typed '$2'"
		sleep 0.2
	done
}
# Return in a field writes the panel back and gives the canvas the keys.
press_return() { xdotool key --clearmodifiers Return; }

# section FILE NAME: the lines of one list of a level file.
section() { sed -n "/^$2:\$/,/^[A-Za-z]*:/p" "$1" | sed '1d;$d'; }
ship_lines() { section "$1" Ships; }

# A first save, typed into the file dialog; the camera stays where Ctrl+J
# put it, so the player's ship is still in the middle of the canvas.
save_level "$WORKDIR/Levels/Before.txt"
before=$(ship_lines "$WORKDIR/Levels/Before.txt" | wc -l)
[ "$before" -gt 0 ] || fail "the level saved before editing holds no ships"

# Ships only (a click there would pick an exhaust port first); a click in
# the middle picks the player's ship: the panel shows its name, the tool
# stands on it.
filter 1
xdotool mousemove --window "$WINDOW" "$cx" "$cy" click 1
pointer_away
wait_picture picked "the tool was drawn on the clicked ship" pic tool
[ "$(caption_text 10)" = "Ship Name" ] || fail "the panel does not show a ship"
name=$(field_text 10)
[ -n "$name" ] || fail "the panel shows no ship name"

# Allegiance 5 typed into the first field, Return.
type_field 0 5
press_return
wait_field 0 5
canvas_keys

# Copy and paste: a copy of the ship where it stands.
ctrl_key c
ctrl_key v
# The y handle dragged up 40 pixels in two steps. The pointer rests on
# the handle until it is lit (the hover test reads the pointer's previous
# place, and the toolkit merges quick moves); each step waits for the tool
# to follow the ship, which moves on its dock at the next tick; the pointer
# stays where the drag ends.
screenshot "$shots/before-drag.png"
read -r hx hy < <(pic handle "$shots/before-drag.png") || fail "no y handle on the tool"
lit=0
hover() { xdotool mousemove --window "$WINDOW" $((hx + lit % 2)) "$hy"; lit=$((lit + 1)); pic lit "$1"; }
wait_picture lit "the y handle lit under the pointer" hover
xdotool mousemove --window "$WINDOW" "$hx" "$hy"
wait_picture lit "the y handle stayed lit" pic lit
xdotool mousedown 1
ay=$hy
above() { local y; read -r _ y < <(pic handle "$1") && [ "$y" -lt $((ay - 3)) ] && ay=$y; }
for step in 1 2; do
	xdotool mousemove --window "$WINDOW" "$hx" $((hy - 20 * step))
	wait_picture "drag$step" "drag step $step moved the tool up" above
done
xdotool mouseup 1
cp "$shots/drag2.png" "$shots/dragged.png"
# A second copy where the ship stands now.
ctrl_key v
# The camera behind the player's ship again, and where the copy's tool
# stands from there. The copies and the player's ship all ride the carrier,
# so after the load the same jump finds the moved copy at the same place,
# however far the carrier has flown meanwhile.
rejump
wait_picture rejumped "the tool stood on the moved copy after Ctrl+J" pic tool

# A mission node ahead of the camera takes the position typed into the
# panel.
read -r nx ny < <(pic top-button "$shots/jumped.png" 1)
xdotool mousemove --window "$WINDOW" "$nx" "$ny" click 1
filter 0
xdotool mousemove --window "$WINDOW" "$cx" "$cy" click 1
pointer_away
deadline=$((SECONDS + HANG))
until [ "$(caption_text 3)" = "Locked" ]; do
	[ $SECONDS -lt $deadline ] || fail "a click on the new node did not show it in the panel"
	sleep 0.2
done
type_field 0 12.5
type_field 1 -40.25
type_field 2 300.75
press_return
screenshot "$shots/node.png"

save_level "$WORKDIR/Levels/Edited.txt"
edited=$WORKDIR/Levels/Edited.txt
after=$(ship_lines "$edited" | wc -l)
[ "$after" -eq $((before + 2)) ] || fail "two pastes made $((after - before)) ships, not 2"
# The two copies close the list: the second 8 units above the first.
read -r file_a xa ya za <<<"$(ship_lines "$edited" | tail -2 | head -1 | cut -f1-4)"
read -r file_b xb yb zb <<<"$(ship_lines "$edited" | tail -1 | cut -f1-4)"
[ "$file_a" = "$file_b" ] || fail "the copies are of different ships: $file_a, $file_b"
awk -v xa="$xa" -v ya="$ya" -v za="$za" -v xb="$xb" -v yb="$yb" -v zb="$zb" 'BEGIN {
	d = yb - ya - 8; if (d < 0) d = -d
	exit !(xa == xb && za == zb && d < 0.001) }' ||
	fail "the drag of 40 pixels moved the ship from ($xa $ya $za) to ($xb $yb $zb), not 8 units up"
ship_lines "$edited" | tail -2 | awk -F'\t' '$NF != 5 { bad = 1 } END { exit bad }' ||
	fail "the copies do not have the typed allegiance 5"
shipname=$(sed -n 's/^shipName:[ \t]*//p' "$WORKDIR/$file_a" | tr -d '\r')
[ "$name" = "$shipname" ] || fail "the panel showed the name '$name', the ship's file names it '$shipname'"
nodes() { sed -n 's/^node: //p' "$1" | cut -f1-3; }
nodes "$edited" | grep -qx $'12.500000\t-40.250000\t300.750000' ||
	fail "no node at the typed position: $(nodes "$edited" | tr '\n' ';')"

# Load: the edited level comes back. The moved copy stands where the
# ship was dragged to: from behind the player's ship, a click there picks
# a ship and the tool is drawn on it, and the level saves again as it was
# saved. (Where it stands is taken from the canvas's centre: the canvas is
# measured anew after the load.)
read -r tx ty < <(pic tool-offset "$shots/rejumped.png")
file_dialog 1 "Level File" "$edited"
filter 1
rejump
screenshot "$shots/loaded.png"
read -r lx ly < <(pic canvas-centre "$shots/loaded.png")
xdotool mousemove --window "$WINDOW" $((lx + tx)) $((ly + ty)) click 1
pointer_away
# The tool stands where it stood on the dragged ship before the load.
on_moved_copy() {
	local x y
	read -r x y < <(pic tool-offset "$1") && [ $((x - tx)) -le 3 ] && [ $((tx - x)) -le 3 ] &&
		[ $((y - ty)) -le 3 ] && [ $((ty - y)) -le 3 ]
}
wait_picture reloaded "a click picked the moved copy in the loaded level" on_moved_copy
save_level "$WORKDIR/Levels/Reloaded.txt"
# Ships as the level places them (a load sorts them by file, and turning
# rocks turn on while the editor is open).
placed() { ship_lines "$1" | cut -f1-7,17- | sort; }
diff <(placed "$edited") <(placed "$WORKDIR/Levels/Reloaded.txt") >&2 ||
	fail "the loaded level saves its ships differently"
diff <(nodes "$edited") <(nodes "$WORKDIR/Levels/Reloaded.txt") >&2 || fail "the loaded level saves its nodes differently"
game_alive || fail "the game ended while editing"

keep_editor_shots
expect_clean_exit
echo "editor edit test passed"
