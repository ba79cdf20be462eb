#!/usr/bin/env bash
# Broken files never stop the game: a malformed settings file, a truncated
# font, an image that does not decode, images of other formats under texture
# names, an Ogg file that is not one and a shader that does not compile. The
# game keeps its defaults, reaches the main menu, keeps running and closes
# with status 0.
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
# Files of other formats under texture names, each of which made the toolkit
# crash or allocate gigabytes when any format was accepted.
/usr/bin/python3 - "$WORKDIR/Textures" <<'PY'
import struct, sys
t = sys.argv[1] + "/"
def put(name, data): open(t + name, "wb").write(data)
put("menubar.png", b"\x0a\x00" + b"\x08" * 58)  # PCX, 60 bytes
put("border1.png", bytes([0, 1, 1, 255, 255, 255, 255, 24, 0, 0, 0, 0, 4, 0, 4, 0, 8, 0]) + bytes(20))  # TGA, 38 bytes
put("logoTex.png", b"GIF89a" + struct.pack("<HHBBB", 30000, 24000, 0, 0, 0)
    + b"," + struct.pack("<HHHHB", 0, 0, 30000, 24000, 0) + b"\x08\x02\x00\x00;")  # GIF, 28 bytes
tags = [(256, 4, 30000), (257, 4, 24000), (258, 3, 8), (259, 3, 1), (262, 3, 1), (273, 4, 8), (277, 3, 1),
        (278, 4, 24000), (279, 4, 720000000)]
put("defaultNormal.png", b"II*\0" + struct.pack("<IH", 8, len(tags))
    + b"".join(struct.pack("<HHII", tag, kind, 1, v) for tag, kind, v in tags) + bytes(4))  # TIFF, 122 bytes
put("HardGlow2.bmp", b"BM" + struct.pack("<IHHI", 1078 + 260, 0, 0, 1078)
    + struct.pack("<IiiHHIIiiII", 40, 5, 3, 1, 8, 1, 260, 0, 0, 256, 0) + bytes(1024)
    + b"\x00\xff" + b"\x01" * 256 + b"\x00\x01")  # BMP RLE8: literal run of 255 in a 5-pixel row
PY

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
