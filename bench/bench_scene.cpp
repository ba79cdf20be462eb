// Cost of one frame of free play: Game::Update, then the play frame drawn
// by the game's composition (sky, sun, planets and haze, lights, ships with
// flames, nebula, fields, occlusion passes, flare) at the default window
// size of 950 x 650 and at 1920 x 1080, offscreen, finished with glFinish
// so the rasteriser's work is counted. Needs an X display; under Xvfb with
// Mesa's llvmpipe:
//   tests/with-display.sh taskset -c 0,1 build/bench/bench_scene
// The "median_ms" counter is the median of the frames of a run. The
// "floor" case draws the same frame's ships with a plain per-vertex shader
// from the same buffers: what the renderer itself costs for that geometry,
// the baseline the other cases are read against (as ratios, which hold on
// a busy machine where absolute times do not).
#include "FreePlayBench.h"
#include "HudMath.h"
#include "LightingSwitches.h"

#include <GL/glu.h>

#include <algorithm>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "CountingNew.h"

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

void keepFrame(const std::string& name) {
	const char* prefix = getenv("TALVOK_BENCH_SNAPSHOT");
	if (!prefix || !prefix[0]) return;
	std::string path = std::string(prefix) + "-" + name + ".png";
	if (!savePNG(path, target.width, target.height)) fprintf(stderr, "could not write %s\n", path.c_str());
}

// The renderer's own cost for the frame's ships: each ship the play frame
// would draw, at the same place and the same level of detail, from the
// same static buffers, under a plain per-vertex lit, textured shader.
const char* FLOOR_VERTEX =
    "#version 110\n"
    "void main() {\n"
    "  vec3 n = normalize(gl_NormalMatrix * gl_Normal);\n"
    "  vec3 l = normalize(gl_LightSource[1].position.xyz);\n"
    "  gl_FrontColor = vec4(vec3(0.1) + max(dot(n, l), 0.0) * gl_LightSource[1].diffuse.rgb, 1.0);\n"
    "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "  gl_Position = ftransform();\n"
    "}\n";
const char* FLOOR_FRAGMENT =
    "#version 110\n"
    "uniform sampler2D decalMap;\n"
    "void main() { gl_FragColor = texture2D(decalMap, gl_TexCoord[0].st) * gl_Color; }\n";

unsigned int floorProgram = 0;

bool buildFloorProgram() {
	if (floorProgram) return true;
	GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
	glShaderSource(vs, 1, &FLOOR_VERTEX, nullptr);
	glShaderSource(fs, 1, &FLOOR_FRAGMENT, nullptr);
	glCompileShader(vs);
	glCompileShader(fs);
	GLuint p = glCreateProgram();
	glAttachShader(p, vs);
	glAttachShader(p, fs);
	glLinkProgram(p);
	glDeleteShader(vs);
	glDeleteShader(fs);
	GLint linked = 0;
	glGetProgramiv(p, GL_LINK_STATUS, &linked);
	if (!linked) {
		glDeleteProgram(p);
		return false;
	}
	floorProgram = p;
	return true;
}

void drawFloorFrame() {
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(game.FOV, hudAspect(game.viewWidth, game.viewHeight), 1.0f, 20000.0f);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	game.player.applyShipWindow();
	int shader = useShader, normals = useNormalMapping;
	useShader = useNormalMapping = 0;	// the models neither switch programs nor send tangents
	glUseProgram(floorProgram);
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_TEXTURE_2D);
	for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip) {
		if (s->shipState == SHIP_PARKED || s->deathTimer > 0 || !s->mesh || s == game.player.ship) continue;
		glPushMatrix();
		s->applyTransformMatrix();
		bool cull = !s->mesh->model.useAlpha;
		if (cull) glEnable(GL_CULL_FACE);
		s->mesh->model.drawForView();
		if (cull) glDisable(GL_CULL_FACE);
		glPopMatrix();
	}
	glUseProgram(0);
	useShader = shader;
	useNormalMapping = normals;
}

