#!/usr/bin/env bash
# The multiplayer character page as a new player uses it, against the
# project's test server on loopback: a name typed into "Char Name" before
# the faction is chosen is the name the character gets, a second click on
# the chosen character keeps it chosen, so "Launch" launches it, and the
# progress file written when the window closes holds the typed name.
set -u
GAME_BIN_ARG=$(readlink -f "$1")
GAME_DATA_ARG=$(readlink -f "$2")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/net_lib.sh"

start_server
start_client 0 Alice
use_client 0
wait_for_settle "$shots/main.png" || net_fail "the main menu did not settle"
click 0.5 0.5	# MultiPlayer
wait_for_change "$shots/main.png" "$shots/multi.png" || net_fail "no multiplayer page"
wait_for_settle "$shots/multi.png" || net_fail "the multiplayer page did not settle"
click 0.5 0.3	# Connect
traced '^net: 3 ok' 30 || net_fail "no character page from the server"
wait_for_change "$shots/multi.png" "$shots/character.png" || net_fail "the character page was not drawn"
wait_for_settle "$shots/character.png" || net_fail "the character page did not settle"

# The name first, into the field right of the "Char Name" box, then the
# faction, then "Create": the new Service character is the second one.
click 0.45 0.6
# Taps, not held keys: a key held past the repeat delay would type twice.
focus_game
xdotool key --delay 100 v e g a
click 0.15 0.5	# Service
wait_for_change "$shots/character.png" "$shots/service.png" 20 40 || net_fail "Service was not selected"
click 0.35 0.4	# Create
wait_for_change "$shots/service.png" "$shots/created.png" 20 40 || net_fail "Create added no character"
wait_for_settle "$shots/created.png" || net_fail "the roster did not settle"
# Clicking the chosen character again keeps it chosen: Launch launches it.
click 0.8 0.83
wait_for_settle "$shots/again.png" || net_fail "the roster did not settle after the second click"
click 0.8 0.1	# Launch
traced '^net: 65 ok online 1' 60 || net_fail "Launch did not place the chosen character in an area"

# The progress file is written when the window closes while connected.
rm -f "$WORKDIR/cfg/mpProgress.bn"
close_game
status=$?
GAME_PID=
[ $status -eq 0 ] || net_fail "exit status $status after closing the window"
[ -f "$WORKDIR/cfg/mpProgress.bn" ] || net_fail "no progress file written on closing"
names=$(/usr/bin/python3 - "$WORKDIR/cfg/mpProgress.bn" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pos = 4
for faction in range(3):
    pos += 4
    count = data[pos]
    pos += 4
    for _ in range(count):
        pos += 5
        (n,) = struct.unpack_from("<i", data, pos)
        pos += 4
        print("%d %s" % (faction, data[pos:pos + n].decode("latin-1")))
        pos += n
PY
)
echo "$names" | grep -qx '0 vega' || net_fail "the typed name was not the one created: $(echo $names)"
stop_server
echo "the character was created with the typed name and launched"
