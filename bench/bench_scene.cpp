// Cost of one frame of free play: Game::Update, then the play frame drawn
// by the game's composition (sky, sun, planets and haze, lights, ships with
// flames, nebula, fields, occlusion passes, flare) at the default window
// size of 950 x 650, offscreen, finished with glFinish so the rasteriser's
// work is counted. Needs an X display; under Xvfb with Mesa's llvmpipe:
//   tests/with-display.sh taskset -c 0,1 build/bench/bench_scene
// The "median_ms" counter is the median of the frames of a run; the goal is
// under 20 ms on two cores, so the 30 ms tick holds with room for the HUD.
#include "FreePlayBench.h"

#include <algorithm>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace freeplay;

// CPU time of the process (RUSAGE_SELF, every thread) or of the calling
// thread (RUSAGE_THREAD).
double cpuMs(int who) {
	struct rusage u;
	getrusage(who, &u);
	return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// The view from the carrier's launch deck, where play starts: a fighter
// on the deck near the bay, looking out along the carrier's nose. The
// deck fills the lower half of the screen, the far capital ships and the
// field lie ahead.
bool placeOnLaunchDeck() {
	SolarSystem& level = game.solarSystem;
	Ship* carrier = level.shipList;
	if (!carrier) return false;
	Vector at = carrier->pos - carrier->sideAxis * 0.0f + carrier->upAxis * -15.0f + carrier->forward * 160.0f;
	Ship* own = level.p1Ship ? level.p1Ship : level.AddShip("Ships/Fighter1.ship", at);
	if (!own) return false;
	own->pos = at;
	own->velocity = Vector(0, 0, 0);
	own->forward = carrier->forward;
	own->upAxis = carrier->upAxis;
	own->sideAxis = carrier->sideAxis;
	level.p1Ship = own;
	return true;
}

// TALVOK_BENCH_SNAPSHOT=prefix keeps frame SNAPSHOT_FRAME of each run (or
// the last, in a shorter run) as prefix-name.png, to judge what a change to
// the drawing looks like: the level runs the same way each time, so two
// builds give pictures of the same moment.
const size_t SNAPSHOT_FRAME = 30;

void keepFrame(const char* name) {
	const char* prefix = getenv("TALVOK_BENCH_SNAPSHOT");
	if (!prefix || !prefix[0]) return;
	std::string path = std::string(prefix) + "-" + name + ".png";
	if (!savePNG(path, W, H)) fprintf(stderr, "could not write %s\n", path.c_str());
}

// The level with its backdrop taken away for the drawing only (the update
// sees everything): no sky box, sun glow, planets, hazes or nebula, and no
// shield flash. What remains is the ships' own cost, a floor under what
// any change to the backdrop can win.
class BareLevel {
public:
	unsigned int skyBoxList;
	Planet* planetList;
	unsigned int* bigGlowTexture;
	unsigned int* nebulaTexture;
	std::vector<int> ticksSinceHit;

	void strip() {
		SolarSystem& level = game.solarSystem;
		skyBoxList = level.skyBoxList;
		planetList = level.planetList;
		bigGlowTexture = level.bigGlowTexture;
		nebulaTexture = level.nebulaTexture;
		level.skyBoxList = 0;
		level.planetList = nullptr;
		level.bigGlowTexture = nullptr;
		level.nebulaTexture = nullptr;
		ticksSinceHit.clear();
		for (Ship* s = level.shipList; s; s = s->nextShip) {
			ticksSinceHit.push_back(s->ticksSinceHit);
			s->ticksSinceHit = 31;	// past the flash
		}
	}
	void restore() {
		SolarSystem& level = game.solarSystem;
		level.skyBoxList = skyBoxList;
		level.planetList = planetList;
		level.bigGlowTexture = bigGlowTexture;
		level.nebulaTexture = nebulaTexture;
		size_t i = 0;
		for (Ship* s = level.shipList; s && i < ticksSinceHit.size(); s = s->nextShip)
			s->ticksSinceHit = ticksSinceHit[i++];
	}
};

void runFrames(benchmark::State& state, bool queries, bool shader, const char* name, bool bare = false) {
	if (!sceneReady) {
		state.SkipWithError("no GL context or no free-play level");
		return;
	}
	int savedQueries = useOcclusionQuery;
	int savedShader = useShader;
	useOcclusionQuery = queries ? savedQueries : 0;
	useShader = shader ? savedShader : 0;
	std::vector<double> frameMs;
	frameMs.reserve(4096);
	wxStopWatch clock;
	double cpuStart = cpuMs(RUSAGE_SELF);
	double mainStart = cpuMs(RUSAGE_THREAD);
	BareLevel backdrop;
	backdrop.ticksSinceHit.reserve(256);
	for (auto _ : state) {
		long start = clock.TimeInMicro().GetValue();
		game.Update();
		if (bare) backdrop.strip();
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		game.drawGameScene();
		glFinish();
		if (bare) backdrop.restore();
		frameMs.push_back((double)(clock.TimeInMicro().GetValue() - start) / 1000.0);
		if (frameMs.size() == SNAPSHOT_FRAME) keepFrame(name);
	}
	double allCpu = cpuMs(RUSAGE_SELF) - cpuStart;
	double mainCpu = cpuMs(RUSAGE_THREAD) - mainStart;
	useOcclusionQuery = savedQueries;
	useShader = savedShader;
	if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error while drawing");
	if (frameMs.size() < SNAPSHOT_FRAME) keepFrame(name);
	if (!frameMs.empty()) {
		std::sort(frameMs.begin(), frameMs.end());
		state.counters["median_ms"] = frameMs[frameMs.size() / 2];
		state.counters["p90_ms"] = frameMs[frameMs.size() * 9 / 10];
		// Every thread of the process, the rasteriser's included: steadier
		// than the wall clock on a busy machine.
		state.counters["cpu_ms"] = allCpu / (double)frameMs.size();
		// The game's own thread: the update, the GL calls and the driver's
		// vertex work; the rest is rasterising.
		state.counters["main_ms"] = mainCpu / (double)frameMs.size();
	}
}

void BM_FreePlayFrame(benchmark::State& state) {
	runFrames(state, true, true, "free-play");
}
BENCHMARK(BM_FreePlayFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same without hardware occlusion queries (the driver lacks them or the
// player switched them off): every ship is drawn, the sun test reads depth.
void BM_FreePlayFrameNoQueries(benchmark::State& state) {
	runFrames(state, false, true, "no-queries");
}
BENCHMARK(BM_FreePlayFrameNoQueries)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// With shaders switched off in the options: fixed-function lighting, per
// vertex.
void BM_FreePlayFrameNoShaders(benchmark::State& state) {
	runFrames(state, true, false, "no-shaders");
}
BENCHMARK(BM_FreePlayFrameNoShaders)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Only the ships, lasers, dust and markers of free play: see BareLevel.
void BM_FreePlayShipsOnly(benchmark::State& state) {
	runFrames(state, true, true, "ships-only", true);
}
BENCHMARK(BM_FreePlayShipsOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// On the launch deck (runs last: the view stays there).
void BM_LaunchDeckFrame(benchmark::State& state) {
	if (sceneReady && !placeOnLaunchDeck()) {
		state.SkipWithError("no carrier to stand on");
		return;
	}
	runFrames(state, true, true, "launch-deck");
}
BENCHMARK(BM_LaunchDeckFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(freeplay::BenchApp);

int main(int argc, char** argv) { return freeplay::run(argc, argv, "bench_scene"); }
