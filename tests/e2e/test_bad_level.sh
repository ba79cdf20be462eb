#!/usr/bin/env bash
# Broken space levels never stop the game. Three starts, each reaching the
# main menu with the level behind it and closing with status 0:
# 1. "Levels/Intro.txt" is garbage;
# 2. it is missing, which the level reports;
# 3. it names a ship file that docks itself (directly and through another
#    file), a ship without a model, capital ships whose grid caches are
#    truncated or belong to another ship, a planet whose textures are
#    missing and billboards with no images.
set -u
source "$(dirname "$0")/lib.sh"
prepare_game "$1" "$2"
intro="$WORKDIR/Levels/Intro.txt"
cp "$intro" "$WORKDIR/intro.orig"

run_to_menu() {
	launch_game
	wait_for_settings 60 || fail "the main menu was not reached ($1)"
	game_alive || fail "the game died ($1)"
	expect_clean_exit
}

head -c 20000 /dev/urandom > "$intro"
printf 'Ships:\nShips/\377\377\t1e999\tnan\n%0400d\nBillboards:\n\t\t\n' 7 >> "$intro"
run_to_menu "garbage level"

rm -f "$intro"
run_to_menu "missing level"
grep -q 'Levels/Intro.txt not found' "$GAME_LOG" || fail "the missing level was not reported"

cd "$WORKDIR"
cp intro.orig "$intro"
printf 'shipModel: Models/aphex.obj\nshipName: Narcissus\ndockedShip: Ships/selfdock.ship\t0\t0\t10\ndockedShip: ./else/where/selfdock.ship\t0\t0\t20\n' > Ships/selfdock.ship
printf 'shipModel: Models/aphex.obj\ndockedShip: Ships/loop_b.ship\t0\t0\t10\n' > Ships/loop_a.ship
printf 'shipModel: Models/aphex.obj\ndockedShip: Ships/loop_a.ship\t0\t0\t10\n' > Ships/loop_b.ship
printf 'shipName: Ghost\nmaxHull: 50\nmaxShield: 20\n' > Ships/nomodel.ship
head -c 100 Ships/Talvok1.seg > Ships/Talvok1.seg.cut && mv Ships/Talvok1.seg.cut Ships/Talvok1.seg
cp Ships/aliensat.seg Ships/icarus.seg
printf 'planetModel: Models/planet.obj\nplanetTexture: Planets/missing.bmp\ncloudLayer: Planets/gone.bmp\ncloudMask: Planets/gone2.bmp\nringTexture: Planets/noring.png\nhazeColor: 1 0 0\n' > Planets/broken.planet
{
	printf 'Ships:\n'
	for s in selfdock.ship loop_a.ship nomodel.ship; do
		printf 'Ships/%s\t10\t0\t40\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t0\t0\t2\n' "$s"
	done
	printf 'Planets:\nPlanets/broken.planet\t100\t0\t300\t0\t0.1\t0\t1\t1\t1\t0\n'
	printf 'Billboards:\n'
	printf 'Models/billboard.obj\tTextures/billboard/talvok\t0\t0\t10\t60\t0\t0\t0\t0\t0\t-1\t0\t1\t0\t1\t0\t0\n'
	printf 'Models/billboard.obj\tTextures/none/at/all\t5\t20\t10\t60\t0\t0\t0\t0\t0\t-1\t0\t1\t0\t1\t0\t0\n'
	printf 'Models/billboard.obj\tTextures/billboard/talvok\t-7\t40\t10\t60\n'
} >> "$intro"
cd - >/dev/null
run_to_menu "broken references"
echo "bad level test passed"
