// The space scene in a real GL context with the game's own GL set-up and
// lighting program: the free-play level through the composition of a play
// frame, the sky box and its sets, the level lights, the sun tests, ship
// occlusion and the field pass. Frames are drawn offscreen at the game's
// window size. With TALVOK_SNAPSHOT_DIR set, the free-play frames are kept
// there as PNG files.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Game.h"
#include "Globals.h"
#include "RenderSetup.h"
#include "SceneRig.h"
#include "SunDraw.h"

namespace {

const std::string DATA = TALVOK_DATA_DIR;
const int W = 950, H = 650;

int removeEntry(const char* p, const struct stat*, int, struct FTW*) { return remove(p); }

void writeText(const std::string& path, const char* text) {
	FILE* f = fopen(path.c_str(), "w");
	ASSERT_NE(f, nullptr) << path;
	fputs(text, f);
	fclose(f);
}

void writeImage(const std::string& path, int r, int g, int b) {
	wxImage img(8, 8);
	img.SetRGB(wxRect(0, 0, 8, 8), (unsigned char)r, (unsigned char)g, (unsigned char)b);
	ASSERT_TRUE(img.SaveFile(wxString(path.c_str()), wxBITMAP_TYPE_PNG)) << path;
}

// The ship definition files of the data tree, sorted.
std::vector<std::string> shippedShipFiles() {
	std::vector<std::string> files;
	DIR* d = opendir((DATA + "/Ships").c_str());
	if (!d) return files;
	while (dirent* e = readdir(d)) {
		std::string name = e->d_name;
		if (name[0] == '.' || name.size() < 4) continue;
		if (name.find(".seg") != std::string::npos) continue;
		files.push_back(name);
	}
	closedir(d);
	std::sort(files.begin(), files.end());
	return files;
}

// Pixels brighter than a dim sky.
int litPixels(const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1, int w, int threshold = 60) {
	int lit = 0;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++) {
			const unsigned char* p = &px[((size_t)y * w + x) * 3];
			lit += p[0] + p[1] + p[2] > threshold;
		}
	return lit;
}

void snapshot(const char* name) {
	const char* dir = getenv("TALVOK_SNAPSHOT_DIR");
	if (!dir || !dir[0]) return;
	EXPECT_TRUE(savePNG(std::string(dir) + "/" + name, W, H)) << name;
}

// Runs in a scratch directory that links the game's data folders, with the
// game's GL set-up and an offscreen target of the window's size; puts the
// GL state and the render switches back for the other suites.
class SceneGL : public ::testing::Test {
protected:
	static std::string dir;
	static char oldDir[4096];
	static OffscreenTarget target;
	static int saved[4];
	static unsigned int savedProgram;

	static void SetUpTestSuite() {
		char tmpl[] = "/tmp/talvok-scene-gl-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_NE(getcwd(oldDir, sizeof(oldDir)), nullptr);
		ASSERT_EQ(0, chdir(dir.c_str()));
		for (const char* d : {"Models", "Textures", "Planets", "Programs", "Levels"})
			ASSERT_EQ(0, symlink((DATA + "/" + d).c_str(), d)) << d;
		// Ships/ holds the shipped files and the test's own.
		ASSERT_EQ(0, mkdir("Ships", 0755));
		for (const std::string& f : shippedShipFiles())
			ASSERT_EQ(0, symlink((DATA + "/Ships/" + f).c_str(), ("Ships/" + f).c_str())) << f;
		writeText("Ships/blocker.ship", "shipModel: Models/planet.obj\nmaxShield: 0\n");
		ASSERT_EQ(0, mkdir("SkyTest", 0755));
		for (int f = 0; f < 6; f++) {
			writeImage("SkyTest/red" + std::to_string(f) + ".png", 255, 0, 0);
			writeImage("SkyTest/green" + std::to_string(f) + ".png", 0, 255, 0);
		}
		writeImage("SkyTest/blue.png", 0, 0, 255);
		saved[0] = useShader;
		saved[1] = useNormalMapping;
		saved[2] = useOcclusionQuery;
		saved[3] = lightEnabledParam;
		savedProgram = programObject;
		glPushAttrib(GL_ALL_ATTRIB_BITS);
		useShader = useNormalMapping = useOcclusionQuery = 1;
		setUpRenderState();
		ASSERT_TRUE(target.create(W, H));
		while (glGetError() != GL_NO_ERROR) {}
	}
	static void TearDownTestSuite() {
		target.release();
		if (programObject && programObject != savedProgram) glDeleteObjectARB(programObject);
		glUseProgramObjectARB(0);
		glPopAttrib();
		useShader = saved[0];
		useNormalMapping = saved[1];
		useOcclusionQuery = saved[2];
		lightEnabledParam = saved[3];
		programObject = savedProgram;
		EXPECT_EQ(0, chdir(oldDir));
		nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
	}
	void SetUp() override {
		glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
		glViewport(0, 0, W, H);
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	}
};

