#!/usr/bin/env bash
# The editor over a ship's interior, the way a designer adds a model: in
# free play Tab stands the pilot up inside the fighter, F1 opens the
# interior's tool bars, the camera backs out of the cabin, and "Add
# Platform" imports a crate from a folder outside Models/ through the file
# dialog. The import copies the model with its material and texture into
# Models/, names it in Levels/platformList.txt, and the crate stands ten
# units ahead of the camera: the middle of the canvas changes, the rest
# of it hardly.
# A click there selects the crate (the tool is drawn on it). The crate's
# own tool in the top bar, in reach at 950x650 and in a narrower window,
# adds more crates. F1 closes the editor and play goes on.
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

open_editor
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
# its file dialog adds a model to the list the interior's load wrote.
models=$(($(wc -l <"$WORKDIR/Levels/platformList.txt") + 1))
file_dialog 2 "Platform File" "$WORKDIR/Import/crate.obj"
xdotool mousemove --window "$WINDOW" $((cx + 200)) $((cy + 150))

# The top bar shows a tool per model: the crate's joins it after the
# cockpit's. The bar breaks into rows where the window ends, so "Scale
# Level" and every model's tool stand whole inside the window (at 950x650
# the crate's opens a second row, and the canvas below moves down).
# every_model_tool FILE: sets lx ly to the last tool's icon.
every_model_tool() {
	local at
	mapfile -t at < <(pic top-crates "$1")
	[ ${#at[@]} -eq $((models + 1)) ] && read -r lx ly <<<"${at[-1]}"
}
wait_picture imported "the top bar showed every model's tool at 950x650" every_model_tool
read -r ox oy < <(pic canvas-origin "$shots/imported.png")
[ "$ly" -lt "$oy" ] || fail "the last model's tool is not in the top bar"
read -r cx cy < <(pic canvas-centre "$shots/imported.png")
grep -qx "Models/crate.obj" "$WORKDIR/Levels/platformList.txt" ||
	fail "Levels/platformList.txt does not name the imported model: $(tr '\n' ';' <"$WORKDIR/Levels/platformList.txt")"
for f in crate.obj crate.mtl crate_planks.png; do
	[ -s "$WORKDIR/Models/$f" ] || fail "the import did not copy $f into Models/"
done
cmp -s "$WORKDIR/Import/textures/crate_planks.png" "$WORKDIR/Models/crate_planks.png" ||
	fail "the texture copied into Models/ is not the crate's"

# crates_in LEVEL: the number of the level's platforms of the crate.
crates_in() {
	awk '/^Models:/ { m = 1; next } /^Platforms:/ { m = 0; p = 1; next } /^[A-Za-z]+:/ { m = p = 0 }
		m && $1 == "Models/crate.obj" { crate = n; found = 1 } m { n++ }
		p && found && $1 == crate { count++ } END { print count + 0 }' "$1"
}
saved=$WORKDIR/Levels/edited.txt

# The crate stands on the point ten units ahead of the camera, near the
# middle of the canvas. Platforms only (the pilot's marker box holds the
# camera and would be hit first): a click just above the middle selects
# the crate and the tool stands on its foot, a little below the middle.
# (Selected, the unlit crate blends away: only the tool shows.)
filter 1
xdotool mousemove --window "$WINDOW" "$cx" $((cy - 20)) click 1
xdotool mousemove --window "$WINDOW" $((cx + 200)) $((cy + 150))
xdotool mousemove --window "$WINDOW" $((cx + 201)) $((cy + 150))
on_crate() {
	local x y
	read -r x y < <(pic tool-offset "$1") && [ "${x#-}" -le 12 ] && [ "${y#-}" -le 60 ]
}
wait_picture selected "a click on the imported crate in the middle of the canvas drew the tool on it" on_crate
save_level "$saved" "$shots/selected.png"
[ "$(crates_in "$saved")" = 1 ] || fail "the import did not add one crate: $(tr '\n' ';' <"$saved")"

# The last model's tool adds a crate, on top of the selected one.
click_button "$lx" "$ly"
xdotool mousemove --window "$WINDOW" $((cx + 200)) $((cy + 150))
stacked() { pic placed "$shots/selected.png" "$1" "$cx" $((cy - 200)) >/dev/null; }
wait_picture stacked "the last model's tool added a crate on the selected one" stacked
save_level "$saved" "$shots/selected.png"
[ "$(crates_in "$saved")" = 2 ] || fail "the saved level does not hold two crates: $(tr '\n' ';' <"$saved")"

xdotool windowsize "$WINDOW" 700 600
# The pointer off the bars: no tool tip in the pictures.
xdotool mousemove --window "$WINDOW" 650 500
narrow() { [ "$(identify -format %w "$1")" = 700 ] && every_model_tool "$1"; }
wait_picture bar-700 "every model's tool showed at 700x600" narrow
read -r cx cy < <(pic canvas-centre "$shots/bar-700.png")
click_button "$lx" "$ly"
xdotool mousemove --window "$WINDOW" "$cx" "$cy"
save_level "$saved" "$shots/bar-700.png"
[ "$(crates_in "$saved")" = 3 ] || fail "after the resize the last model's tool added no crate: $(tr '\n' ';' <"$saved")"

# F1 closes the editor: the canvas takes the whole window, play goes on.
close_editor
wait_until on-foot /usr/bin/python3 "$E2E_DIR/picture.py" bars
game_alive || fail "the game ended after the editor"
keep_shots editor-interior
expect_clean_exit
echo "PASS: the crate imported in the interior editor stands ahead of the camera, named in the model list, copied into Models/; its tool in the top bar adds crates at 950x650 and at 700x600"
