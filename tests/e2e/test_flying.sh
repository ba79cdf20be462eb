#!/usr/bin/env bash
# Flying the real game: "Creative" seats the player in the fighter docked in
# the carrier's hangar. The dock key undocks and docks again, thrust flies
# the ship out, boost, roll and turn move the view, and Insert steps through
# the framed, chase and cockpit views. The flight is watched in the framed
# view: the modelled cockpit's console hides the deck below the window. Every step is checked on a screenshot: the
# instruments are drawn and the scene moves. The screenshots are kept in
# build*/test-artifacts/flying (TALVOK_ARTIFACTS) as a record of the flight.
set -u
source "$(dirname "$0")/lib.sh"
prepare_game "$1" "$2"
# A quiet system: nobody flies by AI, so the pictures change only by the
# player's own flying (the combat test has the fight).
/usr/bin/python3 - "$WORKDIR/Levels/Intro.txt" "$WORKDIR/Ships" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding="latin-1").read()
text = re.sub(r"^(Ships/[^\t\n]*(?:\t[^\t\n]*){15})\t\d+\t(-?\d+)\t(-?\d+)$", r"\1\t0\t\2\t\3", text, flags=re.M)
open(path, "w", encoding="latin-1").write(text)
for ship in ("Talvok1.ship", "spacestation.ship"):
    path = sys.argv[2] + "/" + ship
    text = open(path, encoding="latin-1").read()
    text = re.sub(r"^(dockedShip: [^\t\n]*(?:\t[^\t\n]*){4})\t1\t", r"\1\t0\t", text, flags=re.M)
    open(path, "w", encoding="latin-1").write(text)
PY
launch_game
wait_for_menu 60 || fail "the main menu was not drawn"


# moved A B [SHARE [Y0 Y1 [X0 X1]]]: more than SHARE (0.05) of the picture
# (of its rows Y0..Y1, columns X0..X1) changed.
moved() {
	local share
	share=$(/usr/bin/python3 "$E2E_DIR/picture.py" diff "$1" "$2" ${4:-0} ${5:-1} ${6:-0} ${7:-1})
	# A picture that could not be read is a broken test, not a still scene.
	[ -n "$share" ] || fail "could not compare $1 and $2"
	/usr/bin/python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)" "$share" "${3:-0.05}"
}
# The carrier's deck below the window line, right of the radar screen in
# the bottom left corner. The formation still drifts on from its cruise
# behind the menu, so the sky moves; a docked ship rides with its carrier
# and sees the deck stand still.
deck_moved() { moved "$1" "$2" 0.05 0.62 0.85 0.25 1; }
# still FILE: screenshots until two in a row half a second apart show the
# deck in the same place (the ship rests in its bay); the last stays in FILE.
# The earlier picture keeps the .png ending: import picks the format by it.
still() {
	local deadline=$((SECONDS + ${2:-30} * SLOW)) prev="${1%.png}-prev.png"
	screenshot "$prev"
	while [ $SECONDS -lt $deadline ]; do
		sleep 0.5
		screenshot "$1"
		deck_moved "$prev" "$1" || { rm -f "$prev"; return 0; }
		cp "$1" "$prev"
	done
	return 1
}

# Insert: the framed view (cockpit screens in the corners). Each view's
# shot waits for it to be drawn.
framed() {
	[ "$(/usr/bin/python3 "$E2E_DIR/picture.py" status "$1")" -gt 0 ] &&
		/usr/bin/python3 "$E2E_DIR/picture.py" tapes "$1"
}
start_creative
press Insert
wait_until 0-framed framed
still "$shots/1-docked.png" || fail "the docked ship did not come to rest"
/usr/bin/python3 "$E2E_DIR/picture.py" hud "$shots/1-docked.png" || fail "no flight instruments in the cockpit"

# Docked, thrust does nothing.
hold w 1
screenshot "$shots/1-docked-thrust.png"
deck_moved "$shots/1-docked.png" "$shots/1-docked-thrust.png" && fail "a docked ship moved under thrust"