std::string SceneGL::dir;
char SceneGL::oldDir[4096];
OffscreenTarget SceneGL::target;
int SceneGL::saved[4];
unsigned int SceneGL::savedProgram = 0;

// The free-play level in play, through the same composition as the game:
// sky, sun, planets, ships with their flames, nebula, fields, flare.
TEST_F(SceneGL, FreePlayLevelThroughThePlayFrame) {
	SolarSystem& level = game.solarSystem;
	level.EditorLevel::Init();
	level.InitDraw();
	ASSERT_TRUE(fillLevel(level, "Levels/Intro.txt", 0.6f));
	Ship* own = level.AddShip("Ships/Fighter1.ship", Vector(0, 0, 0));
	ASSERT_NE(own, nullptr);
	level.p1Ship = own;
	game.setWH(W, H);
	game.menuVisible = false;
	// Engines lit and shields quiet, as in play.
	for (Ship* s = level.shipList; s; s = s->nextShip) {
		s->engineGlow = 1.0f;
		s->ticksSinceHit = 31;
	}

	for (int frame = 0; frame < 3; frame++) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		game.drawGameScene();
		glFinish();
	}
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	std::vector<unsigned char> px = readRGB(W, H);
	snapshot("free-play.png");
	// A sky everywhere, ships and planets somewhere.
	EXPECT_GT(litPixels(px, 0, 0, W, H, W, 30), W * H / 2);

	// Towards the sun, a little off centre, so the flare crosses the view.
	Vector toSun = level.sunDirection;
	Vector side = toSun.cross(toSun, Vector(0, 1, 0));
	side.normalize();
	own->forward = toSun + side * 0.25f;
	own->forward.normalize();
	own->sideAxis = own->forward.cross(own->forward, Vector(0, 1, 0)) * -1.0f;
	own->sideAxis.normalize();
	own->upAxis = own->sideAxis.cross(own->sideAxis, own->forward) * -1.0f;
	for (int frame = 0; frame < 3; frame++) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		game.drawGameScene();
		glFinish();
	}
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_TRUE(level.sunVisible);
	snapshot("free-play-sun.png");

	clearLevel(level);
	level.releaseDrawResources();
}

}  // namespace

