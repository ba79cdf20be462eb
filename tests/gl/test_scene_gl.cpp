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
	for (Ship* s = level.shipList; s; s = s->nextShip) s->engineGlow = 1.0f;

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
