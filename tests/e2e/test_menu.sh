#!/usr/bin/env bash
# The menus driven like a player would: pages change on clicks, the options
# page changes settings that reach cfg/cfg.txt when the menu closes, a text
# box takes typed keys, play keys of later subsystems are harmless, Escape
# shows the in-game menu over play, and "Quit Game" saves and ends with
# status 0.
set -u
source "$(dirname "$0")/lib.sh"
start_game "$1" "$2"
wait_for_menu 60 || fail "the main menu was not drawn"

read -r W H < <(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ -n "$W" ] || fail "no window geometry"

# px FX FY: window pixel of a menu place (fractions, y from the bottom).
# A click lands where the page's buttons rest: pages slide in over several
# ticks, so before each click the page is left to settle (wait_for_settle).
px() { awk -v fx="$1" -v fy="$2" -v w="$W" -v h="$H" 'BEGIN { printf "%d %d", fx * w, (1 - fy) * h }'; }
click() {
	local p
	p=$(px "$1" "$2")
	xdotool mousemove --window "$WINDOW" $p click 1
}
setting() { sed -n "s/^$1: //p" "$WORKDIR/cfg/cfg.txt"; }

shots=$WORKDIR/shots
mkdir -p "$shots"
wait_for_settle "$shots/main.png" || fail "the main menu did not settle"

# Options page.
page 0.5 0.4 options

click 0.8 0.9		# difficulty Veteran -> Ace
click 0.85 0.3		# invert Y Off -> On

# Drag the music knob along its track to a fifth of its length.
t0=$(awk -v w="$W" 'BEGIN { print w * 0.51 + 10 }')
sy=$(awk -v h="$H" 'BEGIN { printf "%d", (1 - 0.75) * h }')
x1=$(awk -v t="$t0" -v w="$W" 'BEGIN { printf "%d", t + 0.45 * w * 0.6 }')
x2=$(awk -v t="$t0" -v w="$W" 'BEGIN { printf "%d", t + 0.45 * w * 0.2 }')
xdotool mousemove --window "$WINDOW" "$x1" "$sy" mousedown 1
sleep 0.2
xdotool mousemove --window "$WINDOW" $(((x1 + x2) / 2)) "$sy"
sleep 0.2
xdotool mousemove --window "$WINDOW" "$x2" "$sy"
sleep 0.2
xdotool mouseup 1
sleep 0.3

# Escape closes the menu, which writes the settings.
rm -f "$WORKDIR/cfg/cfg.txt"
press Escape
wait_for_file "$WORKDIR/cfg/cfg.txt" || fail "closing the menu did not write cfg/cfg.txt"
[ "$(setting difficulty)" = 2 ] || fail "difficulty not saved as Ace: $(setting difficulty)"
[ "$(setting invertY)" = 1 ] || fail "invert Y not saved: $(setting invertY)"
music=$(setting musicLevel)
awk -v m="$music" 'BEGIN { exit !(m > 0.17 && m < 0.23) }' || fail "music level not dragged to 0.2: $music"
press Escape

# Multiplayer page: type into the player-name field.
page 0.2 0.525 back	# Back
page 0.5 0.5 multi	# MultiPlayer
field=$(awk -v w="$W" -v h="$H" 'BEGIN { printf "%dx%d+%d+%d", 0.3 * w, 0.07 * h, 0.63 * w, 0.465 * h }')
convert "$shots/multi.png" -crop "$field" +repage "$shots/field0.png"
click 0.8 0.5		# the field right of the "Player Name" box
for k in v e x a; do press "$k"; done
typed=0
for i in $(seq 1 $((50 * SLOW))); do
	screenshot "$shots/typed.png"
	convert "$shots/typed.png" -crop "$field" +repage "$shots/field1.png"
	n=$(compare -fuzz 10% -metric AE "$shots/field0.png" "$shots/field1.png" null: 2>&1 | cut -d' ' -f1)
	[ "${n%.*}" -gt 40 ] 2>/dev/null && { typed=1; break; }
	sleep 0.2
done
[ $typed = 1 ] || fail "typed text did not appear in the field"
for k in BackSpace BackSpace BackSpace BackSpace; do press "$k"; done
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while typing"

# Free play, then Escape shows the in-game menu over it.
page 0.2 0.5 back2	# Back
wait_for_settle "$shots/back2.png"
click 0.5 0.3		# Creative
# Play has no menu text: wait until it is gone.
deadline=$((SECONDS + 30 * SLOW))
while screenshot "$shots/play.png" && menu_shown "$shots/play.png"; do
	[ $SECONDS -lt $deadline ] || fail "Creative did not start play"
	sleep 0.2
done
# Keys of later subsystems are routed and do nothing harmful yet.
for k in w s a d q e Up Down Left Right space ctrl shift Tab f 1 2 3 t m i F2 Num_Lock Insert F1 F1 ctrl+k; do
	press "$k"
done
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on a play key"
press Escape
wait_for_change "$shots/play.png" "$shots/ingame.png" || fail "Escape did not show the in-game menu"
# Only the lower buttons, where "Quit Game" is clicked: ship labels and the
# pitch ladder move above and beside them.
TALVOK_SETTLE_BOX=0.36,0.55,0.64,1.0 wait_for_settle "$shots/ingame.png" ||
	fail "the in-game menu did not settle"

# Quit from the in-game menu: settings saved, status 0.
rm -f "$WORKDIR/cfg/cfg.txt"
click 0.5 0.1
for i in $(seq 1 $((300 * SLOW))); do
	game_alive || break
	sleep 0.1
done
game_alive && fail "Quit Game did not end the program"
wait "$GAME_PID"
status=$?
GAME_PID=
[ $status -eq 0 ] || fail "exit status $status after Quit Game"
[ -f "$WORKDIR/cfg/cfg.txt" ] || fail "Quit Game did not save the settings"
[ "$(setting width)" = "$W" ] || fail "window width not saved: $(setting width)"
[ "$(setting difficulty)" = 2 ] || fail "difficulty lost: $(setting difficulty)"
echo "menu test passed"
