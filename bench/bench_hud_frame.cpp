// Cost of the play frame with everything over it: the free-play frame of
// bench_scene plus the cockpit screens rendered to textures
// (SolarSystem::drawTextures), the cockpit HUD (Player::draw) and the target
// markers (SolarSystem::drawShipHud), at 950 x 650, offscreen, finished
// with glFinish. Needs an X display; under Xvfb with Mesa's llvmpipe:
//   tests/with-display.sh taskset -c 0,1 build/bench/bench_hud_frame
// "median_ms" is the median frame; "hud_ms" the median of the 2D layers
// alone (HUD and markers, drawn again over a finished frame). The whole
// frame must stay under the 30 ms tick on two cores.
#include <GL/glew.h>
#include <wx/glcanvas.h>
#include <wx/stopwatch.h>
#include <wx/wx.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "Game.h"
#include "Globals.h"
#include "RenderSetup.h"
#include "Ship.h"
#include "wxImageLoader.h"
#include "../tests/gl/SceneRig.h"

namespace {

const int W = 950, H = 650;

class BenchApp : public wxApp {
public:
	bool OnInit() override { return true; }
};

OffscreenTarget target;
bool sceneReady = false;

// The free-play level as the game starts it, the menu closed, the player
// in the pilot seat with the HUD images loaded.
bool loadFreePlay() {
	gameMode = MODE_PLAY;
	game.setWH(W, H);
	game.Init(nullptr, &gameMode);
	game.menuVisible = false;
	Player& p = game.player;
	if (!game.solarSystem.shipList || !p.ship) return false;
	p.mode = PLAYER_PILOTING;
	if (!p.tabKeyTexture) p.tabKeyTexture = loadImage("Textures/tabkey.png");
	if (!p.shiftKeyTexture) p.shiftKeyTexture = loadImage("Textures/shiftkey.png");
	if (!p.healthBarTexture) p.healthBarTexture = loadImage("Textures/healthBar.png");
	if (!p.shieldBarTexture) p.shieldBarTexture = loadImage("Textures/shieldBar.png");
	if (!p.ammoBarTexture) p.ammoBarTexture = loadImage("Textures/ammoBar.png");
	for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip) s->ticksSinceHit = 31;
	return true;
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
	p.mode = PLAYER_PILOTING;
	p.cameraMode = CAMERA_COCKPIT;
	if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error while drawing");
	state.counters["median_ms"] = median(frameMs);
	state.counters["hud_ms"] = median(hudMs);
}

void BM_HudFrameCockpit(benchmark::State& state) {
	runFrames(state, PLAYER_PILOTING, CAMERA_COCKPIT);
}
BENCHMARK(BM_HudFrameCockpit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Framed: the cockpit screens laid flat over the corners.
void BM_HudFrameFramed(benchmark::State& state) {
	runFrames(state, PLAYER_PILOTING, CAMERA_FRAMED);
}
BENCHMARK(BM_HudFrameFramed)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Chase: the own ship drawn with its sway, read-outs instead of tapes.
void BM_HudFrameChase(benchmark::State& state) {
	runFrames(state, PLAYER_PILOTING, CAMERA_CHASE);
}
BENCHMARK(BM_HudFrameChase)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// On foot: crosshair, prompts and the three bars.
void BM_HudFrameWalking(benchmark::State& state) {
	runFrames(state, PLAYER_WALKING, CAMERA_COCKPIT);
}
BENCHMARK(BM_HudFrameWalking)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	setenv("GDK_BACKEND", "x11", 1);
	setenv("ALSOFT_DRIVERS", "null", 0);
	if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
		fprintf(stderr, "no display: run through tests/with-display.sh\n");
		return 1;
	}
	wxInitAllImageHandlers();
	int attribs[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
	wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench_hud_frame", wxPoint(0, 0), wxSize(64, 64));
	wxGLCanvas* canvas = new wxGLCanvas(frame, wxID_ANY, attribs, wxDefaultPosition, wxSize(64, 64));
	frame->Show();
	for (int i = 0; i < 50 && !canvas->IsShownOnScreen(); i++) {
		wxYield();
		wxMilliSleep(10);
	}
	wxGLContext* context = new wxGLContext(canvas);
	if (canvas->SetCurrent(*context) && chdir(TALVOK_DATA_DIR) == 0) {
		glewInit();
		setUpRenderState();
		sceneReady = target.create(W, H) && loadFreePlay();
		// The first frames compile the driver's shader variants.
		for (int i = 0; sceneReady && i < 30; i++) {
			game.Update();
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			game.drawGameScene();
			glFinish();
		}
	}
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	game.solarSystem.Destroy();
	game.solarSystem.releaseDrawResources();
	target.release();
	delete context;
	frame->Destroy();
	wxTheApp->OnExit();
	wxEntryCleanup();
	return 0;
}