# Undock and dock again at once, still in the bay: the ship settles in the
# bay and is docked again, so thrust still does nothing.
press shift
sleep 0.5
press shift
still "$shots/2-redocked.png" 60 || fail "the ship did not settle after docking again"
hold w 1
screenshot "$shots/2-redocked-thrust.png"
deck_moved "$shots/2-redocked.png" "$shots/2-redocked-thrust.png" && fail "the ship did not dock again"

# Undock and thrust along the hangar: the deck moves past, and once out of
# the bay's reach the dock prompt goes. The game counts ticks, not seconds:
# on a busy machine a second of thrust is a third of the ticks and leaves
# the ship further back in the hangar, where the striped deck looks much the
# same, so thrust goes on until the deck has moved past.
press shift
hold w 1.5
screenshot "$shots/3-thrust.png"
deadline=$((SECONDS + 30 * SLOW))
until moved "$shots/2-redocked.png" "$shots/3-thrust.png" 0.2 0.62 0.85 0.25 1; do
	[ $SECONDS -lt $deadline ] || fail "thrust did not move the ship"
	hold w 0.5
	screenshot "$shots/3-thrust.png"
done
deadline=$((SECONDS + 30 * SLOW))
while /usr/bin/python3 "$E2E_DIR/picture.py" prompt "$shots/3-thrust.png"; do
	[ $SECONDS -lt $deadline ] || fail "the ship did not leave the hangar"
	hold w 1
	screenshot "$shots/3-thrust.png"
done
# Checked out of the bay: inside it the bay's force field (drawn additive,
# scrolling) can tint the view blue, the green instruments with it.
/usr/bin/python3 "$E2E_DIR/picture.py" hud "$shots/3-thrust.png" || fail "no flight instruments in flight"

# Out of the bay the dock key boosts.
hold w 1.5 shift
screenshot "$shots/4-boost.png"
# In open space the dust streaming past is what moves.
moved "$shots/3-thrust.png" "$shots/4-boost.png" 0.02 || fail "boost did not move the ship"
hold q 1
screenshot "$shots/5-roll.png"
moved "$shots/4-boost.png" "$shots/5-roll.png" || fail "the roll key did not turn the view"
hold Left 1
screenshot "$shots/6-turn.png"
moved "$shots/5-roll.png" "$shots/6-turn.png" || fail "the turn key did not turn the view"
hold Up 1
screenshot "$shots/7-pitch.png"
moved "$shots/6-turn.png" "$shots/7-pitch.png" || fail "the pitch key did not turn the view"

# Insert: the chase view behind the ship, then the cockpit view.
# The chase view: no speed and altitude tapes, and the own ship below the
# centre where the framed view showed the sky. Its lit side may face away
# from the sun, dark on dark sky: a small share of that band is enough.
screenshot "$shots/8-framed.png"
chase() {
	! /usr/bin/python3 "$E2E_DIR/picture.py" tapes "$1" &&
		moved "$shots/8-framed.png" "$1" 0.02 0.75 1
}
press Insert
wait_until 9-chase chase
/usr/bin/python3 "$E2E_DIR/picture.py" hud "$shots/9-chase.png" || fail "no instruments in the chase view"
# The cockpit view: the tapes again, no flat screens in the corners, and
# the modelled console across the bottom, unlike the chase view's sky.
cockpit() {
	/usr/bin/python3 "$E2E_DIR/picture.py" tapes "$1" &&
		[ "$(/usr/bin/python3 "$E2E_DIR/picture.py" status "$1")" -eq 0 ] &&
		moved "$shots/9-chase.png" "$1" 0.2 0.7 1
}
press Insert
wait_until 10-cockpit cockpit
game_alive || fail "the game ended in flight"

keep_shots flying
expect_clean_exit
echo "flying test passed; screenshots in $art"
