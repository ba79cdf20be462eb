#!/usr/bin/env bash
# On foot aboard the carrier in the real game. Free play: the player stands
# up in the docked fighter with the pilot key (Tab), walks back to its
# hatch and leaves with the dock key (Shift) onto the hangar deck. The
# carrier's ship shop panel stands by the hangar door, far down the deck:
# the test's copy of the carrier interior moves it a few steps ahead of the
# player, within reading reach. Tab opens the panel (the view turns down
# onto its screen), Right turns to the next ship, Tab closes it again. The
# boarders are taken out of the copy: they would hunt the player while it
# reads. While the panel is in view its screen is drawn anew every tick
# (the shop's ship turns): two looks at it differ there and only there.
# The screenshots are kept in build*/test-artifacts/shop_panel.
set -u
source "$(dirname "$0")/lib.sh"
prepare_game "$1" "$2"
/usr/bin/python3 - "$WORKDIR" <<'PY'
import re, sys
root = sys.argv[1]
path = root + "/Ships/Talvok1.ship"
text = open(path, encoding="latin-1").read()
# The player's fighter is docked by the carrier's first docking station,
# 5.5 below and 5 behind it, facing the side wall (+x); its pilot steps
# out 13 further along x. The shop panel is moved four steps ahead of that,
# its screen turned to the player.
station = re.search(r"^dockingStation: (\S+)\t(\S+)\t(\S+)", text, flags=re.M)
assert station, "no docking station in Talvok1.ship"
x, z = float(station.group(1)) + 13.0 + 4.0, float(station.group(3)) - 5.0
path = root + "/Levels/Talvok1Interior.txt"
lines = open(path, encoding="latin-1").read().split("\n")
models = lines[lines.index("Models:") + 1:lines.index("Platforms:")]
panel = [i for i, m in enumerate(models) if m.startswith("Models/wall_panel.obj")]
assert panel, "the carrier has no wall panel model"
placed = [i for i in range(lines.index("Platforms:") + 1, lines.index("Lights:"))
          if lines[i].split("\t")[0] == str(panel[0])]
assert len(placed) == 1, "the carrier places no wall panel"
lines[placed[0]] = "%d\t%f\t-23.000000\t%f\t0\t-90\t0\t1\t1\t1\t1\t1\t1\t0" % (panel[0], x, z)
lines = [l for l in lines if not l.startswith("Enemy: ")]
open(path, "w", encoding="latin-1").write("\n".join(lines))
PY
launch_game
wait_for_menu 60 || fail "the main menu was not drawn"
start_creative

# shoot_until NAME TEST...: screenshots until TEST holds (bounded by rounds:
# a slow machine gets as many looks as a fast one).
shoot_until() {
	local name=$1 n=0
	shift
	until screenshot "$shots/$name.png" && "$@"; do
		n=$((n + 1))
		[ $n -lt 200 ] || fail "waiting for $name"
		game_alive || fail "the game ended waiting for $name"
	done
}
hud() { /usr/bin/python3 "$E2E_DIR/picture.py" hud "$1"; }
shop() { /usr/bin/python3 "$E2E_DIR/picture.py" shop "$1"; }
# The panel prompts ("TO READ PANEL", "TO STOP READING") sit below the
# pilot and dock prompts.
prompt() { /usr/bin/python3 "$E2E_DIR/picture.py" prompt "$1" 0.93 0.995; }
# Places of the view while it rests on the screen: the wall left of the
# screen, which moves only with the view; the ship's name at the screen's
# top left; the wire-frame ship turning in its middle.
WALL="0 1 0 0.1"
NAME="0.12 0.19 0.25 0.38"
SHIP="0.3 0.62 0.3 0.7"

# In the cockpit first: the flight instruments are drawn.
shoot_until cockpit hud "$shots/cockpit.png"
# Up from the seat, back to the fighter's hatch and out onto the deck, by
# the panel: the instruments go and the prompt to read it shows.
press Tab
walk_until s hatch leave_prompt
press shift
shoot_until deck eval '! hud "$shots/deck.png" && prompt "$shots/deck.png"'
# The view eases down onto the panel: the shop's screen fills its middle,
# with the prompt to stop reading; then the view comes to rest (the wall
# beside the screen stands still: the screen itself never does).
press Tab
shoot_until reading eval 'shop "$shots/reading.png" && prompt "$shots/reading.png"'
view_at_rest reading 0.001 $WALL || fail "the view did not come to rest on the panel"
# The screen is drawn anew while it is in view: the ship turns, while the
# wall and the ship's name stand still.
shoot_until turned changed "$shots/reading.png" "$shots/turned.png" 0.01 $SHIP
changed "$shots/reading.png" "$shots/turned.png" 0.001 $WALL && fail "the view moved while reading"
changed "$shots/reading.png" "$shots/turned.png" 0.001 $NAME && fail "the shop's page changed by itself"
# The next ship of the shop: its name changes.
press Right
shoot_until page changed "$shots/turned.png" "$shots/page.png" 0.05 $NAME
shop "$shots/page.png" || fail "the shop's screen is gone after turning the page"
# Tab again: back to the deck's view, with the prompt to read.
press Tab
shoot_until closed eval 'changed "$shots/page.png" "$shots/closed.png" 0.3 && prompt "$shots/closed.png"'
shop "$shots/closed.png" && fail "the view still rests on the screen after closing it"

game_alive || fail "the game ended aboard"
mkdir -p "${TALVOK_ARTIFACTS:-/tmp/talvok-artifacts}/shop_panel"
cp "$shots"/*.png "${TALVOK_ARTIFACTS:-/tmp/talvok-artifacts}/shop_panel/" 2>/dev/null
expect_clean_exit
echo "PASS: off the fighter, the shop panel opened, its ship turned, it turned a page and closed"
