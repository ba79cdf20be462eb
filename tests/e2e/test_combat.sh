#!/usr/bin/env bash
# A fight in the real game. Free play, with a hostile frigate ahead of the
# carrier's hangar in place of the level's other ships. The player undocks
# and flies at it, firing: the screenshots must show bolts, a hit and
# an explosion, and openal-soft's wave output must carry the laser and
# explosion effects (effects are heard only near the player, so the
# fight has to come to the player's ship). The screenshots and the sound are
# kept in build*/test-artifacts/combat.
set -u
source "$(dirname "$0")/lib.sh"
command -v oggdec >/dev/null || { echo "needs oggdec (vorbis-tools)" >&2; exit 1; }
prepare_game "$1" "$2"
# The level keeps the carrier (its first ship) and the
# planets, and no other ship. A hostile frigate waits on the line the
# player leaves the hangar by, about 1000 units out. Behind the menu the
# formation cruises towards it, by as much as the menu stays open, so the
# test reloads the level once in play (Ctrl+K) and meets it from where the
# file puts it, however long a busy machine took to reach the menu. It has
# no pilot, so it is still there when the player comes out. Its hull
# is cut to what two missiles break (a missile takes 250 to 299), some
# sixty bolts, and its shield taken away: the guns fire until a look has
# caught a bolt, and on a slow machine that can take many bursts. It has
# no guns, so that nothing loud hides its explosion. The player's fighter
# gets a hull and shield that take a ram, and an engine a sixth as strong
# (top speed about 33 units a second): the keys act once a frame drawn,
# so on a busy machine a short press pushes for as long as a slow frame
# lasts, and a full-strength fighter flies past the frigate between two
# looks at the screen.
/usr/bin/python3 - "$WORKDIR" <<'PY'
import re, sys
root = sys.argv[1]
path = root + "/Levels/Intro.txt"
lines = open(path, encoding="latin-1").read().split("\n")
out, first = [], True
for line in lines:
    f = line.split("\t")
    if line.startswith("Ships/") and len(f) == 19:
        if not first:
            continue
        first = False
    out.append(line)
frigate = "Ships/icarus.ship\t-130\t-110\t1200\t0\t0\t0\t0\t0\t-1\t0\t1\t0\t1\t0\t0\t0\t0\t3"
at = out.index("Ships:") + 2
out[at:at] = [frigate]
open(path, "w", encoding="latin-1").write("\n".join(out))
path = root + "/Ships/icarus.ship"
text = open(path, encoding="latin-1").read()
for key, value in (("maxHull", "500"), ("maxShield", "0")):
    text = re.sub(r"^%s: .*$" % key, "%s: %s" % (key, value), text, flags=re.M)
text = re.sub(r"^gunPosition: [^\n]*\n", "", text, flags=re.M)
open(path, "w", encoding="latin-1").write(text)
# The carrier's turrets hold their fire: they would break the frigate up
# before a player on a busy machine reaches it.
path = root + "/Ships/Talvok1.ship"
text = open(path, encoding="latin-1").read()
text = re.sub(r"^(dockedShip: [^\t\n]*(?:\t[^\t\n]*){4})\t1\t", r"\1\t0\t", text, flags=re.M)
open(path, "w", encoding="latin-1").write(text)
path = root + "/Ships/Fighter1.ship"
text = open(path, encoding="latin-1").read()
for key, value in (("maxHull", "5000"), ("maxShield", "5000"), ("primaryThrust", "0.010000")):
    text = re.sub(r"^%s: .*$" % key, "%s: %s" % (key, value), text, flags=re.M)
open(path, "w", encoding="latin-1").write(text)
PY
# No music: what is heard is the effects, at a level where the loudest
# (an explosion at gain 2) does not clip. The wave output is complete once
# the game closes its device.
mkdir -p "$WORKDIR/cfg"
printf 'musicLevel: 0.000000\nsfxLevel: 0.400000\n' > "$WORKDIR/cfg/cfg.txt"
printf 'drivers = wave\nsample-type = int16\n[wave]\nfile = %s\n' "$WORKDIR/fight.wav" > "$WORKDIR/alsoft.conf"
export ALSOFT_DRIVERS=wave ALSOFT_CONF=$WORKDIR/alsoft.conf
launch_game
wait_for_menu 60 || fail "the main menu was not drawn"

