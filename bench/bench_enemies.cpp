// 64 boarders on the carrier's hangar deck (walkers, floaters and wall
// turrets) hunting a target that walks a round: the interior's enemy tick
// with its line-of-sight tests through the platforms' face grids, and the
// allocations it makes per tick once the fight is under way.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Body.h"
#include "Enemy.h"
#include "Model.h"
#include "ShipInterior.h"

#include "CountingNew.h"

namespace {

int removeEntry(const char* p, const struct stat*, int, struct FTW*) { return remove(p); }
unsigned int* noTexture(const char*, int) { return new unsigned int(1); }
void dropTexture(unsigned int* h) { delete h; }

class Target : public playerBase {
public:
	Target() {
		bbMin = Vector(-1, -2.5f, -1);
		bbMax = Vector(1, 1, 1);
	}
	float checkForRayCollision(Vector s, Vector e) override { return GameBase::checkForRayCollision(s, e); }
};

struct Fixture {
	std::string dir;
	char oldCwd[4096];
	ShipInterior level;
	Body body;
	Target target;
	int tick = 0;

	Fixture() {
		char tmpl[] = "/tmp/talvok-bench-enemies-XXXXXX";
		if (!mkdtemp(tmpl) || !getcwd(oldCwd, sizeof(oldCwd))) abort();
		dir = tmpl;
		if (chdir(dir.c_str()) != 0) abort();
		mkdir("Levels", 0777);
		std::string data = TALVOK_DATA_DIR;
		for (const char* d : {"Models", "Textures", "Enemies"})
			if (symlink((data + "/" + d).c_str(), d) != 0) abort();
		// The carrier with 64 boarders in an 8 x 8 grid over the hangar deck.
		FILE* in = fopen((data + "/Levels/Talvok1Interior.txt").c_str(), "r");
		FILE* out = fopen("Levels/carrier.txt", "w");
		if (!in || !out) abort();
		char line[512];
		while (fgets(line, sizeof(line), in))
			if (!strstr(line, "Enemy:")) fputs(line, out);
		static const char* kinds[3] = {"Enemies/walker.enemy", "Enemies/floater.enemy", "Enemies/turret.enemy"};
		for (int i = 0; i < 64; i++) {
			int k = i % 3;
			float x = -34.0f + 8.0f * (float)(i % 8) + 2.0f, z = 82.0f + 16.0f * (float)(i / 8) + 2.0f;
			float y = k == 0 ? -21.4f : (k == 1 ? -16.0f : -0.05f);
			fprintf(out, "Enemy: %s\t%f\t%f\t%f\t%d\n", kinds[k], x, y, z, k == 2 ? 1 : 0);
		}
		fclose(in);
		fclose(out);
		modelTextureLoader = noTexture;
		modelTextureRelease = dropTexture;
		level.enemyTarget = &target;
		level.Load("Levels/carrier.txt", &body, "", 0);
		if (level.aliveEnemyCount() != 64) abort();
		// Under way: every boarder awake and its bullet rings in use.
		for (int i = 0; i < 300; i++) step();
	}
	~Fixture() {
		if (chdir(oldCwd) != 0) abort();
		nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
	}
	void step() {
		float a = (float)tick++ * 0.004f;
		target.pos = Vector(20.0f * sinf(a), -20.5f, 140.0f + 40.0f * cosf(a));
		level.updateEnemies();
	}
};

Fixture& fixture() {
	static Fixture f;
	return f;
}

void BM_EnemyTick64(benchmark::State& state) {
	Fixture& f = fixture();
	long long before = allocations.load();
	long long ticks = 0;
	for (auto _ : state) {
		f.step();
		ticks++;
	}
	state.counters["allocs_per_tick"] = (double)(allocations.load() - before) / (double)(ticks ? ticks : 1);
	int awake = 0;
	for (Enemy* e = f.level.enemies; e; e = e->next) awake += e->alive() && e->aiState != AI_ENEMY_DORMANT;
	state.counters["awake"] = awake;
}
BENCHMARK(BM_EnemyTick64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