namespace {

// A level with its drawing resources, no sky set and the sun straight
// behind the camera (the camera sits at the origin looking down -z, so the
// sun lights what it sees).
void plainLevel(SolarSystem& level) {
	level.EditorLevel::Init();
	level.InitDraw();
	level.sun.pos = Vector(0, 0, 100);
	level.sunDirection = Vector(0, 0, 1);
	level.viewWidth = W;
	level.viewHeight = H;
}

void endLevel(SolarSystem& level) {
	clearLevel(level);
	level.releaseDrawResources();
}

// The space pass of one frame from the origin looking down -z, then the
// occlusion pass, as the composition runs them.
void spaceFrame(SolarSystem& level) {
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	setPerspective(45.0f, W, H, 1.0f, 20000.0f);
	level.Draw();
	level.getShipOcclusions();
}

struct Rect {
	int x0, y0, x1, y1;
	int area() const { return (x1 - x0) * (y1 - y0); }
};

// The screen rectangle of a ship's box, under the current matrices, clamped
// to the window.
Rect screenRect(const Ship* s) {
	Rect r{W, H, 0, 0};
	for (int i = 0; i < 8; i++) {
		Vector local((i & 1) ? s->bbMax.x : s->bbMin.x, (i & 2) ? s->bbMax.y : s->bbMin.y,
		             (i & 4) ? s->bbMax.z : s->bbMin.z);
		Vector world = s->pos - s->sideAxis * local.x + s->upAxis * local.y + s->forward * local.z;
		Vector win = projectPoint(world);
		r.x0 = std::min(r.x0, (int)floorf(win.x));
		r.y0 = std::min(r.y0, (int)floorf(win.y));
		r.x1 = std::max(r.x1, (int)ceilf(win.x));
		r.y1 = std::max(r.y1, (int)ceilf(win.y));
	}
	r.x0 = std::max(r.x0, 0);
	r.y0 = std::max(r.y0, 0);
	r.x1 = std::min(r.x1, W);
	r.y1 = std::min(r.y1, H);
	return r;
}

float extent(const Ship* s) {
	Vector d = s->bbMax - s->bbMin;
	return std::max(d.x, std::max(d.y, d.z));
}

}  // namespace

// Every ship file of the data tree loads with its model and draws, with the
// ships it carries, inside its own box on screen and nowhere near the
// corners, without GL errors.
TEST_F(SceneGL, EveryShippedShipDrawsWhereItStands) {
	std::vector<std::string> files = shippedShipFiles();
	ASSERT_GE(files.size(), 18u);
	for (const std::string& file : files) {
		SCOPED_TRACE(file);
		SolarSystem level;
		plainLevel(level);
		Ship* s = level.AddShip(file.c_str(), Vector(0, 0, 0));
		ASSERT_NE(s, nullptr);
		EXPECT_GT(s->mesh->model.numFaces, 0);
		EXPECT_NE(0u, s->mesh->model.displayList);
		// Far enough that the box spans about half the view height.
		float d = 2.5f * extent(s) + 5.0f;
		s->setPos(Vector(0, 0, -d));
		for (int tick = 0; tick < 3; tick++)
			for (Ship* t = level.shipList; t; t = t->nextShip) t->update();
		for (Ship* t = level.shipList; t; t = t->nextShip) t->engineGlow = 1.0f;
		spaceFrame(level);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		std::vector<unsigned char> px = readRGB(W, H);
		Rect r = screenRect(s);
		ASSERT_GT(r.area(), 0);
		EXPECT_GT(litPixels(px, r.x0, r.y0, r.x1, r.y1, W), r.area() / 30)
		    << "box " << r.x0 << "," << r.y0 << " .. " << r.x1 << "," << r.y1;
		int cw = W / 10, ch = H / 10;
		EXPECT_EQ(0, litPixels(px, 0, 0, cw, ch, W) + litPixels(px, W - cw, 0, W, ch, W) +
		                 litPixels(px, 0, H - ch, cw, H, W) + litPixels(px, W - cw, H - ch, W, H, W));
		endLevel(level);
	}
}