# hold KEY SECONDS [KEY2]: holds one or two keys down for a while.
hold() {
	focus_game
	xdotool keydown --window "$WINDOW" "$1" ${3:+$3}
	sleep "$2"
	xdotool keyup --window "$WINDOW" "$1" ${3:+$3}
}

# Loops are bounded by rounds, not seconds: a round waits for its
# screenshot, so a slow machine gets as many looks at the game as a fast one.
start_creative
instruments() {
	local n=0
	until screenshot "$shots/play.png" && /usr/bin/python3 "$E2E_DIR/picture.py" hud "$shots/play.png"; do
		n=$((n + 1))
		[ $n -lt 150 ] || fail "no flight instruments in the cockpit"
		game_alive || fail "the game ended before play"
		sleep 0.2
	done
}
instruments
# The level anew, as its file places it (see above).
focus_game
xdotool key --window "$WINDOW" ctrl+k
instruments
# The fight is watched in the framed view (Insert): the modelled cockpit's
# console would hide the guns' bolts until they are far out, and a close
# target breaks up before they rise above it. The flat screens stand in
# the window's corners, clear of the rows looked at.
press Insert
n=0
until screenshot "$shots/framed.png" && [ "$(/usr/bin/python3 "$E2E_DIR/picture.py" status "$shots/framed.png")" -gt 0 ]; do
	n=$((n + 1))
	[ $n -lt 150 ] || fail "no framed view"
	game_alive || fail "the game ended before the framed view"
done

# Out of the hangar: undock, thrust until the dock prompt goes.
press shift
focus_game
xdotool keydown --window "$WINDOW" w
n=0
while screenshot "$shots/out.png" && /usr/bin/python3 "$E2E_DIR/picture.py" prompt "$shots/out.png"; do
	n=$((n + 1))
	[ $n -lt 300 ] || fail "the ship did not leave the hangar"
	game_alive || fail "the game ended in the hangar"
done

# look: one screenshot, and what of the fight it shows kept (the first
# shot of each of bolts, hit and explosion; explosions only once missiles
# fly, since a close hit's glow looks like one). Looks are taken while the
# guns fire: at a low frame rate, bolts fired at close range have hit
# before a frame after the burst is drawn. The radar screen stands in the
# bottom left corner from 0.69 of the height down: only the rows above it
# are looked at.
look() {
	screenshot "$shots/now.png"
	for what in $(/usr/bin/python3 "$E2E_DIR/picture.py" combat "$shots/now.png" 0.68); do
		[ "$what" = explosion ] && [ -z "$missiles" ] && continue
		[ -f "$shots/$what.png" ] || cp "$shots/now.png" "$shots/$what.png"
	done
}
missiles=

# On at the frigate until it shows in the middle of the view; then the
# engine is let go and the ship drifts on (about 100 units from top
# speed). Once the view stops changing it is at rest, and short pushes
# bring it on until the frigate's hull fills a tenth of the middle at
# least, so that the fight is near the player. (From close by, the hull's
# dark underside looks like sky: a share much above that is no surer
# sign of being near.) Every tenth look is kept.
share() { /usr/bin/python3 "$E2E_DIR/picture.py" near "$shots/now.png" "$@"; }
n=0
until screenshot "$shots/now.png" && share 0.05 >/dev/null; do
	n=$((n + 1))
	[ $((n % 10)) -ne 1 ] || cp "$shots/now.png" "$shots/approach-$n.png"
	[ $n -lt 600 ] || fail "the frigate did not come near"
	game_alive || fail "the game ended on the way to the frigate"
