// The battle's course as one number: talvok_fingerprint [ticks] [ships]
// [out] runs the benchmark's battle (default 1500 ticks, 400 ships; the
// dead come back every 50 ticks) and prints a digest of the state hash of
// every tick, and with out also writes those hashes, one a line. A change
// that only makes the update faster leaves both the same, on every build.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "../tests/unit/battle_fleet.h"

int main(int argc, char** argv) {
	long ticks = argc > 1 ? atol(argv[1]) : 1500;
	int ships = argc > 2 ? atoi(argv[2]) : 400;
	const char* out = argc > 3 ? argv[3] : nullptr;
	if (ticks < 1 || ships < 11) {
		fprintf(stderr, "usage: talvok_fingerprint [ticks > 0] [ships > 10] [hashes file]\n");
		return 2;
	}
	FILE* f = nullptr;
	if (out && !(f = fopen(out, "w"))) {
		fprintf(stderr, "cannot write %s\n", out);
		return 2;
	}
	if (chdir(TALVOK_DATA_DIR) != 0) {
		fprintf(stderr, "no data directory %s\n", TALVOK_DATA_DIR);
		if (f) fclose(f);
		return 2;
	}
	battle::BattleFleet fleet(battle::acesBattle(ships, 77));	// the benchmark's battle
	uint64_t digest = 1469598103934665603ull;
	for (long t = 0; t < ticks; t++) {
		fleet.tick();
		if (t % 50 == 0) fleet.respawnDead(150);
		uint64_t h = fleet.hash();
		for (int i = 0; i < 8; i++) {
			digest ^= (h >> (8 * i)) & 0xff;
			digest *= 1099511628211ull;
		}
		if (f) fprintf(f, "%016llx\n", (unsigned long long)h);
	}
	int rc = 0;
	if (f && fclose(f) != 0) {
		fprintf(stderr, "cannot write %s\n", out);
		rc = 1;
	}
	printf("ticks %ld ships %zu bolts %d missiles %d digest %016llx\n", ticks, fleet.ships.size(),
	       fleet.boltsInFlight(), fleet.missilesInFlight(), (unsigned long long)digest);
	return rc;
}
