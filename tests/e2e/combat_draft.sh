#!/usr/bin/env bash
# Not in the suite yet (the glob takes test_*.sh only): the pirates often
# pass the player unhit, so a kill in view within the deadline is not sure.
# Rename to test_combat.sh once it passes reliably.
# A fight in the real game: free play with a pirate wing waiting a short way
# ahead of the carrier's hangar. The player undocks, flies out and holds the
# trigger; the pirates engage, the carrier's turrets join in. Screenshots
# must show bolts, a hit and an explosion, and openal-soft's wave output
# must carry the laser, impact and explosion effects. The screenshots are
# kept in build*/test-artifacts/combat (TALVOK_ARTIFACTS).
set -u
source "$(dirname "$0")/lib.sh"
command -v oggdec >/dev/null || { echo "needs oggdec (vorbis-tools)" >&2; exit 1; }
prepare_game "$1" "$2"
# The level keeps the carrier (first ship line) and the scenery; every other
# computer pilot goes, and three pirate raiders wait ahead of the hangar,
# facing it. The test's raiders break at one hit and shoot feebly, and carry no missiles,
# so a kill comes in the first passes and the player lives through them.
/usr/bin/python3 - "$WORKDIR" <<'PY'
import re, sys
root = sys.argv[1]
path = root + "/Levels/Intro.txt"
lines = open(path, encoding="latin-1").read().split("\n")
out, first = [], True
for line in lines:
    f = line.split("\t")
    if line.startswith("Ships/") and len(f) == 19:
        if first:
            first = False
        elif f[16] != "0":
            continue
    out.append(line)
raider = "Ships/erispirate.ship\t%d\t%d\t%d\t0\t0\t0\t0\t0\t-1\t0\t1\t0\t1\t0\t0\t1\t0\t3"
at = out.index("Ships:") + 2
out[at:at] = [raider % (-150, -110, 1000), raider % (-110, -80, 1050), raider % (-190, -140, 1050)]
open(path, "w", encoding="latin-1").write("\n".join(out))
path = root + "/Ships/erispirate.ship"
text = open(path, encoding="latin-1").read()
for key, value in (("maxHull", "10"), ("maxShield", "0")):
    text = re.sub(r"^%s: .*$" % key, "%s: %s" % (key, value), text, flags=re.M)
# No launcher: a veteran pilot gets a missile even with "maxMissile: 0",
# and one missile ends the player's flight.
text = re.sub(r"^gunPosition: [^\n]*\tmissile\t[^\n]*\n", "", text, flags=re.M)
# Gun mounts end in texture, hull damage, shield damage, capacity.
text = re.sub(r"^(gunPosition: .*\tTextures/[^\t]*)\t\d+\t\d+\t", r"\1\t2\t2\t", text, flags=re.M)
open(path, "w", encoding="latin-1").write(text)
# The carrier's turrets stay unmanned: their bolts strike whatever is in
# the way, and the player flies right in front of them.
path = root + "/Ships/Talvok1.ship"
text = open(path, encoding="latin-1").read()
text = re.sub(r"^(dockedShip: [^\t\n]*(?:\t[^\t\n]*){4})\t1\t", r"\1\t0\t", text, flags=re.M)
open(path, "w", encoding="latin-1").write(text)
PY
# No music: what is heard is the effects. The wave output is written in
# real time and completed when the game closes its device.
mkdir -p "$WORKDIR/cfg"
printf 'musicLevel: 0.000000\nsfxLevel: 1.000000\n' > "$WORKDIR/cfg/cfg.txt"
printf 'drivers = wave\nsample-type = int16\n[wave]\nfile = %s\n' "$WORKDIR/fight.wav" > "$WORKDIR/alsoft.conf"
export ALSOFT_DRIVERS=wave ALSOFT_CONF=$WORKDIR/alsoft.conf
launch_game
wait_for_menu 60 || fail "the main menu was not drawn"

