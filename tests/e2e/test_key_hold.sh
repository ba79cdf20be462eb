#!/usr/bin/env bash
# Holding a key in play: the X server repeats it as more presses, and a
# toggle must act once per press. Escape held down opens the in-game menu
# and keeps it open for the whole hold; the next press closes it.
set -u
source "$(dirname "$0")/lib.sh"
start_game "$1" "$2"
wait_for_menu 60 || fail "the main menu was not drawn"


start_creative

# The server's auto-repeat must be on for the hold to repeat at all.
xset r on 2>/dev/null || true
xset r rate 250 30 2>/dev/null || true

focus_game
xdotool keydown --window "$WINDOW" Escape
deadline=$((SECONDS + 20 * SLOW))
until screenshot "$shots/held.png" && menu_shown "$shots/held.png"; do
	[ $SECONDS -lt $deadline ] || { xdotool keyup Escape; fail "Escape did not open the menu"; }
	sleep 0.1
done
# Past the repeat delay, every frame of the hold still shows the menu.
for i in $(seq 1 12); do
	sleep 0.15
	screenshot "$shots/held-$i.png"
	menu_shown "$shots/held-$i.png" || { xdotool keyup Escape; fail "the held Escape closed the menu again (frame $i)"; }
done
xdotool keyup --window "$WINDOW" Escape
game_alive || fail "the game ended during the hold"

# A new press closes it.
sleep 0.3
press Escape
deadline=$((SECONDS + 20 * SLOW))
while screenshot "$shots/closed.png" && menu_shown "$shots/closed.png"; do
	[ $SECONDS -lt $deadline ] || fail "a second Escape did not close the menu"
	sleep 0.2
done
expect_clean_exit
echo "key hold test passed"
