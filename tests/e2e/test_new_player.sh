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

picture() { /usr/bin/python3 "$E2E_DIR/campaign_picture.py" "$@"; }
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
not_grid() { ! picture grid "$1"; }
grid_with_text() { picture grid "$1" && picture text "$1"; }
# Menu places in fractions, y from the bottom.
px() { awk -v fx="$1" -v fy="$2" -v w="$W" -v h="$H" 'BEGIN { printf "%d %d", fx * w, (1 - fy) * h }'; }
click() { xdotool mousemove --window "$WINDOW" $(px "$1" "$2") click 1; }
# page FX FY NAME: clicks a button that opens a page and waits until the
# page is there and has settled; its picture stays in $shots/NAME.png.
page() {
	local before=$shots/before-$3.png
	wait_for_settle "$before" || fail "the menu did not settle before opening $3"
	click "$1" "$2"
	wait_for_change "$before" "$shots/$3.png" || fail "clicking for $3 did not change the page"
	wait_for_settle "$shots/$3.png" || fail "the $3 page did not settle"
}

wait_for_settle "$shots/main.png" || fail "the main menu did not settle"

# SinglePlayer, New Game, and Space skips the intro as the key table says.
page 0.5 0.6 single
click 0.5 0.5
wait_for_file "$WORKDIR/cfg/mapProgress.txt" 30 || fail "New Game wrote no progress file"
wait_until intro grid_with_text
press space
wait_until map not_grid
menu_shown "$shots/map.png" && fail "the menu is drawn over the map"
echo "Space skipped the intro"
