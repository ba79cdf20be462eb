// The interior tick with 16 bodies walking the carrier's hangar deck, each
// firing one of the three hand weapons every tick it may, all rings full.
// Reports processor time per tick and the allocations made while ticking.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <unistd.h>

#include "Body.h"
#include "Model.h"
#include "ShipInterior.h"

#include "CountingNew.h"

static void arm(Body& b, int i) {
	for (HWeapon* w : {&b.plasmaGun, &b.laserPistol, &b.chaingun}) {
		w->owned = 1;
		w->ammo = 1e9f;
		w->maxAmmo = 1000000000;
		for (int k = 0; k < HWEAPON_BULLETS; k++) w->Fire(b.pos, Vector(0, 0, 1), 9999, Vector());
	}
	HWeapon* guns[3] = {&b.laserPistol, &b.plasmaGun, &b.chaingun};
	b.currentWeapon = b.pendingWeapon = guns[i % 3];
	b.yaw = 0.4f * i;
	b.viewDir = Vector(sinf(b.yaw), 0, cosf(b.yaw));
}

static void BM_InteriorTick16Bodies(benchmark::State& state) {
	if (chdir(TALVOK_DATA_DIR) != 0) {
		state.SkipWithError("no data directory");
		return;
	}
	modelTextureLoader = nullptr;	// headless: the level's models without their textures
	static ShipInterior interior;
	static Body bodies[16];
	interior.Load("Levels/Talvok1Interior.txt", &bodies[0], "", Vector(-9, -20.5f, 130));
	for (int i = 0; i < 16; i++) {
		Body& b = bodies[i];
		b.setInteriorPtr(&interior);
		b.pos = b.prevPos = Vector(-30 + 4.0f * i, -20.5f, 100 + (i % 4) * 8.0f);
		if (i > 0) {
			b.isRemote = true;
			b.netPos = b.pos;
			interior.addBodyToList(&b);
		}
		arm(b, i);
	}
	for (int t = 0; t < 30; t++) interior.Update(false);	// settle onto the deck
	long long before = allocations.load();
	for (auto _ : state) {
		for (int i = 0; i < 16; i++) {
			Body& b = bodies[i];
			b.moveForward();
			if (state.range(0)) b.Fire();
			b.currentWeapon->triggerHeld = false;
			if (b.isRemote) b.netVel = b.velocity;
		}
		interior.Update(false);
	}
	state.counters["allocations"] = (double)(allocations.load() - before);
	for (int i = 1; i < 16; i++) interior.deleteBodyFromList(&bodies[i]);
}
// Argument 1 fires every tick it may; 0 only walks, to part the rays'
// share from the collision's.
BENCHMARK(BM_InteriorTick16Bodies)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
