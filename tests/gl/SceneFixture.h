// The fixture and helpers of the scene and ship drawing GL tests: a
// scratch directory that links the game's data folders (with Ships/ holding
// the shipped files and the tests' own), the game's GL set-up and lighting
// program, and an offscreen target of the game's window size. With
// TALVOK_SNAPSHOT_DIR set, snapshot() keeps frames there as PNG files.
// Everything is file-local to each test file that includes it.
#ifndef TALVOK_TESTS_SCENEFIXTURE_H
#define TALVOK_TESTS_SCENEFIXTURE_H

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
#include "../test_files.h"

namespace {

const std::string DATA = TALVOK_DATA_DIR;
const int W = 950, H = 650;


using testfiles::putFile;

inline void writeImage(const std::string& path, int r, int g, int b) {
	wxImage img(8, 8);
	img.SetRGB(wxRect(0, 0, 8, 8), (unsigned char)r, (unsigned char)g, (unsigned char)b);
	ASSERT_TRUE(img.SaveFile(wxString(path.c_str()), wxBITMAP_TYPE_PNG)) << path;
}

// The ship definition files of the data tree, sorted.
inline std::vector<std::string> shippedShipFiles() {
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
inline int litPixels(const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1, int w, int threshold = 60) {
	int lit = 0;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++) {
			const unsigned char* p = &px[((size_t)y * w + x) * 3];
			lit += p[0] + p[1] + p[2] > threshold;
		}
	return lit;
}

inline void snapshot(const char* name) {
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
		putFile("Ships/blocker.ship", "shipModel: Models/planet.obj\nmaxShield: 0\n");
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
		testfiles::removeTree(dir);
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

// A level with its drawing resources, no sky set and the sun straight
// behind the camera (the camera sits at the origin looking down -z, so the
// sun lights what it sees).
inline void plainLevel(SolarSystem& level) {
	level.EditorLevel::Init();
	level.InitDraw();
	level.sun.pos = Vector(0, 0, 100);
	level.sunDirection = Vector(0, 0, 1);
	level.viewWidth = W;
	level.viewHeight = H;
}

inline void endLevel(SolarSystem& level) {
	clearLevel(level);
	level.releaseDrawResources();
}

// The space pass of one frame from the origin looking down -z, then the
// occlusion pass, as the composition runs them; finished, so the next
// frame finds the answers of its queries.
inline void spaceFrame(SolarSystem& level) {
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	setPerspective(45.0f, W, H, 1.0f, 20000.0f);
	level.Draw();
	level.getShipOcclusions();
	glFinish();
}

// The player as a game that has just started seats it, whatever a suite
// before left in the global player (a body that walked about, another
// camera, a ship's interior around the cockpit view): the frame must not
// depend on the order the suites run in.
inline void seatFreshPlayer() {
	Player& p = game.player;
	p.mode = PLAYER_PILOTING;
	p.cameraMode = CAMERA_COCKPIT;
	// A body's defaults, set field by field: making a Body draws random
	// numbers, which the pictures' nebulae take from a fixed seed.
	Body& b = p.body;
	b.pos = b.prevPos = b.velocity = Vector();
	b.eyeOffset = b.cameraOffset = b.cameraShake = Vector();
	b.lookOffset = b.lookOffsetEased = Vector();
	b.yaw = 1.57f;
	b.pitch = b.yawOffset = b.pitchOffset = b.yawOffsetTarget = b.pitchOffsetTarget = 0.0f;
	b.shakeAmount = 0;
	game.interior.Destroy();
}

// The free-play level in play, seen through the player's fighter at the
// origin, engines lit and shields quiet; null when it did not load.
inline Ship* startFreePlay(SolarSystem& level) {
	seatFreshPlayer();
	level.EditorLevel::Init();
	level.InitDraw();
	if (!fillLevel(level, "Levels/Intro.txt", 0.6f)) return nullptr;
	Ship* own = level.AddShip("Ships/Fighter1.ship", Vector(0, 0, 0));
	if (!own) return nullptr;
	level.p1Ship = own;
	game.player.ship = own;	// the frame looks through the player's ship
	game.setWH(W, H);
	game.menuVisible = false;
	for (Ship* s = level.shipList; s; s = s->nextShip) {
		s->engineGlow = 1.0f;
		s->ticksSinceHit = 31;
	}
	return own;
}

// Towards the sun, a little off centre, so the flare crosses the view.
inline void faceTheSun(const SolarSystem& level, Ship* own) {
	Vector toSun = level.sunDirection;
	Vector side = toSun.cross(toSun, Vector(0, 1, 0));
	side.normalize();
	own->forward = toSun + side * 0.25f;
	own->forward.normalize();
	own->sideAxis = own->forward.cross(own->forward, Vector(0, 1, 0)) * -1.0f;
	own->sideAxis.normalize();
	own->upAxis = own->sideAxis.cross(own->sideAxis, own->forward) * -1.0f;
}

struct Rect {
	int x0, y0, x1, y1;
	int area() const { return (x1 - x0) * (y1 - y0); }
};

// The screen rectangle of a ship's box, under the current matrices, clamped
// to the window.
inline Rect screenRect(const Ship* s) {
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

inline float extent(const Ship* s) {
	Vector d = s->bbMax - s->bbMin;
	return std::max(d.x, std::max(d.y, d.z));
}

inline bool lightOn(int n) {
	return glIsEnabled((GLenum)(GL_LIGHT0 + n)) == GL_TRUE;
}

inline int lightSwitchValue(int n) {
	GLint v = -1;
	glGetUniformivARB(programObject, lightEnabledParam + n, &v);
	return v;
}

// Which level light GL light n carries, by its diffuse red (light i has
// red (i + 1) / 16); -1 when it is none of them.
inline int carriedLight(int n) {
	float d[4];
	glGetLightfv((GLenum)(GL_LIGHT0 + n), GL_DIFFUSE, d);
	int i = (int)lroundf(d[0] * 16.0f) - 1;
	return (fabsf(d[1] - 0.5f) < 0.001f && i >= 0) ? i : -1;
}

// Lit pixels around a world point under the current matrices.
inline int litAround(Vector world, int half) {
	Vector win = projectPoint(world);
	int x0 = std::max(0, (int)win.x - half), y0 = std::max(0, (int)win.y - half);
	int x1 = std::min(W, (int)win.x + half), y1 = std::min(H, (int)win.y + half);
	std::vector<unsigned char> px = readRGB(W, H);
	return litPixels(px, x0, y0, x1, y1, W);
}

}  // namespace

#endif
