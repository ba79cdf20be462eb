// Loading each shipped mission as the map launches it: Game::loadMission
// reads the level file, builds its ships (models, textures, docked craft,
// grid caches), planets and sky, decodes the commander and trigger voices
// into the audio service (openal-soft's null device) and creates and spawns
// the player's ship. Also the mission map's level file itself.
// Needs an X display for the GL context the textures go to:
//   tests/with-display.sh taskset -c 0,1 build/bench/bench_mission_load
// The goal is under 1 s a mission on two cores. "first_ms" is the first load
// of that mission in the process (nothing of it cached yet), the timed
// iterations load it again with the shared models and textures of the run
// already cached.
#include "FreePlayBench.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MissionNode.h"

namespace {

using namespace freeplay;

struct MissionEntry {
	int node;
	std::string file;
	double firstMs = -1.0;
};

std::vector<MissionEntry>& missions() {
	static std::vector<MissionEntry> list;
	return list;
}

void loadMission(const MissionEntry& m) {
	game.solarSystem.destinationNodeID = m.node;
	game.missionState = MISSION_STATE_IDLE;
	game.loadMission(m.file.c_str());
}

void BM_MissionLoad(benchmark::State& state, int index) {
	if (!sceneReady) {
		state.SkipWithError("no GL context or level");
		return;
	}
	MissionEntry& m = missions()[index];
	if (m.firstMs < 0.0) {
		wxStopWatch first;
		loadMission(m);
		m.firstMs = (double)first.TimeInMicro().GetValue() / 1000.0;
	}
	for (auto _ : state) {
		loadMission(m);
		benchmark::DoNotOptimize(game.solarSystem.shipList);
	}
	int ships = 0;
	for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip) ships++;
	state.counters["first_ms"] = m.firstMs;
	state.counters["ships"] = ships;
}

void BM_MissionMapLoad(benchmark::State& state) {
	if (!sceneReady) {
		state.SkipWithError("no GL context or level");
		return;
	}
	for (auto _ : state) {
		game.solarSystem.Load("Levels/missionMap.mission");
		benchmark::DoNotOptimize(game.solarSystem.nodeList);
	}
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(freeplay::BenchApp);

int main(int argc, char** argv) {
	// The missions the map names, from its node lines in id order (read
	// before there is a GL context, so not through the level loader).
	std::string path = std::string(TALVOK_DATA_DIR) + "/Levels/missionMap.mission";
	FILE* f = fopen(path.c_str(), "r");
	char line[256], file[100];
	float x, y, z;
	while (f && fgets(line, sizeof(line), f)) {
		if (strncmp(line, "node:", 5) != 0 || sscanf(line + 5, "%f %f %f %99s", &x, &y, &z, file) != 4) continue;
		MissionEntry m;
		m.node = (int)missions().size() + 1;
		m.file = file;
		missions().push_back(m);
	}
	if (f) fclose(f);
	for (size_t i = 0; i < missions().size(); i++) {
		std::string name = "MissionLoad/node" + std::to_string(missions()[i].node) + "/" + missions()[i].file;
		benchmark::RegisterBenchmark(name.c_str(), BM_MissionLoad, (int)i)
			->Unit(benchmark::kMillisecond)
			->Iterations(benchIterations(5));
	}
	benchmark::RegisterBenchmark("MissionMapLoad", BM_MissionMapLoad)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(5));
	return run(argc, argv, "bench_mission_load");
}
