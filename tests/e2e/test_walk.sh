#!/usr/bin/env bash
# On foot in the real game. Free play seats the player in the fighter
# docked in the carrier's hangar: the pilot key (Tab) stands them up (the
# flight instruments give way to the health bar, the prompt to take the
# seat shows), walking back
# down the cabin changes the picture and reaches the hatch (the prompt to
# leave), and Tab at the seat sits them down again (the instruments come
# back). Standing again, the dock key (Shift) at the hatch takes them out
# onto the carrier's hangar deck, beside the fighter they came from (a few
# steps back, the prompt to board it); there the pistol fires: bullets fly
# and the ammunition bar goes down. The boarders are taken out of the
# test's copy of the carrier: they would fight the player while it walks.
# The screenshots are kept in build*/test-artifacts/walk.
set -u
source "$(dirname "$0")/lib.sh"
prepare_game "$1" "$2"
sed -i '/^Enemy: /d' "$WORKDIR/Levels/Talvok1Interior.txt"
launch_game
wait_for_menu 60 || fail "the main menu was not drawn"
start_creative

# The flight instruments in the seat; on foot the health bar instead (the
# console's radar, green too, may stand in the view by the seat).
hud() { /usr/bin/python3 "$E2E_DIR/picture.py" hud "$1"; }
bars() { /usr/bin/python3 "$E2E_DIR/picture.py" bars "$1"; }
standing() { bars "$1" && seat_prompt "$1"; }
seated() { hud "$1" && ! bars "$1" && ! seat_prompt "$1"; }
ammo() { /usr/bin/python3 "$E2E_DIR/picture.py" ammo "$1"; }

# In the pilot seat: the flight instruments.
wait_until seat hud
# Tab: up on foot, by the seat. The view rests where the pilot's eye was.
press Tab
wait_until standing standing
# Back down the cabin to the hatch: the picture changes on the way.
walk_until s hatch leave_prompt
changed "$shots/standing.png" "$shots/hatch.png" 0.2 || fail "walking to the hatch did not change the picture"
bars "$shots/hatch.png" || fail "no health bar on foot"
# Forward again beside the seat: its back stands in the aisle's middle, and
# the cabin widens past the seat's marker further on. So first left to the
# wall by the hatch, however far each step goes, then straight on along
# that line (and back, from the console, if a step went past the seat).
# Tab there sits down, and the instruments come back.
walk_to_wall a by-the-side
seek w s by-the-seat seat_prompt
press Tab
wait_until seated-again seated

# Up again, back to the hatch, and out with the dock key.
press Tab
wait_until standing-again standing
walk_until s hatch-again leave_prompt
press shift
on_deck() { bars "$1" && ! leave_prompt "$1" && ! seat_prompt "$1"; }
wait_until deck on_deck
changed "$shots/hatch-again.png" "$shots/deck.png" 0.3 || fail "leaving by the hatch did not change the scene"
# The view eases onto the deck: the reference for the shots is taken once
# two in a row hardly differ.
view_at_rest deck || fail "the view on the deck did not come to rest"
# The pistol, at the hangar's wall ahead: screenshots while the button is
# held until bullets show above the gun and the ammunition bar is lower.
# A slow screenshot on a busy machine can miss every bullet of a clip: once
# the bar is all but empty, the button is let go until the clip has grown
# back, and held again.
full=$(ammo "$shots/deck.png")
[ "${full:-0}" -gt 50 ] || fail "no ammunition bar on foot"
ammo_full() { [ "$(ammo "$1")" -ge $((full - 10)) ]; }
fired() {
	changed "$shots/deck.png" "$1" 0.002 0.15 0.6 0.25 0.75 && [ "$(ammo "$1")" -lt $((full - 10)) ]
}
focus_game
xdotool mousedown 1
n=0
until screenshot "$shots/firing.png" && fired "$shots/firing.png"; do
	n=$((n + 1))
	[ $n -lt 300 ] || { xdotool mouseup 1; fail "firing the pistol showed no bullets"; }
	game_alive || { xdotool mouseup 1; fail "the game ended firing"; }
	if [ "$(ammo "$shots/firing.png")" -lt $((full / 5)) ]; then
		xdotool mouseup 1
		# Bounded by shots, not time: the clip grows back in game ticks.
		until screenshot "$shots/regrown.png" && ammo_full "$shots/regrown.png"; do
			n=$((n + 1))
			[ $n -lt 300 ] || fail "the pistol's clip did not grow back"
			game_alive || fail "the game ended waiting for the clip"
		done
		xdotool mousedown 1
	fi
done
xdotool mouseup 1
# The fighter stands behind: a few steps back, the prompt to board it.
walk_until s beside-the-fighter seat_prompt

game_alive || fail "the game ended aboard"
keep_shots walk
expect_clean_exit
echo "PASS: stood up, walked, sat down, left by the hatch onto the hangar deck and fired the pistol"
