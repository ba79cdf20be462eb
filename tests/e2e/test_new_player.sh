#!/usr/bin/env bash
# What a new player meets on the way into the campaign, driven like one:
# New Game from the title and Space to skip the intro; on the map the single-player page greys New
# Game, and a save slot takes the name typed over its "EMPTY"; last a
# setting changed in the options and the window closed with its close box
# keeps the setting. Runs on a small map of its own.
set -u
source "$(dirname "$0")/lib.sh"
prepare_game "$1" "$2"
cat > "$WORKDIR/Levels/missionMap.mission" <<'LEVEL'
Ships:
Planets:
sunPosition: 0 0 0
node: 0 0 0	Levels/e2e_raid.txt	0	Outpost
node: 150 0 0	Levels/e2e_raid.txt	0	Belt
edge: 1	2
LEVEL
launch_game
wait_for_menu 60 || fail "the main menu was not drawn"
read -r W H < <(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ -n "$W" ] || fail "no window geometry"
shots=$WORKDIR/shots
mkdir -p "$shots"

# Menu places in fractions, y from the bottom.
px() { awk -v fx="$1" -v fy="$2" -v w="$W" -v h="$H" 'BEGIN { printf "%d %d", fx * w, (1 - fy) * h }'; }
wait_for_settle "$shots/main.png" || fail "the main menu did not settle"

# SinglePlayer, New Game, and Space skips the intro as the key table says.
page 0.5 0.6 single
menu_click 0.5 0.5
wait_for_file "$WORKDIR/cfg/mapProgress.txt" 30 || fail "New Game wrote no progress file"
wait_until intro grid_with_text
press space
wait_until map not_grid
menu_shown "$shots/map.png" && fail "the menu is drawn over the map"
echo "Space skipped the intro"

# box_light FX FY: mean brightness of the left end of the button box at a
# menu place in the last shot (the label sits in the box's middle).
box_light() {
	/usr/bin/python3 - "$shots/single-map-still.png" "$1" "$2" <<'PY'
import sys
import numpy as np
from PIL import Image
px = np.asarray(Image.open(sys.argv[1]).convert("L")).astype(np.float64)
h, w = px.shape
fx, fy = float(sys.argv[2]), float(sys.argv[3])
y = int((1 - fy) * h)
print("%.1f" % px[y - int(0.025 * h):y + int(0.025 * h), int((fx - 0.14) * w):int((fx - 0.09) * w)].mean())
PY
}

# On the map the single-player page shows New Game grey, like the other
# buttons that do nothing there, and a click on it changes nothing: the
# page stays for the next click and the progress is not started afresh.
press Escape
wait_for_change "$shots/map.png" "$shots/map-menu.png" || fail "Escape did not open the menu on the map"
page 0.5 0.6 single-map
xdotool mousemove --window "$WINDOW" $(px 0.95 0.95)
wait_for_settle "$shots/single-map-still.png" || fail "the single-player page did not settle"
new=$(box_light 0.5 0.5)
load=$(box_light 0.5 0.3)
awk -v n="$new" -v l="$load" 'BEGIN { exit !(n < 0.8 * l) }' || fail "New Game does not look grey on the map ($new against Load Game's $load)"
cp "$WORKDIR/cfg/mapProgress.txt" "$shots/progress-before.txt" || fail "no progress file on the map"
menu_click 0.5 0.5	# New Game: nothing
page 0.5 0.4 save	# Save Game still opens its page
cmp -s "$shots/progress-before.txt" "$WORKDIR/cfg/mapProgress.txt" || fail "New Game on the map rewrote the progress"
echo "New Game is grey and inert on the map"

# A save slot takes the name typed over its "EMPTY": the field right of
# "Slot 1", the name, then the slot's own box saves.
rm -f "$WORKDIR/cfg/slot1.txt"
menu_click 0.8 0.5
# Taps, not held keys: a key held past the repeat delay would type twice.
focus_game
xdotool key --delay 100 p i l o t 1
menu_click 0.48 0.5
wait_for_file "$WORKDIR/cfg/slot1.txt" || fail "saving wrote no slot file"
grep -qx 'slotName: pilot1' "$WORKDIR/cfg/slot1.txt" ||
	fail "the slot was saved as $(sed -n 's/^slotName: //p' "$WORKDIR/cfg/slot1.txt")"
echo "the slot holds the typed name"

# A setting changed in the options survives closing the window with its
# close box (the menu stays open, so nothing else writes the settings).
press Escape
wait_for_change "$shots/map.png" "$shots/map-menu2.png" || fail "Escape did not open the menu on the map"
page 0.2 0.5 single-again	# Back from the save page
page 0.2 0.5 main-again	# Back to the main page
page 0.5 0.4 options
menu_click 0.8 0.9	# difficulty Veteran -> Ace
xdotool mousemove --window "$WINDOW" $(px 0.95 0.95)	# a hovered label is drawn dark
wait_for_change "$shots/options.png" "$shots/ace.png" 20 40 || fail "the difficulty did not change"
rm -f "$WORKDIR/cfg/cfg.txt"
expect_clean_exit
[ -f "$WORKDIR/cfg/cfg.txt" ] || fail "closing the window did not save the settings"
[ "$(sed -n 's/^difficulty: //p' "$WORKDIR/cfg/cfg.txt")" = 2 ] || fail "the difficulty was lost on closing"
[ "$(sed -n 's/^width: //p' "$WORKDIR/cfg/cfg.txt")" = "$W" ] || fail "the window width was not saved on closing"
echo "settings survived the window close"