done
xdotool keyup --window "$WINDOW" w
last=$(share) still=0
until [ $still -ge 2 ] && share 0.1 >/dev/null; do
	n=$((n + 1))
	[ $((n % 10)) -ne 1 ] || cp "$shots/now.png" "$shots/approach-$n.png"
	[ $n -lt 600 ] || fail "the frigate did not come near (hull share $last)"
	game_alive || fail "the game ended on the way to the frigate"
	if [ $still -ge 2 ]; then
		focus_game
		xdotool keydown --window "$WINDOW" w
		screenshot "$shots/push.png"
		xdotool keyup --window "$WINDOW" w
		still=0
	fi
	screenshot "$shots/now.png"
	now=$(share)
	if /usr/bin/python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) < 0.01 else 1)" "$now" "$last"; then
		still=$((still + 1))
	else
		still=0
	fi
	last=$now
done
echo "near the frigate after $n looks (hull share $last)"

# Bursts of the guns from where the ship comes to rest, at least six and
# until bolts and a hit have been seen, then missiles until its explosion
# is seen: a missile kill keeps the guns quiet, so the explosion is heard
# clear of them.
i=0
while [ ! -f "$shots/bolts.png" ] || [ ! -f "$shots/hit.png" ] || [ ! -f "$shots/explosion.png" ]; do
	[ $i -lt 150 ] ||
		fail "no fight in $i rounds: seen $(cd "$shots" && ls bolts.png hit.png explosion.png 2>/dev/null | tr '\n' ' ')"
	game_alive || fail "the game ended in the fight"
	i=$((i + 1))
	if [ -f "$shots/bolts.png" ] && [ -f "$shots/hit.png" ] && [ $i -gt 6 ]; then
		missiles=1
		press ctrl
		look; look; look
	else
		focus_game
		xdotool keydown --window "$WINDOW" space
		look; look
		xdotool keyup --window "$WINDOW" space
		look
	fi
done
echo "fight seen after $i rounds"
# Then the fight is let run to its end (three seconds without a bolt or a
# glow), so that the sound of it is whole.
quiet=0 n=0
while [ $quiet -lt 3 ] && [ $n -lt 60 ]; do
	n=$((n + 1))
	sleep 1
	screenshot "$shots/now.png"
	if [ -z "$(/usr/bin/python3 "$E2E_DIR/picture.py" combat "$shots/now.png" 0.68)" ]; then
		quiet=$((quiet + 1))
	else
		quiet=0
	fi
done
# Last a burst of the player's guns alone, so that they are heard clear of
# the fight.
hold space 1.5
# The player holds: the instruments are still there once it is over.
/usr/bin/python3 "$E2E_DIR/picture.py" hud "$shots/now.png" || fail "no instruments after the fight"

keep_shots combat
expect_clean_exit

# The sound of the fight.
wav=$WORKDIR/fight.wav
[ -s "$wav" ] || fail "no wave output written"
cp "$wav" "$art"/ 2>/dev/null
/usr/bin/python3 "$E2E_DIR/sound.py" loud "$wav" 1 || fail "no second of sound without silence in the fight"
# match OGG PITCH: how well the effect is heard in the output (0..1).
match() { /usr/bin/python3 "$E2E_DIR/sound.py" match "$wav" "$WORKDIR/Sounds/$1.ogg" "$2"; }
above() { /usr/bin/python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= float(sys.argv[2]) else 1)" "$1" "$2"; }
# The player's own guns play the blue laser at 0.4 of its pitch.
blue=$(match "Vexdu Ship laser Blue 2" 0.4)
echo "lasers: $blue"
above "$blue" 0.8 || fail "no laser shot heard (match $blue)"
# The explosion rolls on for seconds under the missiles, the lock tones and
# the debris, which can mask its start: it is heard when its first second
# stands out at one place of the output, 1.6 times as well as anywhere else
# (an effect played once scores 2.5 to 3, one not played 1.0 to 1.1).
boom=$(/usr/bin/python3 "$E2E_DIR/sound.py" once "$wav" "$WORKDIR/Sounds/Vexdu Capitol Explosion 1.ogg" 1)
echo "explosion: stands out $boom times"
above "$boom" 1.6 || fail "no explosion heard (it stands out only $boom times)"
echo "combat test passed; screenshots and sound in $art"
