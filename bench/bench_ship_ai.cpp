// The computer pilot over a level of two fighting sides: one pilot tick of
// every ship (mostly attacking, holding their targets), and the target
// search that runs whenever a ship has none, a linear walk of the list.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Globals.h"
#include "Ship.h"
#include "SolarSystem.h"

namespace {

// n ships in two sides scattered over a 3000-unit cube; no files, no meshes:
// the pilot reads positions, axes and allegiances only.
struct Fleet {
	SolarSystem level;
	int difficulty = DIFF_ACE;
	std::vector<Ship*> ships;

	explicit Fleet(int n) {
		srand(12);
		level.difficulty = &difficulty;
		Ship** link = &level.shipList;
		for (int i = 0; i < n; i++) {
			Ship* s = new Ship();
			s->ownerLevel = &level;
			s->pos = Vector((float)(rand() % 3000), (float)(rand() % 3000), (float)(rand() % 3000));
			s->homePos = s->pos;
			s->allegiance = (signed char)(i % 2 ? ALLEGIANCE_SERVICE : ALLEGIANCE_PIRATE);
			s->aiControlled = AI_CONTROL_ON;
			s->shipID = (short)i;
			*link = s;
			link = &s->nextShip;
			ships.push_back(s);
		}
	}
};

void BM_PilotTick(benchmark::State& state) {
	Fleet fleet((int)state.range(0));
	for (Ship* s : fleet.ships) s->updateAI();	// engage
	for (auto _ : state) {
		for (Ship* s : fleet.ships) s->updateAI();
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PilotTick)->Arg(16)->Arg(64)->Arg(256);

void BM_TargetSearch(benchmark::State& state) {
	Fleet fleet((int)state.range(0));
	for (auto _ : state) {
		for (Ship* s : fleet.ships) benchmark::DoNotOptimize(s->findClosestTarget());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TargetSearch)->Arg(16)->Arg(64)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