read -r W H < <(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[ -n "$W" ] || fail "no window geometry"
shots=$WORKDIR/shots
mkdir -p "$shots"
wait_for_settle "$shots/main.png" || fail "the main menu did not settle"
xdotool mousemove --window "$WINDOW" $((W / 2)) $((H * 7 / 10)) click 1
deadline=$((SECONDS + 30 * SLOW))
while screenshot "$shots/play.png" && menu_shown "$shots/play.png"; do
	[ $SECONDS -lt $deadline ] || fail "Creative did not start play"
	sleep 0.2
done
/usr/bin/python3 "$E2E_DIR/picture.py" hud "$shots/play.png" || {
	deadline=$((SECONDS + 30 * SLOW))
	until screenshot "$shots/play.png" && /usr/bin/python3 "$E2E_DIR/picture.py" hud "$shots/play.png"; do
		[ $SECONDS -lt $deadline ] || fail "no flight instruments in the cockpit"
		sleep 0.3
	done
}

# Undock and thrust out of the hangar; firing starts outside it, where the
# bolts cannot strike the carrier's own walls.
press shift
focus_game
xdotool keydown --window "$WINDOW" w
release() { xdotool keyup --window "$WINDOW" w space 2>/dev/null; }
deadline=$((SECONDS + 30 * SLOW))
while screenshot "$shots/out.png" && /usr/bin/python3 "$E2E_DIR/picture.py" prompt "$shots/out.png"; do
	[ $SECONDS -lt $deadline ] || { release; fail "the ship did not leave the hangar"; }
	game_alive || fail "the game ended in the hangar"
	sleep 0.2
done
xdotool keyup --window "$WINDOW" w
xdotool keydown --window "$WINDOW" space

# Screenshots until each of bolts, a hit and an explosion has been seen;
# the first shot of each is kept.
deadline=$((SECONDS + 120 * SLOW)) i=0
while [ ! -f "$shots/bolts.png" ] || [ ! -f "$shots/hit.png" ] || [ ! -f "$shots/explosion.png" ]; do
	[ $SECONDS -lt $deadline ] || { release; fail "no fight within $((120 * SLOW)) s: seen $(cd "$shots" && ls bolts.png hit.png explosion.png 2>/dev/null | tr '\n' ' ')"; }
	game_alive || fail "the game ended in the fight"
	i=$((i + 1))
	shot=$shots/fight-$(printf %03d $i).png
	screenshot "$shot"
	seen=$(/usr/bin/python3 "$E2E_DIR/picture.py" combat "$shot")
	for what in $seen; do [ -f "$shots/$what.png" ] || cp "$shot" "$shots/$what.png"; done
	# Keep only shots that showed something, and the last.
	[ -n "$seen" ] || { [ -f "$shots/last.png" ] && rm -f "$shots/last.png"; mv "$shot" "$shots/last.png"; }
	focus_game
	xdotool keydown --window "$WINDOW" space
	sleep 0.2
done
# The player lives on: the instruments come back once the glare is gone
# (the player's own ship breaking up is not the kill looked for).
deadline=$((SECONDS + 30 * SLOW))
until screenshot "$shots/after.png" && /usr/bin/python3 "$E2E_DIR/picture.py" hud "$shots/after.png"; do
	[ $SECONDS -lt $deadline ] || { release; fail "no instruments after the explosion: the player's ship was destroyed"; }
	sleep 0.3
done
release
echo "fight seen after $i shots"
game_alive || fail "the game ended after the fight"

art=${TALVOK_ARTIFACTS:-/tmp/talvok-artifacts}/combat
rm -rf "$art" && mkdir -p "$art" && cp "$shots"/*.png "$art"/ 2>/dev/null
expect_clean_exit

# The sound of the fight: the wave file is whole once the game has ended.
wav=$WORKDIR/fight.wav
[ -s "$wav" ] || fail "no wave output written"
cp "$wav" "$art"/ 2>/dev/null
/usr/bin/python3 "$E2E_DIR/sound.py" loud "$wav" 2 || fail "no stretch of two seconds without silence in the sound of the fight"
# match OGG PITCH: how well the effect is heard in the output (0..1).
match() { /usr/bin/python3 "$E2E_DIR/sound.py" match "$wav" "$WORKDIR/Sounds/$1.ogg" "$2"; }
above() { /usr/bin/python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= float(sys.argv[2]) else 1)" "$1" "$2"; }
# The player's own gun plays the blue laser at pitch 0.4; the nearest other
# ship's at its own pitch.
own=$(match "Vexdu Ship laser Blue 2" 0.4) other=$(match "Vexdu Ship laser Blue 2" 1)
echo "laser: own gun $own, nearest ship $other"
above "$own" 0.8 || above "$other" 0.8 || fail "no laser shot heard (match $own / $other)"
hull=$(match laser_explosion 1) shield=$(match "Vexdu Laser Colide Shield" 1)
echo "impact: hull $hull, shield $shield"
above "$hull" 0.8 || above "$shield" 0.8 || fail "no impact heard (match $hull / $shield)"
boom=$(match "Vexdu Small Ship Explosion" 1)
echo "explosion: $boom"
above "$boom" 0.6 || fail "no explosion heard (match $boom)"
echo "combat test passed; screenshots and sound in $art"
