#!/usr/bin/env bash
# Two players aboard the same carrier, on loopback against the project's
# test server (its stations made carriers): both launch a character whose
# fighter starts docked in the carrier's hangar, stand up (Tab) and leave
# by the hatch (Shift) onto the hangar deck. The server tells each who is
# aboard (the crew list to each as it comes, the crew joined to the one
# already there). The first steps back from where both came out: the
# second stands in its view and it draws the second's crew model; once the
# second's window is closed (it left the game), the model is gone and the
# picture changes there and only there. The pictures are kept in
# build*/test-artifacts/crew.
set -u
GAME_BIN_ARG=$(readlink -f "$1")
GAME_DATA_ARG=$(readlink -f "$2")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

bars() { /usr/bin/python3 "$E2E_DIR/picture.py" bars "$1"; }
# Seated in the docked fighter: the prompt to undock, no health bar.
seated() { leave_prompt "$1" && ! bars "$1"; }
standing() { bars "$1" && seat_prompt "$1"; }
on_deck() { bars "$1" && ! leave_prompt "$1" && ! seat_prompt "$1"; }

start_server --carrier
start_client 0 Alice
start_client 1 Bobby
# The carrier's boarders would fight the players while they walk.
for n in 0 1; do sed -i '/^Enemy: /d' "${C_DIR[$n]}/Levels/Talvok1Interior.txt"; done
connect_and_launch 0
connect_and_launch 1
slot_of() { sed -n 's/^net: 65 ok online 1 slot \([0-9]*\)$/\1/p' "${C_DIR[$1]}/game.log" | head -1; }
A_SLOT=$(slot_of 0)
B_SLOT=$(slot_of 1)
[ -n "$A_SLOT" ] && [ -n "$B_SLOT" ] && [ "$A_SLOT" != "$B_SLOT" ] || net_fail "slots: '$A_SLOT' '$B_SLOT'"

# changed A B SHARE [Y0 Y1 X0 X1]: more than SHARE of the picture's pixels
# (of its rows Y0..Y1, columns X0..X1) differ.
changed() {
	local d
	d=$(/usr/bin/python3 "$E2E_DIR/picture.py" diff "$1" "$2" ${4:-0} ${5:-1} ${6:-0} ${7:-1})
	[ -n "$d" ] || net_fail "could not compare $1 and $2"
	awk -v d="$d" -v s="$3" 'BEGIN { exit !(d > s) }'
}
# rested NAME: the current client's view has come to rest (it eases onto
# the deck); the last shot stays in $shots/NAME.png.
rested() { view_at_rest "$1" || net_fail "the view did not come to rest ($1)"; }

# aboard N: client N, seated in its docked fighter, stands up and leaves
# by the hatch onto the carrier's hangar deck.
aboard() {
	use_client "$1"
	wait_until seat-$1 seated
	press Tab
	wait_until standing-$1 standing
	walk_until s hatch-$1 leave_prompt
	press shift
	wait_until deck-$1 on_deck
}
aboard 0
aboard 1

# Client 0 came first: the server told it nobody was aboard; client 1 came
# second and was told client 0 is, and client 0 that client 1 joined.
use_client 0
traced '^net: 69 ok slots$' 30 || net_fail "client 0 got no empty crew list"
traced "^net: 70 ok slot $B_SLOT\$" 30 || net_fail "client 0 was not told client 1 came aboard"
use_client 1
traced "^net: 69 ok slots $A_SLOT\$" 30 || net_fail "client 1 was not told client 0 is aboard"

# Both came out of the hatch at the same place. Client 0 steps back (six
# steps that move its view, however busy the machine): client 1 stands
# ahead of it, in its view, and client 0 draws its crew model.
use_client 0
walk_steps s back 6
rested with
# Client 1's window is closed (no pointer moves: client 0 looks with the
# mouse): the server tells client 0 it left, and its crew model is gone
# from client 0's picture: where it stood, the picture changes. It stands
# under the cross-hair, and small when a busy machine made client 0's steps
# long: the middle of the view is compared, and a rested view that nothing
# changed differs there not at all.
use_client 1
close_game || net_fail "client 1 did not end cleanly"
C_PID[1]=
use_client 0
traced "^net: 66 ok text $B_SLOT\$" 30 || net_fail "client 0 was not told client 1 left"
rested gone
keep_shots crew
changed "$shots/with.png" "$shots/gone.png" 0.002 0.25 0.8 0.3 0.7 || net_fail "client 0's picture did not change when client 1 left"
# Only there: the sides of the view stayed as they were (client 0 did not
# turn).
for x in "0 0.15" "0.85 1"; do
	changed "$shots/with.png" "$shots/gone.png" 0.002 0.1 0.9 $x && net_fail "client 0's view moved while client 1 left"
done
stop_server
echo "PASS: both aboard the carrier, each told of the other, and client 0 drew client 1's crew model until it left"
