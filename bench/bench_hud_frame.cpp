// Cost of the play frame with everything over it: the free-play frame of
// bench_scene plus the cockpit screens rendered to textures
// (SolarSystem::drawTextures), the cockpit HUD (Player::draw) and the target
// markers (SolarSystem::drawShipHud), at 950 x 650, offscreen, finished
// with glFinish. Needs an X display; under Xvfb with Mesa's llvmpipe:
//   tests/with-display.sh taskset -c 0,1 build/bench/bench_hud_frame
// "median_ms" is the median frame; "hud_ms" the median of the 2D layers
// alone (HUD and markers, drawn again over a finished frame). The whole
// frame must stay under the 30 ms tick on two cores.
#include "FreePlayBench.h"

#include <algorithm>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace freeplay;

// CPU time of every thread of the process, the rasteriser's included:
// steadier than the wall clock on a busy machine.
double cpuMs() {
	struct rusage u;
	getrusage(RUSAGE_SELF, &u);
	return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

double median(std::vector<double>& v) {
	if (v.empty()) return 0.0;
	std::sort(v.begin(), v.end());
	return v[v.size() / 2];
}

void runFrames(benchmark::State& state, int playerMode, int camera) {
	if (!sceneReady) {
		state.SkipWithError("no GL context or no free-play level");
		return;
	}
	Player& p = game.player;
	p.mode = playerMode;
	p.cameraMode = (unsigned char)camera;
	std::vector<double> frameMs, hudMs;
	frameMs.reserve(4096);
	hudMs.reserve(4096);
	wxStopWatch clock;
	double cpuStart = cpuMs();
	for (auto _ : state) {
		long start = clock.TimeInMicro().GetValue();
		game.Update();
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		game.drawGameScene();
		glFinish();
		long drawn = clock.TimeInMicro().GetValue();
		frameMs.push_back((double)(drawn - start) / 1000.0);
		// The 2D layers alone, once more over the finished frame.
		p.draw();
		if (p.getMode() == PLAYER_PILOTING) game.solarSystem.drawShipHud();
		glFinish();
		hudMs.push_back((double)(clock.TimeInMicro().GetValue() - drawn) / 1000.0);
	}
	double cpu = cpuMs() - cpuStart;
	p.mode = PLAYER_PILOTING;
	p.cameraMode = CAMERA_COCKPIT;
	if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error while drawing");
	state.counters["median_ms"] = median(frameMs);
	state.counters["hud_ms"] = median(hudMs);
	// Per frame, the 2D layers drawn a second time included.
	if (!frameMs.empty()) state.counters["cpu_ms"] = cpu / (double)frameMs.size();
}

void BM_HudFrameCockpit(benchmark::State& state) {
	runFrames(state, PLAYER_PILOTING, CAMERA_COCKPIT);
}
BENCHMARK(BM_HudFrameCockpit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// Framed: the cockpit screens laid flat over the corners.
void BM_HudFrameFramed(benchmark::State& state) {
	runFrames(state, PLAYER_PILOTING, CAMERA_FRAMED);
}
BENCHMARK(BM_HudFrameFramed)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// Chase: the own ship drawn with its sway, read-outs instead of tapes.
void BM_HudFrameChase(benchmark::State& state) {
	runFrames(state, PLAYER_PILOTING, CAMERA_CHASE);
}
BENCHMARK(BM_HudFrameChase)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// On foot: crosshair, prompts and the three bars.
void BM_HudFrameWalking(benchmark::State& state) {
	runFrames(state, PLAYER_WALKING, CAMERA_COCKPIT);
}
BENCHMARK(BM_HudFrameWalking)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(freeplay::BenchApp);

int main(int argc, char** argv) { return freeplay::run(argc, argv, "bench_hud_frame"); }