// The vertex stage's runs, where the renderer counts them.
bool pipelineStatistics() {
	return glewIsSupported("GL_ARB_pipeline_statistics_query") != 0;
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

// What a case changes: the options, and the frame drawn.
struct Case {
	bool queries = true;
	bool shader = true;
	bool normalMapping = true;
	bool bare = false;	// the backdrop taken away (BareLevel)
	bool floor = false;	// drawFloorFrame in place of the play frame
	float nebulae = -1.0f;	// the "Nebulae" detail (0..1); below 0 the level's own
	int editorViews = 0;	// 1 or 4: the editor's frame (the player's ship selected) in place of play
};

// One frame of the case: the play frame, the floor, or the editor's.
void drawCase(const Case& c) {
	if (c.floor)
		drawFloorFrame();
	else if (c.editorViews)
		game.drawEditorScene();
	else
		game.drawGameScene();
}

void runFrames(benchmark::State& state, Case c, const char* name) {
	if (!sceneReady) {
		state.SkipWithError("no GL context or no free-play level");
		return;
	}
	int w = state.range(0), h = state.range(1);
	if (!useSize(w, h)) {
		state.SkipWithError("no offscreen target of that size");
		return;
	}
	if (c.floor && !buildFloorProgram()) {
		state.SkipWithError("the floor's program did not build");
		return;
	}
	std::string label = std::string(name) + "-" + std::to_string(w) + "x" + std::to_string(h);
	bool bare = c.bare;
	int savedQueries = useOcclusionQuery;
	int savedShader = useShader;
	int savedNormals = useNormalMapping;
	useOcclusionQuery = c.queries ? savedQueries : 0;
	useShader = c.shader ? savedShader : 0;
	useNormalMapping = c.normalMapping ? savedNormals : 0;
	bool savedEditor = game.editorActive, savedFour = game.fourViewports;
	GameBase* savedSelected = game.solarSystem.selected;
	if (c.editorViews) {
		game.editorActive = true;
		game.fourViewports = c.editorViews == 4;
		// The camera behind the player's ship, the tool drawn on it.
		game.Jump();
		game.solarSystem.selected = game.player.ship;
		game.solarSystem.calculateToolPosition();
	}
	float savedNebulae = game.solarSystem.nebulaeDetail;
	if (c.nebulae >= 0.0f) game.solarSystem.recalculateNebulae(c.nebulae);
	GLuint statsQuery = 0;
	if (pipelineStatistics()) glGenQueries(1, &statsQuery);
	double vertexRuns = 0, corners = 0;
	// The frames before the timed ones settle the options' programs.
	for (int i = 0; i < 3; i++) {
		game.Update();
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		drawCase(c);
		glFinish();
	}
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
		modelCornersDrawn = 0;
		if (statsQuery) glBeginQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB, statsQuery);
		drawCase(c);
		if (statsQuery) glEndQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB);
		glFinish();
		if (bare) backdrop.restore();
		frameMs.push_back((double)(clock.TimeInMicro().GetValue() - start) / 1000.0);
		corners += (double)modelCornersDrawn;
		if (statsQuery) {
			GLuint64 runs = 0;
			glGetQueryObjectui64v(statsQuery, GL_QUERY_RESULT, &runs);
			vertexRuns += (double)runs;
		}
		if (frameMs.size() == SNAPSHOT_FRAME) keepFrame(label);
	}
	double allCpu = cpuMs(RUSAGE_SELF) - cpuStart;
	double mainCpu = cpuMs(RUSAGE_THREAD) - mainStart;
	useOcclusionQuery = savedQueries;
	useShader = savedShader;
	useNormalMapping = savedNormals;
	if (c.nebulae >= 0.0f) game.solarSystem.recalculateNebulae(savedNebulae);
	game.editorActive = savedEditor;
	game.fourViewports = savedFour;
	game.solarSystem.selected = savedSelected;
	if (statsQuery) glDeleteQueries(1, &statsQuery);
	if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error while drawing");
	if (frameMs.size() < SNAPSHOT_FRAME) keepFrame(label);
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
		// Corners of the model buffers drawn, and the vertex stage's runs
		// over the whole frame (sky, planets, flames, markers included).
		state.counters["corners"] = corners / (double)frameMs.size();
		if (statsQuery) state.counters["vs_runs"] = vertexRuns / (double)frameMs.size();
	}
}

