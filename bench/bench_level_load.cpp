// How a level's load grows with its size: the free-play level
// ("Levels/Intro.txt") loaded as the game loads it (Game::loadMission: the
// level file, its ships, planets, sky and voices, then the player's ship),
// plain, with 400 extra fighters and with 1,000 extra planets. The three
// loads take turns in every iteration, so the ratios compare loads made on
// the same machine at the same moment.
// Needs an X display for the GL context the textures and lists go to:
//   tests/with-display.sh taskset -c 0,1 build/bench/bench_level_load
// Times are processor time: "*_ms" the loading thread's (stable on a busy
// machine, where wall time is not), "*_proc_ms" the whole process's, which
// adds the renderer's own threads. Goals: fighters_x at most 1.5 and
// planets_x at most 2 (each a median over the iterations, divided by the
// plain load's median).
#include "FreePlayBench.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace freeplay;

const int EXTRA_FIGHTERS = 400;
const int EXTRA_PLANETS = 1000;

std::string levelDir;
std::string plainLevel, fighterLevel, planetLevel;

double cpuMs(clockid_t clock) {
	timespec t;
	clock_gettime(clock, &t);
	return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

bool readText(const std::string& path, std::string* out) {
	FILE* f = fopen(path.c_str(), "rb");
	if (!f) return false;
	char buf[4096];
	size_t n;
	out->clear();
	while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out->append(buf, n);
	fclose(f);
	return true;
}

bool writeText(const std::string& path, const std::string& text) {
	FILE* f = fopen(path.c_str(), "wb");
	if (!f) return false;
	bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
	return fclose(f) == 0 && ok;
}

// The level with extra lines put right after its section heading.
std::string withLines(const std::string& level, const char* heading, const std::string& lines) {
	size_t at = level.find(heading);
	if (at == std::string::npos) return level + heading + "\n" + lines;
	at = level.find('\n', at);
	if (at == std::string::npos) return level + "\n" + lines;
	return level.substr(0, at + 1) + lines + level.substr(at + 1);
}

// Fighters on a grid behind the asteroid field, flown by the computer, the
// two sides by turns.
std::string extraFighters(int n) {
	std::string lines;
	char line[400];
	for (int i = 0; i < n; i++) {
		float x = -2000.0f + (float)(i % 20) * 60.0f, y = 800.0f + (float)((i / 20) % 20) * 40.0f;
		snprintf(line, sizeof(line),
		         "Ships/Fighter1.ship\t%f\t%f\t-3000.000000\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t1\t0\t%d\n", x, y,
		         i % 2 ? 2 : 3);
		lines += line;
	}
	return lines;
}

// Copies of the level's own planets (each file by turns), scattered far out.
std::string extraPlanets(const std::string& level, int n) {
	std::vector<std::string> files;
	size_t at = level.find("Planets:");
	while (at != std::string::npos) {
		at = level.find('\n', at);
		if (at == std::string::npos) break;
		at++;
		size_t tab = level.find('\t', at);
		if (tab == std::string::npos || level.compare(at, 8, "Planets/") != 0) break;
		files.push_back(level.substr(at, tab - at));
	}
	if (files.empty()) files.push_back("Planets/earth.planet");
	std::string lines;
	char line[400];
	for (int i = 0; i < n; i++) {
		float a = (float)i * 0.37f;
		snprintf(line, sizeof(line), "%s\t%f\t%f\t%f\t0\t0.02\t0\t1.5\t1.5\t1.5\t0\n", files[(size_t)i % files.size()].c_str(),
		         6000.0f * cosf(a), (float)(i % 40) * 50.0f - 1000.0f, 6000.0f * sinf(a));
		lines += line;
	}
	return lines;
}

bool writeLevels() {
	std::string level;
	if (!readText(std::string(TALVOK_DATA_DIR) + "/Levels/Intro.txt", &level)) return false;
	char dir[] = "/tmp/talvok-levels-XXXXXX";
	if (!mkdtemp(dir)) return false;
	levelDir = dir;
	plainLevel = levelDir + "/plain.txt";
	fighterLevel = levelDir + "/fighters.txt";
	planetLevel = levelDir + "/planets.txt";
	return writeText(plainLevel, level) &&
	       writeText(fighterLevel, withLines(level, "Ships:", extraFighters(EXTRA_FIGHTERS))) &&
	       writeText(planetLevel, withLines(level, "Planets:", extraPlanets(level, EXTRA_PLANETS)));
}

void removeLevels() {
	if (levelDir.empty()) return;
	remove(plainLevel.c_str());
	remove(fighterLevel.c_str());
	remove(planetLevel.c_str());
	rmdir(levelDir.c_str());
}

struct LoadTimes {
	std::vector<double> thread, process;
	int ships = 0, planets = 0;
};

void timedLoad(const std::string& path, LoadTimes* t) {
	double th = cpuMs(CLOCK_THREAD_CPUTIME_ID), pr = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
	game.loadMission(path.c_str());
	t->thread.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - th);
	t->process.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - pr);
	t->ships = t->planets = 0;
	for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip) t->ships++;
	for (Planet* p = game.solarSystem.planetList; p; p = p->next) t->planets++;
}

double median(std::vector<double> v) {
	if (v.empty()) return 0.0;
	std::sort(v.begin(), v.end());
	size_t n = v.size();
	return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void BM_LevelLoad(benchmark::State& state) {
	if (!sceneReady || levelDir.empty()) {
		state.SkipWithError("no GL context, level or temporary directory");
		return;
	}
	LoadTimes plain, fighters, planets;
	for (auto _ : state) {
		timedLoad(plainLevel, &plain);
		timedLoad(fighterLevel, &fighters);
		timedLoad(planetLevel, &planets);
	}
	// The free-play level again for whatever runs next.
	game.loadMission("Levels/Intro.txt");
	double p = median(plain.thread), f = median(fighters.thread), q = median(planets.thread);
	state.counters["plain_ms"] = p;
	state.counters["fighters_ms"] = f;
	state.counters["planets_ms"] = q;
	state.counters["plain_proc_ms"] = median(plain.process);
	state.counters["fighters_proc_ms"] = median(fighters.process);
	state.counters["planets_proc_ms"] = median(planets.process);
	if (p > 0.0) {
		state.counters["fighters_x"] = f / p;
		state.counters["planets_x"] = q / p;
	}
	int extraShips = fighters.ships - plain.ships, extraPlanets = planets.planets - plain.planets;
	if (extraShips > 0) state.counters["ms_per_ship"] = (f - p) / extraShips;
	if (extraPlanets > 0) state.counters["ms_per_planet"] = (q - p) / extraPlanets;
	state.counters["ships"] = fighters.ships;
	state.counters["planets"] = planets.planets;
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(5));

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(freeplay::BenchApp);

int main(int argc, char** argv) {
	if (!writeLevels()) fprintf(stderr, "cannot write the test levels\n");
	int rc = run(argc, argv, "bench_level_load");
	removeLevels();
	return rc;
}
