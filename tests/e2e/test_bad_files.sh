#!/usr/bin/env bash
# Broken files never stop the game: a malformed settings file, a truncated
# font, an image that does not decode, an Ogg file that is not one and a
# shader that does not compile. The game keeps its defaults, reaches the
# main menu, keeps running and closes with status 0.
set -u
source "$(dirname "$0")/lib.sh"
prepare_game "$1" "$2"

mkdir -p "$WORKDIR/cfg"
{
	printf 'width: 0\nheight: -5\nmusicLevel: nan\nFOV: lots\n'
	head -c 600 /dev/zero | tr '\0' 'x'; printf 'width: 1\n'
	printf '\377\376 garbage\n'
} > "$WORKDIR/cfg/cfg.txt"
head -c 40 "$WORKDIR/Textures/Promethian.glf" > "$WORKDIR/Textures/Promethian.glf.cut"
mv "$WORKDIR/Textures/Promethian.glf.cut" "$WORKDIR/Textures/Promethian.glf"
printf 'not an image' > "$WORKDIR/Textures/splashScreen.png"
printf 'OggS but not really' > "$WORKDIR/Music/Space Journey.ogg"
head -c 3000 /dev/urandom > "$WORKDIR/Sounds/laser_explosion.ogg"
printf 'void main() { this does not compile' > "$WORKDIR/Programs/lighting_fragment_spotlight.glsl"
rm -f "$WORKDIR/Textures/whiteBox.png"

launch_game
geometry=$(xdotool getwindowgeometry "$WINDOW")
# A zero width and a negative height are clamped to the smallest window.
echo "$geometry" | grep -q 'Geometry: 160x120' || fail "bad sizes were not clamped: $geometry"

wait_for_settings 60 || fail "the main menu was not reached with bad files"
kill -0 $GAME_PID 2>/dev/null || fail "the game died on bad files"
grep -q 'fixed-function lighting' "$GAME_LOG" || fail "a broken shader did not fall back to fixed-function lighting"
grep -qx 'width: 160' "$WORKDIR/cfg/cfg.txt" || fail "settings were not rewritten whole"
grep -qx 'musicLevel: 0.500000' "$WORKDIR/cfg/cfg.txt" || fail "a bad music level replaced the default"

expect_clean_exit
echo "bad files test passed"