// The two window sizes of each case, side by side in one run.
void sizes(benchmark::internal::Benchmark* b) {
	b->Args({W, H})->Args({1920, 1080});
}

void BM_FreePlayFrame(benchmark::State& state) {
	runFrames(state, Case(), "free-play");
}
BENCHMARK(BM_FreePlayFrame)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// The floor under the play frame: see drawFloorFrame.
void BM_FloorFrame(benchmark::State& state) {
	Case c;
	c.floor = true;
	runFrames(state, c, "floor");
}
BENCHMARK(BM_FloorFrame)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// With normal mapping switched off in the options.
void BM_FreePlayFrameNoNormalMapping(benchmark::State& state) {
	Case c;
	c.normalMapping = false;
	runFrames(state, c, "no-normal-mapping");
}
BENCHMARK(BM_FreePlayFrameNoNormalMapping)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// With shaders switched off in the options: fixed-function lighting, per
// vertex.
void BM_FreePlayFrameNoShaders(benchmark::State& state) {
	Case c;
	c.shader = false;
	runFrames(state, c, "no-shaders");
}
BENCHMARK(BM_FreePlayFrameNoShaders)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// The "Nebulae" detail slider at its two ends (the default is 0.6): the
// nebula's sprites are the frame's largest layer of blended pixels.
void BM_FreePlayFrameNebulae(benchmark::State& state) {
	Case c;
	c.nebulae = (float)state.range(2) / 10.0f;
	runFrames(state, c, state.range(2) == 0 ? "nebulae-none" : "nebulae-full");
}
BENCHMARK(BM_FreePlayFrameNebulae)->Args({W, H, 0})->Args({W, H, 10})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// The same without hardware occlusion queries (the driver lacks them or the
// player switched them off): every ship is drawn, the sun test reads depth.
void BM_FreePlayFrameNoQueries(benchmark::State& state) {
	Case c;
	c.queries = false;
	runFrames(state, c, "no-queries");
}
BENCHMARK(BM_FreePlayFrameNoQueries)->Args({W, H})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// Only the ships, lasers, dust and markers of free play: see BareLevel.
void BM_FreePlayShipsOnly(benchmark::State& state) {
	Case c;
	c.bare = true;
	runFrames(state, c, "ships-only");
}
BENCHMARK(BM_FreePlayShipsOnly)->Args({W, H})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// The editor over free play at the default window size, in one view and
// in four (three orthographic wireframes and the perspective view), the
// player's ship selected: read the four views' cpu_ms against one view's
// and against free play's in the same run.
void BM_EditorFrame(benchmark::State& state) {
	Case c;
	c.editorViews = (int)state.range(2);
	runFrames(state, c, c.editorViews == 4 ? "editor-four-views" : "editor-one-view");
}
BENCHMARK(BM_EditorFrame)->Args({W, H, 1})->Args({W, H, 4})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// On the launch deck (runs last: the view stays there).
void BM_LaunchDeckFrame(benchmark::State& state) {
	if (sceneReady && !placeOnLaunchDeck()) {
		state.SkipWithError("no carrier to stand on");
		return;
	}
	runFrames(state, Case(), "launch-deck");
}
BENCHMARK(BM_LaunchDeckFrame)->Args({W, H})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// Takes the player out of the docked fighter onto the carrier's hangar
// deck, once, with two other players' crew beside it; false (the state
// told why) when the level does not lead there.
bool boardHangarDeck(benchmark::State& state) {
	static Body crew[2];
	static bool aboard = false;
	if (aboard) return true;
	// As the game's first tick does: the player steps into the interior
	// (without it the hatch changes the ship but not the interior).
	game.player.setLevel(&game.solarSystem, &game.interior);
	game.solarSystem.destinationNodeID = 1;
	game.loadMission("Levels/Intro.txt");
	Ship* fighter = game.player.ship;
	if (!fighter || !fighter->carrier || fighter->shipState != SHIP_DOCKED) {
		state.SkipWithError("the fighter is not docked in the carrier");
		return false;
	}
	// Up from the seat, back to the hatch, out onto the deck.
	for (int t = 0; t < 30; t++) game.Update();
	game.pilotSwitch();
	// At the hatch (the game's keyboard is the display's here, so the
	// walk there is a step, not held keys).
	game.player.body.pos = game.player.body.prevPos = game.interior.exitMarker.pos;
	for (int t = 0; t < 5; t++) game.Update();
	game.contextAction();
	game.keyPress(KEY_BOOST, false);
	for (int t = 0; t < 30; t++) game.Update();
	if (game.player.ship != fighter->carrier || game.player.mode != PLAYER_WALKING) {
		state.SkipWithError("the hatch did not lead onto the hangar deck");
		return false;
	}
	Vector p = game.player.body.pos;
	for (int i = 0; i < 2; i++) {
		crew[i].Init(i + 1, nullptr);
		crew[i].isRemote = true;
		crew[i].pos = crew[i].netPos = p + Vector(-6.0f - 4.0f * i, 0.0f, -8.0f + 3.0f * i);
		crew[i].walkedDistance = 1.3f * (float)i;
		crew[i].currentWeapon = i == 0 ? &crew[i].laserPistol : &crew[i].chaingun;
		game.interior.addBodyToList(&crew[i]);
	}
	aboard = true;
	return true;
}

