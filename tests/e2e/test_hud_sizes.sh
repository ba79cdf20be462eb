#!/usr/bin/env bash
# The cockpit HUD in windows of three sizes (640x400, the default 950x650
# and 1920x1080): free play, undocked, in the chase view with the flat
# status screens. The text of the status screen must read: its first line
# (capitals of about 8 pixels, 9 at the default size) measures at least 7
# pixels of rows, 6 in the smallest window, where the screens keep a floor
# of 1.15 times their size. The screenshots are kept in
# build*/test-artifacts/hud for a look.
set -u
source "$(dirname "$0")/lib.sh"
art=${TALVOK_ARTIFACTS:-/tmp/talvok-artifacts}/hud
rm -rf "$art" && mkdir -p "$art"

for size in 640x400 950x650 1920x1080; do
	w=${size%x*} h=${size#*x}
	# A software renderer draws the largest window several times slower:
	# its deadlines grow as under an emulator.
	SLOW=1
	[ "$w" -gt 1280 ] && SLOW=3
	prepare_game "$1" "$2"
	mkdir -p "$WORKDIR/cfg"
	printf 'musicLevel: 0.000000\nwidth: %d\nheight: %d\n' "$w" "$h" > "$WORKDIR/cfg/cfg.txt"
	launch_game
	wait_for_menu 60 || fail "$size: the main menu was not drawn"
	xdotool getwindowgeometry "$WINDOW" | grep -q "Geometry: $size" || fail "$size: the window has another size"
	start_creative
	deadline=$((SECONDS + 30 * SLOW))
	until /usr/bin/python3 "$E2E_DIR/picture.py" hud "$shots/play.png"; do
		[ $SECONDS -lt $deadline ] || fail "$size: no flight instruments"
		sleep 0.2
		screenshot "$shots/play.png"
	done
	# Out of the hangar, then the camera key until the chase view's status
	# screen shows at the top left.
	press shift
	hold w 1
	deadline=$((SECONDS + 30 * SLOW)) line=0
	while [ "$line" -eq 0 ]; do
		[ $SECONDS -lt $deadline ] || fail "$size: no status screen in any camera view"
		press Insert
		sleep 0.3
		screenshot "$shots/hud.png"
		line=$(/usr/bin/python3 "$E2E_DIR/picture.py" status "$shots/hud.png")
	done
	cp "$shots/hud.png" "$art/hud-$size.png"
	echo "$size: status text $line pixels tall"
	least=7
	[ "$h" -lt 650 ] && least=6
	[ "$line" -ge $least ] || fail "$size: the status screen's text is $line pixels tall"
	expect_clean_exit
	rm -rf "$WORKDIR"
	trap - EXIT
done
echo "HUD sizes test passed; screenshots in $art"