// The sky box binds each face by its texture handle, so a new sky set shows
// even when GL hands its textures other names than the old set had.
TEST_F(SceneGL, SkySetSwitchShowsTheNewFaces) {
	SolarSystem level;
	level.build_stars();
	ASSERT_NE(0u, level.skyBoxList);
	std::string red[6], green[6];
	for (int f = 0; f < 6; f++) {
		red[f] = "SkyTest/red" + std::to_string(f) + ".png";
		green[f] = "SkyTest/green" + std::to_string(f) + ".png";
	}
	// Straight at each face: front, back, right, left, top, bottom.
	struct View {
		float angle, x, y;
	} views[6] = {{0, 0, 1}, {180, 0, 1}, {90, 0, 1}, {-90, 0, 1}, {-90, 1, 0}, {90, 1, 0}};
	auto centreOfEachFace = [&](int r, int g, int b) {
		for (const View& v : views) {
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			setPerspective(45.0f, W, H, 1.0f, 20000.0f);
			glRotatef(v.angle, v.x, v.y, 0);
			level.draw_stars();
			unsigned char px[3];
			glReadPixels(W / 2, H / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
			EXPECT_EQ(r, px[0]) << "view " << v.angle << " about " << v.x << "," << v.y;
			EXPECT_EQ(g, px[1]) << "view " << v.angle << " about " << v.x << "," << v.y;
			EXPECT_EQ(b, px[2]) << "view " << v.angle << " about " << v.x << "," << v.y;
		}
	};
	loadSkyFaces(level, red);
	centreOfEachFace(255, 0, 0);
	freeSkyTextures(level);
	// The new set gets names of its own: a driver that hands out freed names
	// again gives them to whatever loads first (here), one that does not
	// leaves the old names dead. A sky that bound the old names would show
	// blue or no texture at all.
	unsigned int* others[6];
	for (int f = 0; f < 6; f++) {
		others[f] = loadImage("SkyTest/blue.png");
		ASSERT_NE(others[f], nullptr);
	}
	loadSkyFaces(level, green);
	centreOfEachFace(0, 255, 0);
	// A face whose image is missing stays black rather than white.
	glDeleteTextures(1, level.skyTextures[4]);
	delete level.skyTextures[4];
	level.skyTextures[4] = nullptr;
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	setPerspective(45.0f, W, H, 1.0f, 20000.0f);
	level.draw_stars();
	unsigned char px[3];
	glReadPixels(W / 2, H / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
	EXPECT_EQ(0, px[0] + px[1] + px[2]);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	for (unsigned int* t : others) {
		glDeleteTextures(1, t);
		delete t;
	}
	freeSkyTextures(level);
	level.releaseDrawResources();
}

// The shader switch of GL light n sits at lightEnabledParam + n.
TEST_F(SceneGL, LightSwitchesFollowTheGLLights) {
	ASSERT_TRUE(useShader && programObject);
	for (int n = 0; n < 8; n++) {
		std::string name = "lightEnabled[" + std::to_string(n) + "]";
		EXPECT_EQ(lightEnabledParam + n, glGetUniformLocationARB(programObject, name.c_str())) << name;
	}
}

namespace {

bool lightOn(int n) {
	return glIsEnabled((GLenum)(GL_LIGHT0 + n)) == GL_TRUE;
}

int lightSwitchValue(int n) {
	GLint v = -1;
	glGetUniformivARB(programObject, lightEnabledParam + n, &v);
	return v;
}

// Which level light GL light n carries, by its diffuse red (light i has
// red (i + 1) / 16); -1 when it is none of them.
int carriedLight(int n) {
	float d[4];
	glGetLightfv((GLenum)(GL_LIGHT0 + n), GL_DIFFUSE, d);
	int i = (int)lroundf(d[0] * 16.0f) - 1;
	return (fabsf(d[1] - 0.5f) < 0.001f && i >= 0) ? i : -1;
}

}  // namespace

// Level lights go to the free GL lights (GL_LIGHT2 on beside the sun); when
// they do not fit, the nearest are chosen, so none is written over another.
TEST_F(SceneGL, LevelLightsTakeTheFreeGLLights) {
	struct Case {
		const char* name;
		int useSun;
		int lights;
		int expected[8];	// level light on each GL light; -1 none, -2 untouched (the sun)
	} cases[] = {
		{"sun, no lights", 1, 0, {-2, -2, -1, -1, -1, -1, -1, -1}},
		{"no sun, no lights", 0, 0, {-2, -1, -1, -1, -1, -1, -1, -1}},
		{"sun, six lights", 1, 6, {-2, -2, 0, 1, 2, 3, 4, 5}},
		{"no sun, seven lights", 0, 7, {-2, 0, 1, 2, 3, 4, 5, 6}},
		// Nearest first: light i lies 5 + 3 (count - 1 - i) ahead.
		{"sun, seven lights", 1, 7, {-2, 6, 5, 4, 3, 2, 1, 0}},
		{"no sun, nine lights", 0, 9, {-2, 8, 7, 6, 5, 4, 3, 2}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SolarSystem level;
		level.useSun = c.useSun;
		Ship* own = level.AddShip("Ships/Fighter1.ship", Vector(0, 0, 0));
		ASSERT_NE(own, nullptr);
		level.p1Ship = own;
		for (int i = 0; i < c.lights; i++) {
			Light* l = level.AddLight(Vector(0, 0, 5.0f + 3.0f * (c.lights - 1 - i)));
			l->colour = Vector((i + 1) / 16.0f, 0.5f, 0.25f);
			l->attenuation = 0.01f;
			l->easedAttenuation = 0.02f;
		}
		// Every light on, so the test sees which ones SetLights turns off.
		glUseProgramObjectARB(programObject);
		for (int n = 0; n < 8; n++) {
			glEnable((GLenum)(GL_LIGHT0 + n));
			glUniform1iARB(lightEnabledParam + n, 1);
		}
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		level.getNearestLights();
		level.SetLights();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		for (int n = 1; n < 8; n++) {
			int want = c.expected[n];
			if (want == -2) {
				EXPECT_TRUE(lightOn(n)) << "GL light " << n;
				continue;
			}
			EXPECT_EQ(want >= 0, lightOn(n)) << "GL light " << n;
			EXPECT_EQ(want >= 0 ? 1 : 0, lightSwitchValue(n)) << "GL light " << n;
			if (want < 0) continue;
			EXPECT_EQ(want, carriedLight(n)) << "GL light " << n;
			float pos[4], q = -1;
			glGetLightfv((GLenum)(GL_LIGHT0 + n), GL_POSITION, pos);
			glGetLightfv((GLenum)(GL_LIGHT0 + n), GL_QUADRATIC_ATTENUATION, &q);
			EXPECT_FLOAT_EQ(5.0f + 3.0f * (c.lights - 1 - want), pos[2]) << "GL light " << n;
			// The chosen lights fade through their eased attenuation.
			bool nearest = c.lights > (c.useSun ? 6 : 7);
			EXPECT_FLOAT_EQ(nearest ? 0.02f : 0.01f, q) << "GL light " << n;
		}
		glUseProgramObjectARB(0);
	}
}

namespace {

// Lit pixels around a world point under the current matrices.
int litAround(Vector world, int half) {
	Vector win = projectPoint(world);
	int x0 = std::max(0, (int)win.x - half), y0 = std::max(0, (int)win.y - half);
	int x1 = std::min(W, (int)win.x + half), y1 = std::min(H, (int)win.y + half);
	std::vector<unsigned char> px = readRGB(W, H);
	return litPixels(px, x0, y0, x1, y1, W);
}

}  // namespace

// A ship behind another is skipped from the frame after it disappears, its
// box is tested instead, and it is drawn again the frame after the box
// shows; the marker query follows a frame behind. Without queries every
// ship is drawn every frame.
TEST_F(SceneGL, HiddenShipIsCulledAndComesBack) {
	ASSERT_TRUE(GLEW_ARB_occlusion_query);
	SolarSystem level;
	plainLevel(level);
	Ship* blocker = level.AddShip("blocker.ship", Vector(0, 0, -100));
	Ship* dart = level.AddShip("Fighter1.ship", Vector(0, 0, -300));
	ASSERT_TRUE(blocker && dart);
	ASSERT_NE(0u, dart->queryId);

	spaceFrame(level);	// drawn once, behind the blocker: no samples
	spaceFrame(level);	// culled: only its box is tested
	EXPECT_EQ(0u, dart->query1Samples);
	spaceFrame(level);
	EXPECT_EQ(0u, dart->query1Samples);
	EXPECT_EQ(0u, dart->query2Samples);
	EXPECT_GT(blocker->query1Samples, 0u);

	blocker->setPos(Vector(1000, 0, -100));
	spaceFrame(level);	// still culled; its box now shows
	EXPECT_EQ(0u, dart->query1Samples);
	EXPECT_EQ(0, litAround(dart->pos, 8));
	spaceFrame(level);	// back
	EXPECT_GT(dart->query1Samples, 0u);
	EXPECT_GT(litAround(dart->pos, 8), 0);
	EXPECT_GT(dart->query2Samples, 0u);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());

	// Without queries the blocker hides it by depth alone, and it stays
	// counted as seen.
	useOcclusionQuery = 0;
	blocker->setPos(Vector(0, 0, -100));
	for (int i = 0; i < 3; i++) spaceFrame(level);
	EXPECT_GT(dart->query1Samples, 0u);
	blocker->setPos(Vector(1000, 0, -100));
	spaceFrame(level);
	EXPECT_GT(litAround(dart->pos, 8), 0);
	useOcclusionQuery = 1;
	endLevel(level);
}

// The shield flash: for 30 ticks after a hit, while the shield is up, the
// sphere lit by GL_LIGHT7 at the hit; nothing once it is over, without a
// shield, or without the shield's texture or sphere (a shield raised in the
// editor), and never a GL error.
TEST_F(SceneGL, ShieldFlashesAfterAHit) {
	SolarSystem level;
	plainLevel(level);
	Ship* s = level.AddShip("Fighter1.ship", Vector(0, 0, -40));
	ASSERT_NE(s, nullptr);
	ASSERT_NE(s->shieldTexture, nullptr);
	ASSERT_GT(s->shieldMesh.model.numFaces, 0);
	// Hit on the side facing the camera.
	s->shieldMesh.collisionPoint = Vector(0, 0, s->shieldBoxMax.z);
	s->shieldMesh.collisionNormal = Vector(0, 0, 1);

	auto flash = [&](int threshold) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		setPerspective(45.0f, W, H, 1.0f, 20000.0f);
		level.drawFields();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		std::vector<unsigned char> px = readRGB(W, H);
		return litPixels(px, 0, 0, W, H, W, threshold);
	};
	// The light moves out from the hit and fades on a small ship's shield.
	struct Case {
		int ticks, shield;
		bool shows;
	} cases[] = {{0, 60, true}, {15, 60, true}, {30, 60, true}, {31, 60, false}, {0, 0, false}};
	int bright[3] = {0, 0, 0};
	for (const Case& c : cases) {
		s->ticksSinceHit = c.ticks;
		s->currentShield = c.shield;
		int lit = flash(2);
		if (c.shows) {
			EXPECT_GT(lit, 200) << "ticks " << c.ticks;
			bright[c.ticks / 15] = flash(60);
		} else {
			EXPECT_EQ(0, lit) << "ticks " << c.ticks << " shield " << c.shield;
		}
	}
	EXPECT_GT(bright[0], 200);
	EXPECT_GT(bright[0], bright[1]);
	EXPECT_GE(bright[1], bright[2]);
	// The flash light starts at the hit point (in the eye's frame here).
	s->ticksSinceHit = 0;
	s->currentShield = 60;
	flash(2);
	float p[4];
	glGetLightfv(GL_LIGHT7, GL_POSITION, p);
	EXPECT_NEAR(s->pos.z + s->shieldBoxMax.z + 1.0f, p[2], 0.01f);
	EXPECT_TRUE(glIsEnabled(GL_LIGHT7));
	EXPECT_FALSE(glIsEnabled(GL_LIGHT1));

	// A ship without the texture or the sphere draws no flash.
	unsigned int* texture = s->shieldTexture;
	s->shieldTexture = nullptr;
	EXPECT_EQ(0, flash(2));
	s->shieldTexture = texture;
	Ship* bare = level.AddShip("blocker.ship", Vector(0, 0, -60));
	ASSERT_NE(bare, nullptr);
	EXPECT_EQ(nullptr, bare->shieldTexture);
	s->currentShield = 0;
	bare->currentShield = 50;
	bare->ticksSinceHit = 0;
	EXPECT_EQ(0, flash(2));
	endLevel(level);
}

// Engine flames follow the engine glow: seen from the side, a thrusting
// ship's flames reach further back than an idle one's.
TEST_F(SceneGL, FlamesGrowWithTheEngineGlow) {
	SolarSystem level;
	plainLevel(level);
	Ship* s = level.AddShip("Fighter1.ship", Vector(0, 0, -60));
	ASSERT_NE(s, nullptr);
	ASSERT_GT(s->exhaustCount, 0);
	// Nose to the right: the flames point left.
	s->forward = Vector(1, 0, 0);
	s->sideAxis = Vector(0, 0, 1);
	s->upAxis = Vector(0, 1, 0);
	auto behind = [&](float glow) {
		s->engineGlow = glow;
		spaceFrame(level);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		// Left of the ship's box.
		Vector tail = s->pos + s->forward * s->bbMin.z;
		Vector win = projectPoint(tail);
		std::vector<unsigned char> px = readRGB(W, H);
		return litPixels(px, 0, 0, std::max(0, (int)win.x - 2), H, W);
	};
	int idle = behind(0.1f);
	int thrust = behind(2.0f);
	EXPECT_GT(thrust, idle + 100);
	endLevel(level);
}

// The sun test: the sun counts as hidden the frame after a ship covers it
// and as seen again the frame after it left; a planet in front of it hides
// it at once; a level without a sun never shows one.
TEST_F(SceneGL, SunIsHiddenByShipsAndPlanets) {
	SolarSystem level;
	plainLevel(level);
	level.sun.pos = Vector(0, 0, -20);
	level.sunDirection = Vector(0, 0, -1);
	Ship* s = level.AddShip("blocker.ship", Vector(0, 0, -100));
	ASSERT_NE(s, nullptr);
	auto frame = [&]() {
		spaceFrame(level);
		level.checkForSunOcclusion();
		level.drawLateLenseFlare();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		return level.sunVisible;
	};
	// Brightness of the whole frame.
	auto light = []() {
		std::vector<unsigned char> px = readRGB(W, H);
		long sum = 0;
		for (unsigned char c : px) sum += c;
		return sum;
	};
	for (int useQueries : {1, 0}) {
		SCOPED_TRACE(useQueries ? "queries" : "depth reads");
		useOcclusionQuery = useQueries;
		s->setPos(Vector(0, 0, -100));
		frame();
		frame();
		EXPECT_FALSE(frame());
		s->setPos(Vector(1000, 0, -100));
		frame();
		EXPECT_TRUE(frame());
		// The flare adds its light over the view (its own test on the sun,
		// issued only while the sun is seen, answers a frame later).
		EXPECT_TRUE(frame());
		long withFlare = light();
		spaceFrame(level);
		EXPECT_GT(withFlare, light() + 1000);
	}
	useOcclusionQuery = 1;

	Planet* p = new Planet();
	p->Load("Planets/mars.planet");
	p->place(Vector(0, 0, -2000), Vector(), Vector(1, 1, 1), 0.0f, level.sun.pos);
	level.planetList = p;
	EXPECT_FALSE(frame());
	p->setPos(Vector(2000, 0, -2000));
	EXPECT_TRUE(frame());

	level.useSun = 0;
	frame();
	EXPECT_FALSE(frame());
	endLevel(level);
}

// A sun at the origin has no direction: everything that derives one stays
// finite and the frame draws.
TEST_F(SceneGL, SunAtTheOriginStaysFinite) {
	SolarSystem level;
	plainLevel(level);
	level.sun.pos = Vector(0, 0, 0);
	level.sunDirection = Vector(0, 0, 0);
	level.sunDirection.normalize();
	EXPECT_EQ(0.0f, level.sunDirection.magnitude());
	Ship* s = level.AddShip("Fighter1.ship", Vector(0, 0, -40));
	ASSERT_NE(s, nullptr);
	for (int i = 0; i < 3; i++) {
		spaceFrame(level);
		level.checkForSunOcclusion();
		level.drawLateLenseFlare();
		level.drawLenseFlare();
	}
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	float m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	for (int i = 0; i < FLARE_ELEMENT_COUNT; i++) {
		Vector q = flareElementPosition(m, level.sun.pos, i);
		EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << i;
	}
	float light[4];
	glGetLightfv(GL_LIGHT1, GL_POSITION, light);
	for (float v : light) EXPECT_TRUE(std::isfinite(v));
	EXPECT_GT(litAround(s->pos, 20), 0);
	endLevel(level);
}

// The nearest ship's fields are drawn by their own pass, which does nothing
// at all while there is none.
TEST_F(SceneGL, NearestFieldsOnlyWithANearestShip) {
	SolarSystem level;
	plainLevel(level);
	glEnable(GL_LIGHTING);
	glEnable(GL_LIGHT0);
	glDisable(GL_BLEND);
	level.nearestCollider = nullptr;
	level.drawNearestFields();
	EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
	EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
	EXPECT_FALSE(glIsEnabled(GL_BLEND));

	// A carrier's docking bays glow in its own pass only.
	Ship* carrier = level.AddShip("Talvok1.ship", Vector(0, 0, 0));
	ASSERT_NE(carrier, nullptr);
	ASSERT_NE(carrier->dockingStations, nullptr);
	ASSERT_NE(level.fireTexture, nullptr);
	LevelMarker* bay = carrier->dockingStations;
	carrier->setPos(Vector(0, 0, 0) - bay->offset - Vector(0, 0, 3.0f * extent(carrier)));
	Vector bayCentre = carrier->pos + bay->offset;
	auto fields = [&](bool nearest) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		setPerspective(45.0f, W, H, 1.0f, 20000.0f);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		if (nearest)
			level.drawNearestFields();
		else
			level.drawFields();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		return litAround(bayCentre, 4);
	};
	EXPECT_GT(fields(false), 0);
	level.nearestCollider = carrier;
	EXPECT_EQ(0, fields(false));
	EXPECT_GT(fields(true), 0);
	endLevel(level);
}

