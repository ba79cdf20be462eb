// What the benchmarks that draw the free-play level share: a GL context on
// a small hidden canvas, an offscreen 950 x 650 target, the level loaded as
// the game starts it, and the warm-up that compiles the driver's shader
// variants before anything is timed. Included by one source per program.
#ifndef TALVOK_FREEPLAYBENCH_H
#define TALVOK_FREEPLAYBENCH_H

#include <GL/glew.h>
#include <wx/glcanvas.h>
#include <wx/stopwatch.h>
#include <wx/wx.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "BenchSmoke.h"
#include "Game.h"
#include "Globals.h"
#include "RenderSetup.h"
#include "Ship.h"
#include "../tests/gl/SceneRig.h"

namespace freeplay {

const int W = 950, H = 650;

class BenchApp : public wxApp {
public:
	bool OnInit() override { return true; }
};

inline OffscreenTarget target;
inline bool sceneReady = false;

// The free-play level as the game starts it: Game::Init loads
// Levels/Intro.txt and spawns the player's fighter; the frame is drawn as
// in play, with the menu closed.
inline bool loadFreePlay() {
	gameMode = MODE_PLAY;
	game.setWH(W, H);
	game.Init(nullptr, &gameMode);
	game.menuVisible = false;
	if (!game.solarSystem.shipList || !game.player.ship) return false;
	// As after the first second of play: no shield shows a hit.
	for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip) s->ticksSinceHit = 31;
	return true;
}

// Draws at w x h from here on: a target of that size and the game's view.
inline bool useSize(int w, int h) {
	if (target.width == w && target.height == h) return true;
	target.release();
	if (!target.create(w, h)) return false;
	game.setWH(w, h);
	return true;
}

// One frame as the game draws it, finished so the rasteriser's work counts.
inline void drawFrame() {
	game.Update();
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	game.drawGameScene();
	glFinish();
}

// The whole program: context, level, warm-up, the registered benchmarks,
// and the teardown. name titles the hidden window.
inline int run(int argc, char** argv, const char* name) {
	benchmark::Initialize(&argc, argv);
	setenv("GDK_BACKEND", "x11", 1);
	setenv("ALSOFT_DRIVERS", "null", 0);
	if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
		fprintf(stderr, "no display: run through tests/with-display.sh\n");
		return 1;
	}
	wxInitAllImageHandlers();
	int attribs[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
	wxFrame* frame = new wxFrame(nullptr, wxID_ANY, name, wxPoint(0, 0), wxSize(64, 64));
	wxGLCanvas* canvas = new wxGLCanvas(frame, wxID_ANY, attribs, wxDefaultPosition, wxSize(64, 64));
	frame->Show();
	for (int i = 0; i < 50 && !canvas->IsShownOnScreen(); i++) {
		wxYield();
		wxMilliSleep(10);
	}
	wxGLContext* context = new wxGLContext(canvas);
	// TALVOK_BENCH_DATA: another copy of the data (say, the shaders of an
	// older build, to compare against).
	const char* data = getenv("TALVOK_BENCH_DATA");
	if (canvas->SetCurrent(*context) && chdir(data && data[0] ? data : TALVOK_DATA_DIR) == 0) {
		glewInit();
		setUpRenderState();
		sceneReady = target.create(W, H) && loadFreePlay();
		// The first frames compile the driver's shader variants.
		wxStopWatch warm;
		for (int i = 0; sceneReady && i < (benchSmoke() ? 2 : 30); i++) {
			long t0 = warm.Time();
			drawFrame();
			if (getenv("TALVOK_BENCH_VERBOSE")) fprintf(stderr, "warm-up frame %d: %ld ms\n", i, warm.Time() - t0);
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

}  // namespace freeplay

#endif
