// The space editor's picking and rubber band over 400 ships with their
// markers, and the docking-station fit on the carrier (60,000 ray samples)
// through the ship's collision grid beside the same fit against every face.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "LevelMarker.h"
#include "Model.h"
#include "Ship.h"
#include "SolarSystem.h"

namespace {

unsigned int* noTexture(const char*, int) { return nullptr; }

// The game's ships and models, linked into a scratch working directory;
// no GL context, so no textures.
struct DataDir {
	DataDir() {
		modelTextureLoader = noTexture;
		char tmpl[] = "/tmp/talvok-bench-editor-XXXXXX";
		if (!mkdtemp(tmpl)) abort();
		if (chdir(tmpl) != 0) abort();
		for (const char* d : {"Models", "Ships", "Textures", "Levels"})
			if (symlink((std::string(TALVOK_DATA_DIR) + "/" + d).c_str(), d) != 0) abort();
	}
};

// 400 fighters on a 20 x 20 grid 30 units apart, 200 units ahead, and the
// camera looking at the middle of them.
struct Fleet {
	DataDir data;
	SolarSystem level;
	EditorView view;
	Fleet() {
		for (int i = 0; i < 20; i++)
			for (int j = 0; j < 20; j++) level.AddShip("Fighter1.ship", Vector((i - 10) * 30.0f, (j - 10) * 30.0f, -200));
		view.viewport[2] = 950;
		view.viewport[3] = 650;
		view.setPerspective(45, 950.0 / 650.0, 1, 5000);
		view.setLookAt(Vector(0, 0, 400), Vector(0, 0, 0), Vector(0, 1, 0));
		level.selectType = 0;
	}
};

Fleet& fleet() {
	static Fleet f;
	return f;
}

void BM_PickAmong400Ships(benchmark::State& state) {
	Fleet& f = fleet();
	int x = 0;
	for (auto _ : state) {
		// Alternate between a ship and empty space between ships.
		f.level.lastPicked = nullptr;
		f.level.pickAt(f.view, 475 + (x++ & 1) * 9, 325);
		benchmark::DoNotOptimize(f.level.selected);
	}
	int ships = 0;
	for (Ship* s = f.level.shipList; s; s = s->nextShip) ships++;
	state.counters["ships"] = ships;
}
BENCHMARK(BM_PickAmong400Ships)->Unit(benchmark::kMicrosecond);

void BM_RubberBandOver400Ships(benchmark::State& state) {
	Fleet& f = fleet();
	f.level.boxStart = Vector(10, 10, 0);
	f.level.boxEnd = Vector(940, 640, 0);
	int taken = 0;
	for (auto _ : state) {
		f.level.boxSelect(f.view);
		taken = f.level.countObjectsInList(f.level.selection);
	}
	state.counters["selected"] = taken;
}
BENCHMARK(BM_RubberBandOver400Ships)->Unit(benchmark::kMicrosecond);

// The carrier with its grid; the fit starts from its first docking station.
struct Carrier {
	SolarSystem level;
	Ship* ship = nullptr;
	LevelMarker* station = nullptr;
	Vector offset;
	Carrier() {
		fleet();	// the data directory
		ship = level.AddShip("Talvok1.ship", Vector());
		if (!ship || !ship->dockingStations) abort();
		station = ship->dockingStations;
		offset = station->offset;
	}
};

Carrier& carrier() {
	static Carrier c;
	return c;
}

void fitBounds(benchmark::State& state, bool grid) {
	Carrier& c = carrier();
	for (auto _ : state) {
		c.station->offset = c.offset;
		c.level.selected = c.station;
		c.level.boundsUseGrid = grid;
		c.level.calculateDockingBounds();
		benchmark::DoNotOptimize(c.station->scale);
	}
	state.counters["faces"] = c.ship->mesh->model.numFaces;
	state.counters["grid"] = c.ship->hasSegments;
}

void BM_DockingBoundsGrid(benchmark::State& state) { fitBounds(state, true); }
BENCHMARK(BM_DockingBoundsGrid)->Unit(benchmark::kMillisecond);

void BM_DockingBoundsEveryFace(benchmark::State& state) { fitBounds(state, false); }
BENCHMARK(BM_DockingBoundsEveryFace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