// Behind the main menu the formation cruises along +z, the lead ship
// fastest with its engines lit.
TEST_F(SceneGL, MenuBackgroundSetsTheFormationCruising) {
	SolarSystem& level = game.solarSystem;
	plainLevel(level);
	Ship* lead = level.AddShip("Fighter1.ship", Vector(0, 0, 40));
	Ship* wing = level.AddShip("erisblue.ship", Vector(20, 0, 60));
	ASSERT_TRUE(lead && wing);
	level.p1Ship = level.AddShip("Fighter1.ship", Vector(0, 0, 0));
	game.setWH(W, H);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	setPerspective(game.FOV, W, H, 1.0f, 5000.0f);
	game.drawMenuBackground();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_FLOAT_EQ(2.0f, lead->velocity.z);
	EXPECT_FLOAT_EQ(1.0f, lead->engineGlow);
	EXPECT_FLOAT_EQ(1.0f, wing->velocity.z);
	EXPECT_FLOAT_EQ(1.0f, level.p1Ship->velocity.z);
	// Seen from the player's ship looking along +z: the wing man is ahead.
	EXPECT_GT(litAround(wing->pos, 10), 0);
	endLevel(level);
}

// Ships are lit by the level lights that reach them; after the ships every
// light SetLights bound is on again for the rest of the frame.
TEST_F(SceneGL, LevelLightLightsTheShipsItReaches) {
	SolarSystem level;
	plainLevel(level);
	level.useSun = 0;
	Ship* s = level.AddShip("Fighter1.ship", Vector(0, 0, -40));
	ASSERT_NE(s, nullptr);
	s->ticksSinceHit = 31;
	Light* red = level.AddLight(Vector(0, 0, -25));
	red->attenuation = 0.01f;
	// A faint light far away: bound, reaching nothing.
	Light* faint = level.AddLight(Vector(0, 0, 5000));
	faint->colour = Vector(0, 0, 1);
	faint->attenuation = 0.01f;
	auto redSum = [&]() {
		spaceFrame(level);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		std::vector<unsigned char> px = readRGB(W, H);
		Rect r = screenRect(s);
		long sum = 0;
		for (int y = r.y0; y < r.y1; y++)
			for (int x = r.x0; x < r.x1; x++) sum += px[((size_t)y * W + x) * 3];
		return sum;
	};
	red->colour = Vector(1, 0, 0);
	long lit = redSum();
	EXPECT_TRUE(lightOn(1));
	EXPECT_TRUE(lightOn(2));
	EXPECT_EQ(1, lightSwitchValue(1));
	EXPECT_EQ(1, lightSwitchValue(2));
	red->colour = Vector(0, 0, 0);
	long dark = redSum();
	EXPECT_GT(lit, dark + 20000);
	endLevel(level);
}
