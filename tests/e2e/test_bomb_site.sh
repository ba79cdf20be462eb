#!/usr/bin/env bash
# Arming a bomb site in the real game. The campaign's one stands on the
# raiders' tender, deep in a mission; the test's copy of free play's
# carrier gets one on the hangar deck beside the docked fighter, where a
# pilot leaving it by the hatch stands (and loses its boarders, who would
# fight the player). On the deck the prompt to place the bomb shows; the
# dock key (Shift) arms it: the prompt goes and the mission clock starts
# at the top of the screen. The screenshots are kept in
# build*/test-artifacts/bomb-site.
set -u
source "$(dirname "$0")/lib.sh"
prepare_game "$1" "$2"
level="$WORKDIR/Levels/Talvok1Interior.txt"
sed -i '/^Enemy: /d' "$level"
printf 'pickUp: Models/pickup_charge.obj\t13.000000\t-23.000000\t172.500000\t0\t0\t7\t0.000000\t0.000000\t0.000000\t1.000000\t1.000000\t1.000000\tcharge\n' >>"$level"
launch_game
wait_for_menu 60 || fail "the main menu was not drawn"
start_creative

hud() { /usr/bin/python3 "$E2E_DIR/picture.py" hud "$1"; }
bars() { /usr/bin/python3 "$E2E_DIR/picture.py" bars "$1"; }
bomb_prompt() { prompt_in "$1" 0.93 0.995; }
# The clock: its text changes the top band from the shot before the key.
clock_started() { changed "$shots/site.png" "$1" 0.01 0.0 0.12 0.3 0.7; }

wait_until seat hud
press Tab
wait_until standing bars
walk_until s hatch leave_prompt
press shift
# Out on the deck beside the fighter: the bomb site is within reach.
wait_until site bomb_prompt
bars "$shots/site.png" || fail "no health bar on foot"
# The view eases onto the deck: the reference for the clock is taken once
# two shots in a row hardly differ.
view_at_rest site || fail "the view on the deck did not come to rest"
bomb_prompt "$shots/site.png" || fail "the bomb prompt went while the view settled"
press shift
armed() { ! bomb_prompt "$1" && clock_started "$1"; }
wait_until armed armed

game_alive || fail "the game ended arming the bomb"
keep_shots bomb-site
expect_clean_exit
echo "PASS: left the fighter onto the deck, the bomb prompt showed, the dock key armed the site and started the clock"