// On foot on the carrier's hangar deck with two other players' crew beside
// the player, as a client aboard draws it (runs after the launch deck: it
// takes the player out of the fighter). Read its cpu_ms against free play's.
void BM_HangarDeckFrame(benchmark::State& state) {
	if (sceneReady && !boardHangarDeck(state)) return;
	runFrames(state, Case(), "hangar-deck");
}
BENCHMARK(BM_HangarDeckFrame)->Args({W, H})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(benchMinTime(3.0));

// The interior's tick on the hangar deck alone, finished with glFinish,
// with the carrier's shop panel out of view (0, the baseline) and in view
// (1: the tick draws the shop screen again and copies it to its texture).
// Read the two cpu_ms side by side, and against the hangar deck's frame;
// "allocations" counts operator new while ticking.
void BM_InteriorTickShopScreen(benchmark::State& state) {
	if (!sceneReady) {
		state.SkipWithError("no GL context or no free-play level");
		return;
	}
	if (!boardHangarDeck(state)) return;
	ShipInterior& in = game.interior;
	if (!in.panels || !in.panels->object || in.panelKind == PANEL_LOG) {
		state.SkipWithError("the carrier has no shop panel");
		return;
	}
	Platform* panel = static_cast<Platform*>(in.panels->object);
	unsigned int seen = panel->visibleLastFrame;
	// No frame is drawn here, so nothing asks the panel's query again.
	panel->visibleLastFrame = state.range(0) ? 1 : 0;
	in.framesDrawn++;
	in.Update(false);	// the texture takes its size
	glFinish();
	double cpuStart = cpuMs(RUSAGE_SELF), mainStart = cpuMs(RUSAGE_THREAD);
	long long before = allocations.load();
	long ticks = 0;
	for (auto _ : state) {
		in.framesDrawn++;	// as if a frame had been drawn since
		in.Update(false);
		glFinish();
		ticks++;
	}
	long long made = allocations.load() - before;
	double allCpu = cpuMs(RUSAGE_SELF) - cpuStart, mainCpu = cpuMs(RUSAGE_THREAD) - mainStart;
	panel->visibleLastFrame = seen;
	if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL error while ticking");
	state.counters["allocations"] = (double)made;
	if (ticks) {
		state.counters["cpu_ms"] = allCpu / (double)ticks;
		state.counters["main_ms"] = mainCpu / (double)ticks;
	}
}
BENCHMARK(BM_InteriorTickShopScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(benchMinTime(2.0));

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(freeplay::BenchApp);

int main(int argc, char** argv) { return freeplay::run(argc, argv, "bench_scene"); }
