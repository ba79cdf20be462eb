// The carrier's interior (more than 20,000 triangles): a walking body's
// collision pass through the face grids against the loop over every face,
// side by side; and loading the level with its models read from a warm
// file cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Body.h"
#include "Model.h"
#include "ShipInterior.h"

namespace {

int removeEntry(const char* p, const struct stat*, int, struct FTW*) { return remove(p); }

// Headless: textures are named, not uploaded.
unsigned int* noTexture(const char*, int) { return new unsigned int(1); }
void dropTexture(unsigned int* h) { delete h; }

// A scratch working directory with the game's models and a copy of the
// carrier's level, so the load's "Levels/platformList.txt" lands there.
struct Tree {
	std::string dir;
	char oldCwd[4096];

	Tree() {
		char tmpl[] = "/tmp/talvok-bench-interior-XXXXXX";
		if (!mkdtemp(tmpl) || !getcwd(oldCwd, sizeof(oldCwd))) abort();
		dir = tmpl;
		if (chdir(dir.c_str()) != 0) abort();
		mkdir("Levels", 0777);
		std::string data = TALVOK_DATA_DIR;
		if (symlink((data + "/Models").c_str(), "Models") != 0) abort();
		if (symlink((data + "/Textures").c_str(), "Textures") != 0) abort();
		if (symlink((data + "/Levels/Talvok1Interior.txt").c_str(), "Levels/carrier.txt") != 0) abort();
	}
	~Tree() {
		if (chdir(oldCwd) != 0) abort();
		nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
	}
};

struct Fixture {
	Tree tree;
	ShipInterior level;
	Body body;
	std::vector<Vector> starts;	// standing places on the decks and stairs
	std::vector<Vector> steps;	// one tick's walk or fall from there

	Fixture() {
		modelTextureLoader = noTexture;
		modelTextureRelease = dropTexture;
		level.Load("Levels/carrier.txt", &body, "", 0);
		body.bbMin = Vector(-1, -2.5f, -1);
		body.bbMax = Vector(1, 1, 1);
		srand(11);
		auto rnd = [](float lo, float hi) { return lo + (hi - lo) * (float)rand() / (float)RAND_MAX; };
		for (int i = 0; i < 256; i++) {
			int where = i % 4;
			Vector p = where == 0 ? Vector(rnd(-38, 38), -20.4f, rnd(74, 218))
			         : where == 1 ? Vector(rnd(-7, 7), rnd(-20, 3), rnd(21, 70))
			         : where == 2 ? Vector(rnd(-3, 3), 3.6f, rnd(72, 189))
			                      : Vector(rnd(-17, 17), 3.6f, rnd(191, 217));
			starts.push_back(p);
			steps.push_back(Vector(rnd(-0.6f, 0.6f), rnd(-0.5f, 0.05f), rnd(-0.6f, 0.6f)));
		}
	}
	int pass(int i) {
		body.prevPos = starts[(size_t)i];
		body.velocity = steps[(size_t)i];
		body.pos = body.prevPos + body.velocity;
		body.worldBoxMin = body.pos + body.bbMin;
		body.worldBoxMax = body.pos + body.bbMax;
		level.checkForCollision(&body);
		return body.hitX + body.hitY + body.hitZ;
	}
};

Fixture& fixture() {
	static Fixture f;
	return f;
}

void BM_BodyCollisionGrid(benchmark::State& state) {
	Fixture& f = fixture();
	for (Platform* p = f.level.platforms; p; p = p->next) p->boundary.grid.build(p->boundary.vertices, p->boundary.faces, p->boundary.numFaces);
	int i = 0, hits = 0;
	for (auto _ : state) {
		hits += f.pass(i);
		i = (i + 1) & 255;
	}
	benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BodyCollisionGrid);

void BM_BodyCollisionEveryFace(benchmark::State& state) {
	Fixture& f = fixture();
	for (Platform* p = f.level.platforms; p; p = p->next) p->boundary.grid.clear();
	int i = 0, hits = 0;
	for (auto _ : state) {
		hits += f.pass(i);
		i = (i + 1) & 255;
	}
	benchmark::DoNotOptimize(hits);
	for (Platform* p = f.level.platforms; p; p = p->next) p->boundary.grid.build(p->boundary.vertices, p->boundary.faces, p->boundary.numFaces);
}
BENCHMARK(BM_BodyCollisionEveryFace);

void BM_LoadCarrierInterior(benchmark::State& state) {
	Fixture& f = fixture();
	int faces = 0;
	for (auto _ : state) {
		f.level.Load("Levels/carrier.txt", &f.body, "", 0);
		faces = 0;
		for (Platform* p = f.level.platforms; p; p = p->next) faces += p->boundary.numFaces;
	}
	state.counters["triangles"] = faces;
}
BENCHMARK(BM_LoadCarrierInterior)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
