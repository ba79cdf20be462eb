// One tick of a whole battle: the level update over n ships from the game's
// files (the Service's carrier with its turrets and fighters, a Service wing
// and a pirate wing, all flown by the computer), with their bolts and
// missiles in flight. Dead ships come back as the multiplayer server would
// bring them, so the battle holds its size while it is timed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "../tests/unit/battle_fleet.h"

namespace {

using namespace battle;

void BM_BattleTick(benchmark::State& state) {
	if (chdir(TALVOK_DATA_DIR) != 0) {
		state.SkipWithError("no data directory");
		return;
	}
	BattleFleet fleet(acesBattle((int)state.range(0), 77));
	// Into the thick of it: the wings have met and the bolt rings are full.
	for (int i = 0; i < 400; i++) {
		fleet.tick();
		if (i % 50 == 0) fleet.respawnDead(150);
	}
	long bolts = 0, missiles = 0, samples = 0;
	for (auto _ : state) {
		fleet.tick();
		if (fleet.ticks % 50 == 0) {
			fleet.respawnDead(150);
			bolts += fleet.boltsInFlight();
			missiles += fleet.missilesInFlight();
			samples++;
		}
	}
	state.counters["ships"] = (double)fleet.ships.size();
	if (samples) {
		state.counters["bolts"] = (double)bolts / (double)samples;
		state.counters["missiles"] = (double)missiles / (double)samples;
	}
	state.SetItemsProcessed(state.iterations() * (long)fleet.ships.size());
}
BENCHMARK(BM_BattleTick)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
