#!/usr/bin/env bash
# The editor over a ship's interior, the way a designer adds a model: in
# free play Tab stands the pilot up inside the fighter, F1 opens the
# interior's tool bars, the camera backs out of the cabin, and "Add
# Platform" imports a crate from a folder outside Models/ through the file
# dialog. The import copies the model with its material and texture into
# Models/, names it in Levels/platformList.txt, and the crate stands ten
# units ahead of the camera: the middle of the canvas changes, the rest
# of it hardly.
# A click there selects the crate (the tool is drawn on it). F1 closes the
# editor and play goes on.
# The screenshots are kept in build*/test-artifacts/editor-interior.
set -u
source "$(dirname "$0")/lib.sh"
prepare_game "$1" "$2"
# The crate as a modeller hands it over: a folder of its own, the texture
# in a sub-folder that the material names.
crate=$E2E_DIR/../../tools/content/platforms
mkdir -p "$WORKDIR/Import/textures"
cp "$crate/crate.obj" "$crate/crate.mtl" "$WORKDIR/Import/"
cp "$crate/textures/crate_planks.png" "$WORKDIR/Import/textures/"
rm -f "$WORKDIR"/Models/crate* "$WORKDIR/Levels/platformList.txt"
launch_game
wait_for_menu 60 || fail "the main menu was not drawn"
start_creative
source "$(dirname "$0")/editor_lib.sh"

# On foot: the health bar and the prompt to take the seat.
standing() { /usr/bin/python3 "$E2E_DIR/picture.py" bars "$1" && seat_prompt "$1"; }
wait_until seat /usr/bin/python3 "$E2E_DIR/picture.py" hud
press Tab
wait_until standing standing

focus_game
press F1
wait_picture editor "F1 opened the editor's tool bars" pic bars
read -r cx cy < <(pic canvas-centre "$shots/editor.png")
# drawn NAME: waits for a frame drawn after the last input (the cabin's
# light glow moves, so every new frame differs from the one before).
drawn() {
	screenshot "$shots/before-$1.png"
	changed() { pic diff "$shots/before-$1.png" "$2"; }
	wait_picture "$1" "a frame was drawn after $1" changed "$1"
}
# The camera where the pilot stands (Ctrl+J), then a wheel step back out of
# the cabin: the crate, put ten units ahead of the camera, then stands in
# the open between the camera and the fighter, where no wall hides it
# (and no light of the cabin reaches it).
ctrl_key j
drawn jump
xdotool mousemove --window "$WINDOW" "$cx" "$cy" click 5
moved() { pic diff "$shots/jump.png" "$1" 0.3; }
wait_picture jumped "the wheel moved the camera back" moved

# "Add Platform" (the vertical bar's third button): the crate chosen in
# its file dialog.
file_dialog 2 "Platform File" "$WORKDIR/Import/crate.obj"
# Out here the frames stand still: what changes is the crate.
xdotool mousemove --window "$WINDOW" $((cx + 200)) $((cy + 150))
placed() { pic placed "$shots/jumped.png" "$1" "$cx" "$cy" >/dev/null; }
wait_picture imported "the imported crate stood in the middle of the canvas" placed
grep -qx "Models/crate.obj" "$WORKDIR/Levels/platformList.txt" ||
	fail "Levels/platformList.txt does not name the imported model: $(tr '\n' ';' <"$WORKDIR/Levels/platformList.txt")"
for f in crate.obj crate.mtl crate_planks.png; do
	[ -s "$WORKDIR/Models/$f" ] || fail "the import did not copy $f into Models/"
done
cmp -s "$WORKDIR/Import/textures/crate_planks.png" "$WORKDIR/Models/crate_planks.png" ||
	fail "the texture copied into Models/ is not the crate's"

# Platforms only (the pilot's marker box holds the camera and would be
# hit first); a click on the crate selects it and the tool stands on it.
filter 1
read -r kx ky < <(pic placed "$shots/jumped.png" "$shots/imported.png" "$cx" "$cy")
xdotool mousemove --window "$WINDOW" "$kx" "$ky" click 1
xdotool mousemove --window "$WINDOW" $((cx + 200)) $((cy + 150))
xdotool mousemove --window "$WINDOW" $((cx + 201)) $((cy + 150))
wait_picture selected "a click on the crate drew the tool on it" pic tool

# F1 closes the editor: the canvas takes the whole window, play goes on.
press F1
deadline=$((SECONDS + 30 * SLOW))
while screenshot "$shots/back.png" && pic bars "$shots/back.png"; do
	[ $SECONDS -lt $deadline ] || fail "F1 did not close the editor"
	sleep 0.2
done
wait_until on-foot /usr/bin/python3 "$E2E_DIR/picture.py" bars
game_alive || fail "the game ended after the editor"
art=${TALVOK_ARTIFACTS:-/tmp/talvok-artifacts}/editor-interior
mkdir -p "$art"
cp "$shots"/*.png "$art"/ 2>/dev/null
expect_clean_exit
echo "PASS: the crate imported in the interior editor stands ahead of the camera, named in the model list, copied into Models/"
