#!/usr/bin/env bash
# The campaign's first steps driven like a player would: "New Game" writes
# the fresh progress file and scrolls the intro over the grid, Escape skips
# it to the mission map, the pointer on the marker's node shows its label, a
# click there launches its mission (the progress is written again) into the
# briefing, and Space starts the mission with the flight instruments up. Runs on a small map of its own so
# the node stands where the map camera puts the marker.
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
cat > "$WORKDIR/Levels/e2e_raid.txt" <<'LEVEL'
Ships:
Ships/Talvok1.ship	0	0	0	0	0	0	0	0	1	0	1	0	-1	0	0	0	0	2
Ships/alien.ship	6000	0	6000	0	0	0	0	0	1	0	1	0	-1	0	0	0	0	1
missionObjective: 1
Briefing:
Raiders are working the belt.
LEVEL
launch_game
wait_for_menu 60 || fail "the main menu was not drawn"
read -r W H < <(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ -n "$W" ] || fail "no window geometry"
shots=$WORKDIR/shots
mkdir -p "$shots"
wait_for_settle "$shots/main.png" || fail "the main menu did not settle"

# SinglePlayer, then New Game (menu places in fractions, y from the bottom).
menu_click 0.5 0.6
wait_for_change "$shots/main.png" "$shots/single.png" || fail "SinglePlayer did not open its page"
wait_for_settle "$shots/single.png" || fail "the SinglePlayer page did not settle"
menu_click 0.5 0.5
wait_for_file "$WORKDIR/cfg/mapProgress.txt" 30 || fail "New Game wrote no progress file"
grep -q "destinationNodeID: 1" "$WORKDIR/cfg/mapProgress.txt" || fail "the fresh progress does not start on node 1"
wait_until intro grid_with_text

# Escape skips the intro to the map.
press Escape
wait_until map not_grid
menu_shown "$shots/map.png" && fail "the menu is drawn over the map"

# The marker stands on node 1, which the map camera shows below the
# centre: 0.822 of the height from the top (the camera looks 26.6 degrees
# off the vertical, the marker lies 11.6 degrees off it, in a 45 degree
# view).
# One move of the pointer onto it shows the node's label ("Outpost" on its
# red box); a click then launches it.
rm -f "$WORKDIR/cfg/mapProgress.txt"
ny=$(awk -v h="$H" 'BEGIN { printf "%d", h / 2 + 0.3221 * h }')
xdotool mousemove --window "$WINDOW" $((W / 2)) "$ny"
node_label() { campaign_picture label "$1" $((W / 2)) "$ny"; }
wait_until label node_label
xdotool click 1
wait_for_file "$WORKDIR/cfg/mapProgress.txt" 30 || fail "launching did not save the progress"
wait_until briefing grid_with_text

# Space launches the mission.
press space
wait_until play not_grid
deadline=$((SECONDS + 30 * SLOW))
until /usr/bin/python3 "$E2E_DIR/picture.py" hud "$shots/play.png"; do
	[ $SECONDS -lt $deadline ] || fail "the flight instruments did not come up in the mission"
	game_alive || fail "the game ended in the mission"
	sleep 0.3
	screenshot "$shots/play.png"
done
expect_clean_exit
echo "campaign: new game, intro, map, briefing and mission reached"
