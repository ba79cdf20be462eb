#!/usr/bin/env bash
# A click while a menu page slides in lands on the item drawn under the
# pointer. The options page is opened and, while its items still move, the
# game is held (SIGSTOP) so that the frame on screen stays put: the test
# finds where "Veteran" is drawn in that frame, clicks its middle, lets the
# game go on and checks that the difficulty changed and the mouse type did
# not ("Mouse Type" rises just below "Veteran" and passes the same place a
# few frames later).
set -u
source "$(dirname "$0")/lib.sh"
start_game "$1" "$2"
wait_for_menu 60 || fail "the main menu was not drawn"
read -r W H < <(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ -n "$W" ] || fail "no window geometry"
shots=$WORKDIR/shots
mkdir -p "$shots"
held=0
hold_game() { kill -STOP "$GAME_PID"; held=1; }
release_game() { [ $held = 1 ] && kill -CONT "$GAME_PID"; held=0; }
trap 'release_game; [ -n "$GAME_PID" ] && kill -9 $GAME_PID 2>/dev/null; rm -rf "$WORKDIR"' EXIT

px() { awk -v fx="$1" -v fy="$2" -v w="$W" -v h="$H" 'BEGIN { printf "%d %d", fx * w, (1 - fy) * h }'; }
click() { xdotool mousemove --window "$WINDOW" $(px "$1" "$2") click 1; }
setting() { sed -n "s/^$1: //p" "$WORKDIR/cfg/cfg.txt"; }

# label_top FILE: the top row of the highest menu text in the column of
# the difficulty and mouse-type buttons, as a fraction of the height from
# the bottom, or nothing. Labels are written from 0.02 above the item's
# middle downwards.
label_top() {
	/usr/bin/python3 - "$1" <<'PY'
import sys
import numpy as np
from PIL import Image
px = np.asarray(Image.open(sys.argv[1]).convert("RGB")).astype(np.int32)
h, w, _ = px.shape
band = px[:, int(0.74 * w):int(0.86 * w)]
r, g, b = band[..., 0], band[..., 1], band[..., 2]
text = (g > 224) & (r > 89) & (r < 166) & (b > 89) & (b < 166)
rows = np.nonzero(text.sum(axis=1) >= 2)[0]
if rows.size:
    print("%.4f" % (1.0 - rows[0] / h))
PY
}

wait_for_settle "$shots/main.png" || fail "the main menu did not settle"
caught=0
for attempt in 1 2 3 4 5 6; do
	click 0.5 0.4	# Options
	# Hold the game at frames until one shows "Veteran" on its way up,
	# between 0.72 and 0.79 (it rests at 0.9, "Mouse Type" at 0.825, and
	# both start at 0.6): there the top of its label lies in its own box
	# only, and a few frames later in that of "Mouse Type".
	# The game runs a little between two held frames, or it would never
	# get on with the slide.
	for cycle in $(seq 1 80); do
		hold_game
		screenshot "$shots/held.png"
		top=$(label_top "$shots/held.png")
		if [ -n "$top" ]; then
			mid=$(awk -v t="$top" 'BEGIN { printf "%.4f", t - 0.02 }')
			if awk -v m="$mid" 'BEGIN { exit !(m > 0.72 && m < 0.79) }'; then
				click 0.8 "$top"
				cp "$shots/held.png" "$shots/clicked.png"
				release_game
				caught=1
				break
			fi
			# Past the window: it has risen too far; open the page anew.
			awk -v m="$mid" 'BEGIN { exit !(m >= 0.79) }' && { release_game; break; }
		fi
		release_game
		sleep 0.1
	done
	[ $caught = 1 ] && break
	wait_for_settle "$shots/options-$attempt.png" 60 || fail "the options page did not settle"
	click 0.2 0.525	# Back
	wait_for_change "$shots/options-$attempt.png" "$shots/back-$attempt.png" || fail "Back did not leave the options page"
	wait_for_settle "$shots/back-$attempt.png" 60 || fail "the main menu did not settle"
done
[ $caught = 1 ] || fail "no held frame showed the options page sliding in"
echo "clicked at $top on Veteran drawn at $mid"

wait_for_settle "$shots/options.png" 60 || fail "the options page did not settle"
rm -f "$WORKDIR/cfg/cfg.txt"
press Escape
wait_for_file "$WORKDIR/cfg/cfg.txt" || fail "closing the menu did not write cfg/cfg.txt"
[ "$(setting mouseMode)" = 1 ] || fail "the click during the slide changed the mouse type: $(setting mouseMode)"
[ "$(setting difficulty)" = 2 ] || fail "the click during the slide did not change the difficulty: $(setting difficulty)"
expect_clean_exit
echo "a click during the slide hit the item drawn under the pointer"
