// The battle left running: talvok_soak [ticks] [ships] fights the carrier,
// its turrets and two computer-flown wings for the given number of ticks
// (default 60000, half an hour of game time), bringing the dead back every
// 100 ticks as the multiplayer server would. Fails when a position or
// velocity goes NaN or infinite, when the fighting stops, or when resident
// memory grows between the end of the warm-up and the end of the run.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "../tests/unit/battle_fleet.h"

namespace {

const int WARMUP_TICKS = 1000;		// every pool and ring in use by then
const int RESPAWN_EVERY = 100;
const int RESPAWN_AFTER = 300;		// ticks dead: the explosion is over
const long RSS_SLACK_KB = 256;		// allocator noise, not growth

long residentKb() {
	FILE* f = fopen("/proc/self/statm", "r");
	if (!f) return -1;
	long size = 0, resident = 0;
	int got = fscanf(f, "%ld %ld", &size, &resident);
	fclose(f);
	if (got != 2) return -1;
	return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
	long ticks = argc > 1 ? atol(argv[1]) : 60000;
	int ships = argc > 2 ? atoi(argv[2]) : 60;
	if (ticks < WARMUP_TICKS + 1 || ships < 11) {
		fprintf(stderr, "usage: talvok_soak [ticks > %d] [ships > 10]\n", WARMUP_TICKS);
		return 2;
	}
	if (chdir(TALVOK_DATA_DIR) != 0) {
		fprintf(stderr, "no data directory %s\n", TALVOK_DATA_DIR);
		return 2;
	}
	long loadedKb = residentKb();
	battle::BattleFleet fleet(battle::acesBattle(ships, 31));

	long startKb = 0, lastShots = 0;
	int quietSpans = 0;
	for (long t = 0; t < ticks; t++) {
		fleet.countedTick();
		if (t % RESPAWN_EVERY == 0) fleet.respawnDead(RESPAWN_AFTER);
		if (!fleet.allFinite()) {
			fprintf(stderr, "tick %ld: a position or velocity is NaN or infinite\n", t);
			return 1;
		}
		if (t + 1 == WARMUP_TICKS) startKb = residentKb();
		if (t % 3000 == 2999) {
			if (fleet.counts.shots == lastShots) quietSpans++;
			lastShots = fleet.counts.shots;
		}
	}
	long endKb = residentKb();
	const battle::BattleCounts& c = fleet.counts;
	printf("ticks %ld ships %zu: shots %ld bolt hits %ld missiles %ld missile hits %ld deaths %ld respawns %ld\n",
	       ticks, fleet.ships.size(), c.shots, c.boltHits, c.launches, c.missileHits, c.deaths, c.respawns);
	// Equal from build to build only while the battle goes the same way.
	printf("final state %016llx\n", (unsigned long long)fleet.hash());
	printf("resident memory: %ld kB before loading, %ld kB after warm-up, %ld kB at the end\n", loadedKb, startKb,
	       endKb);
	if (startKb < 0 || endKb < 0) {
		fprintf(stderr, "cannot read /proc/self/statm\n");
		return 1;
	}
	if (endKb - startKb > RSS_SLACK_KB) {
		fprintf(stderr, "resident memory grew by %ld kB\n", endKb - startKb);
		return 1;
	}
	if (c.shots == 0 || c.boltHits == 0 || c.launches == 0 || c.deaths == 0 || quietSpans > 0) {
		fprintf(stderr, "the battle stalled\n");
		return 1;
	}
	if (c.respawns == 0 && ticks > 2 * RESPAWN_AFTER + WARMUP_TICKS) {
		fprintf(stderr, "no ship was ever brought back\n");
		return 1;
	}
	return 0;
}
