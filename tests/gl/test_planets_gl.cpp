// Planets, their haze, the sun glow, the sun test and the lens flare in a
// real GL context. Textures are made by the test: one flat colour each, so
// every pass can be told apart in the pixels it leaves.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <wx/image.h>

#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Planet.h"
#include "RenderGlobals.h"
#include "SunDraw.h"
#include "wxImageLoader.h"
#include "../test_files.h"

namespace {

const std::string PLANET_DATA = std::string(TALVOK_DATA_DIR);
const int VIEW_W = 320, VIEW_H = 240;

struct Pixel {
	int r, g, b;
};

Pixel pixelAt(int x, int y) {
	unsigned char px[4] = {0, 0, 0, 0};
	glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
	return Pixel{px[0], px[1], px[2]};
}

int litPixels() {
	static unsigned char px[VIEW_W * VIEW_H * 4];
	glReadPixels(0, 0, VIEW_W, VIEW_H, GL_RGBA, GL_UNSIGNED_BYTE, px);
	int lit = 0;
	for (int i = 0; i < VIEW_W * VIEW_H; i++) lit += px[i * 4] + px[i * 4 + 1] + px[i * 4 + 2] > 30;
	return lit;
}

void writeImage(const std::string& path, int r, int g, int b, bool alpha) {
	wxImage img(8, 8);
	img.SetRGB(wxRect(0, 0, 8, 8), (unsigned char)r, (unsigned char)g, (unsigned char)b);
	if (alpha) {
		img.SetAlpha();
		for (int y = 0; y < 8; y++)
			for (int x = 0; x < 8; x++) img.SetAlpha(x, y, 255);
	}
	ASSERT_TRUE(img.SaveFile(wxString(path), wxBITMAP_TYPE_PNG)) << path;
}

using testfiles::putFile;

// Copies a text file, scaling the positions of its "v" lines by k.
void copyScaled(const std::string& from, const std::string& to, float k) {
	FILE* in = fopen(from.c_str(), "r");
	ASSERT_NE(in, nullptr) << from;
	FILE* out = fopen(to.c_str(), "w");
	ASSERT_NE(out, nullptr) << to;
	char line[512];
	float x, y, z;
	while (fgets(line, sizeof(line), in)) {
		if (line[0] == 'v' && line[1] == ' ' && sscanf(line + 2, "%f %f %f", &x, &y, &z) == 3)
			fprintf(out, "v %f %f %f\n", x * k, y * k, z * k);
		else
			fputs(line, out);
	}
	fclose(in);
	fclose(out);
}

// Perspective 45 degrees, camera at the origin looking down -z, nothing
// enabled but texturing and the depth test (less or equal, as the game
// sets it: the cloud passes draw the same shell twice).
void frame() {
	// The last frame finished, as the swap lets it in the game: its queries
	// have their answers.
	glFinish();
	glViewport(0, 0, VIEW_W, VIEW_H);
	glClearColor(0, 0, 0, 1);
	glClearDepth(1.0);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(45.0, (double)VIEW_W / VIEW_H, 1.0, 10000.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glDisable(GL_LIGHTING);
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_DEPTH_TEST);
	glDepthFunc(GL_LEQUAL);
	glDepthMask(GL_TRUE);
	glColor4f(1, 1, 1, 1);
}

// Window position of p under the current matrices.
Vector project(Vector p) {
	GLdouble mv[16], pr[16], x, y, z;
	GLint vp[4];
	glGetDoublev(GL_MODELVIEW_MATRIX, mv);
	glGetDoublev(GL_PROJECTION_MATRIX, pr);
	glGetIntegerv(GL_VIEWPORT, vp);
	gluProject(p.x, p.y, p.z, mv, pr, vp, &x, &y, &z);
	return Vector((float)x, (float)y, (float)z);
}

// A scratch data tree: the shipped models, test-made planet files and
// textures. Runs in it, and returns to where it was afterwards.
class PlanetsGL : public ::testing::Test {
protected:
	static std::string dir;
	static char oldDir[4096];
	static unsigned int* white;

	static void SetUpTestSuite() {
		char tmpl[] = "/tmp/talvok-planets-gl-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		// The shipped planet and ring models, brought to unit size, so the
		// pixel checks below do not follow the content's choice of radius.
		ASSERT_EQ(0, mkdir((dir + "/Models").c_str(), 0755));
		for (const char* name : {"planet", "planetRing"}) {
			copyScaled(PLANET_DATA + "/Models/" + name + ".obj", dir + "/Models/" + name + ".obj", 1.0f / 30.0f);
			copyScaled(PLANET_DATA + "/Models/" + name + ".mtl", dir + "/Models/" + name + ".mtl", 1.0f);
		}
		ASSERT_EQ(0, mkdir((dir + "/Planets").c_str(), 0755));
		writeImage(dir + "/Planets/surface.png", 255, 0, 0, false);
		writeImage(dir + "/Planets/layer.png", 128, 128, 128, false);
		writeImage(dir + "/Planets/mask.png", 0, 0, 200, false);
		writeImage(dir + "/Planets/ring.png", 0, 255, 0, true);
		writeImage(dir + "/Planets/white.png", 255, 255, 255, false);
		putFile(dir + "/Planets/plain.planet", "planetModel: Models/planet.obj\nplanetTexture: Planets/surface.png\n");
		putFile(dir + "/Planets/full.planet",
		          "planetModel: Models/planet.obj\nplanetTexture: Planets/surface.png\n"
		          "cloudLayer: Planets/layer.png\ncloudMask: Planets/mask.png\n"
		          "ringTexture: Planets/ring.png\nhazeColor: 0.4 0.2 0.1\n");
		putFile(dir + "/Planets/broken.planet",
		          "planetModel: Models/planet.obj\nplanetTexture: Planets/none1.png\n"
		          "cloudLayer: Planets/none2.png\ncloudMask: Planets/none3.png\n"
		          "ringTexture: Planets/none4.png\nhazeColor: 1 1 1\n");
		ASSERT_NE(getcwd(oldDir, sizeof(oldDir)), nullptr);
		ASSERT_EQ(0, chdir(dir.c_str()));
		white = loadImage("Planets/white.png");
		ASSERT_NE(white, nullptr);
	}
	static void TearDownTestSuite() {
		if (white) {
			glDeleteTextures(1, white);
			delete white;
			white = nullptr;
		}
		EXPECT_EQ(0, chdir(oldDir));
		const char* files[] = {"surface.png", "layer.png", "mask.png", "ring.png", "white.png",
		                       "plain.planet", "full.planet", "broken.planet"};
		for (const char* f : files) unlink((dir + "/Planets/" + f).c_str());
		rmdir((dir + "/Planets").c_str());
		for (const char* f : {"planet.obj", "planet.mtl", "planetRing.obj", "planetRing.mtl"})
			unlink((dir + "/Models/" + f).c_str());
		rmdir((dir + "/Models").c_str());
		rmdir(dir.c_str());
	}
	void TearDown() override {
		glDisable(GL_TEXTURE_2D);
		glDisable(GL_BLEND);
		glDisable(GL_LIGHTING);
	}
};

std::string PlanetsGL::dir;
char PlanetsGL::oldDir[4096];
unsigned int* PlanetsGL::white = nullptr;

void placeAhead(Planet& p) {
	p.place(Vector(0, 0, -10), Vector(0, 0, 0), Vector(2, 2, 2), 0.0f, Vector(0, 0, 0));
}

TEST_F(PlanetsGL, SurfaceIsDrawnWithItsTexture) {
	Planet p;
	p.Load("Planets/plain.planet");
	ASSERT_NE(p.planetTexture, nullptr);
	placeAhead(p);
	frame();
	p.Draw();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	Pixel c = pixelAt(VIEW_W / 2, VIEW_H / 2);
	EXPECT_GE(c.r, 200);
	EXPECT_LE(c.g, 40);
	EXPECT_LE(c.b, 40);
	// Radius 2 at distance 10 is about 58 pixels: the corners stay black.
	Pixel corner = pixelAt(5, 5);
	EXPECT_EQ(0, corner.r + corner.g + corner.b);
}

TEST_F(PlanetsGL, CloudsRingAndHaze) {
	Planet p;
	p.Load("Planets/full.planet");
	ASSERT_TRUE(p.hasClouds && p.hasRing && p.hasHaze);
	placeAhead(p);

	frame();
	p.Draw();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	// The grey layer halves the red surface, the mask adds blue.
	Pixel c = pixelAt(VIEW_W / 2, VIEW_H / 2);
	EXPECT_GE(c.r, 100);
	EXPECT_LE(c.r, 160);
	EXPECT_GE(c.b, 170);

	// Seen from the planet's equator the ring is edge-on: tip the planet.
	p.rotation = Vector(50, 0, 0);
	frame();
	p.Draw();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	// The ring's mid-line point farthest out on screen, in the frame the
	// ring is drawn in: the clouds' extra half turn and 1.01, then 30
	// degrees about z and y.
	glPushMatrix();
	p.applyPlacement();
	glRotatef(25, 1, 0, 0);
	glScalef(1.01f, 1.01f, 1.01f);
	glRotatef(30, 0, 0, 1);
	glRotatef(30, 0, 1, 0);
	Vector ringPoint;
	float farthest = 0;
	for (int a = 0; a < 360; a += 10) {
		Vector w = project(Vector(1.75f * cosf(a * 0.0174533f), 0, 1.75f * sinf(a * 0.0174533f)));
		float d = (w.x - VIEW_W / 2) * (w.x - VIEW_W / 2) + (w.y - VIEW_H / 2) * (w.y - VIEW_H / 2);
		if (d > farthest) {
			farthest = d;
			ringPoint = w;
		}
	}
	glPopMatrix();
	EXPECT_GT(sqrtf(farthest), 80.0f);	// well outside the disk of about 58 pixels
	Pixel ring = pixelAt((int)ringPoint.x, (int)ringPoint.y);
	EXPECT_GE(ring.g, 200);
	EXPECT_LE(ring.r + ring.b, 60);

	// Haze: additive over the whole view (half-size 50 x the y scale),
	// twice, in the haze colour.
	drawPlanetHazes(&p, white, white);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	Pixel h = pixelAt(10, 10);
	EXPECT_NEAR(204, h.r, 6);
	EXPECT_NEAR(102, h.g, 6);
	EXPECT_NEAR(51, h.b, 6);
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

	// Lit, as the sky pass draws it: the dome normals light the middle.
	frame();
	glEnable(GL_LIGHTING);
	glEnable(GL_LIGHT0);
	const float lightPos[4] = {0, 0, 1, 0};
	glLightfv(GL_LIGHT0, GL_POSITION, lightPos);
	p.Draw();
	drawPlanetHazes(&p, white, white);
	glDisable(GL_LIGHT0);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_GT(litPixels(), VIEW_W * VIEW_H / 2);
}

TEST_F(PlanetsGL, MissingTexturesDrawWithoutThem) {
	Planet p;
	p.Load("Planets/broken.planet");
	EXPECT_EQ(p.planetTexture, nullptr);
	EXPECT_EQ(p.cloudLayer, nullptr);
	EXPECT_EQ(p.ringTexture, nullptr);
	placeAhead(p);
	frame();
	p.Draw();
	drawPlanetHazes(&p, nullptr, nullptr);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	// The surface falls back to the model's own material.
	EXPECT_GT(litPixels(), 0);

	// A bare model without the earth textures on disk.
	Planet earth;
	earth.Load("Models/planet.obj");
	EXPECT_TRUE(earth.hasClouds);
	EXPECT_EQ(earth.planetTexture, nullptr);
	placeAhead(earth);
	frame();
	earth.Draw();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());

	// A planet whose file is missing has no model: nothing to draw.
	Planet none;
	none.Load("Planets/none.planet");
	placeAhead(none);
	frame();
	none.Draw();
	EXPECT_EQ(0, litPixels());
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(PlanetsGL, SkyPassDrawsOnlyPlanetsBelowScaleFour) {
	Planet a, b;
	a.Load("Planets/plain.planet");
	b.Load("Planets/plain.planet");
	a.place(Vector(-4, 0, -20), Vector(), Vector(1, 1, 1), 0, Vector());
	b.place(Vector(4, 0, -20), Vector(), Vector(4, 4, 4), 0, Vector());
	a.next = &b;
	frame();
	Vector left = project(a.pos), right = project(b.pos);
	drawSkyPlanets(&a);
	a.next = nullptr;
	EXPECT_GE(pixelAt((int)left.x, (int)left.y).r, 200);
	EXPECT_EQ(0, pixelAt((int)right.x, (int)right.y).r);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(PlanetsGL, ReloadAndDestroyFreeTheTextures) {
	GLuint first = 0;
	{
		Planet p;
		p.Load("Planets/full.planet");
		ASSERT_NE(p.planetTexture, nullptr);
		first = *p.planetTexture;
		EXPECT_TRUE(glIsTexture(first));
		p.Load("Planets/plain.planet");
		EXPECT_FALSE(glIsTexture(first) && *p.planetTexture != first);
		first = *p.planetTexture;
	}
	EXPECT_FALSE(glIsTexture(first));
}

// Every planet of the data tree loads, with every texture it names, and
// draws with its haze in the sky pass's state.
TEST(ShippedPlanetsGL, LoadAndDraw) {
	std::vector<std::string> names;
	if (DIR* d = opendir((PLANET_DATA + "/Planets").c_str())) {
		while (dirent* e = readdir(d)) {
			std::string n = e->d_name;
			if (n.size() > 7 && n.compare(n.size() - 7, 7, ".planet") == 0) names.push_back(n);
		}
		closedir(d);
	}
	if (names.empty()) GTEST_SKIP() << "no planets in the data tree yet";
	char old[4096];
	ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
	ASSERT_EQ(0, chdir(PLANET_DATA.c_str()));
	unsigned int* glow = loadImage("Textures/BigGlow3.bmp");
	for (const std::string& name : names) {
		SCOPED_TRACE(name);
		Planet p;
		char path[PLANET_PATH_SIZE];
		Planet::pathFromName(name.c_str(), path, sizeof(path));
		p.Load(path);
		EXPECT_GT(p.planetModel->numFaces, 0);
		EXPECT_NE(p.planetTexture, nullptr);
		if (p.hasClouds) {
			EXPECT_NE(p.cloudLayer, nullptr);
			EXPECT_NE(p.cloudMask, nullptr);
		}
		if (p.hasRing) {
			EXPECT_NE(p.ringTexture, nullptr);
		}
		// Radius 2 at distance 10, whatever the model's own size.
		ASSERT_GT(p.bbMax.y, 0.0f);
		float k = 2.0f / p.bbMax.y;
		p.place(Vector(0, 0, -10), Vector(), Vector(k, k, k), 0.0f, Vector(0, 0, 0));
		p.rotation = Vector(30, 20, 0);
		frame();
		glEnable(GL_LIGHTING);
		glEnable(GL_LIGHT0);
		p.Draw();
		drawPlanetHazes(&p, glow, glow);
		glDisable(GL_LIGHT0);
		glDisable(GL_LIGHTING);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		EXPECT_GT(litPixels(), 1000);
	}
	if (glow) {
		glDeleteTextures(1, glow);
		delete glow;
	}
	EXPECT_EQ(0, chdir(old));
}

// ---- Sun ---------------------------------------------------------------------------

// A camera turned and moved: the sun work must ignore the translation.
void camera() {
	glRotatef(10, 0, 1, 0);
	glRotatef(-5, 1, 0, 0);
	glTranslatef(300, -40, 1200);
}

// Something dark across the sun, writing depth, as a ship in front of it.
void occluder(Vector sunPos) {
	float m[16];
	pushRotationOnlyView(m);
	float b[16];
	billboardMatrix(m, sunPos * 0.2f, b);
	glPushMatrix();
	glMultMatrixf(b);
	glDisable(GL_TEXTURE_2D);
	glColor3f(0, 0, 0);
	renderFlare(0, 0, 0, 1, 2.0f);
	glColor3f(1, 1, 1);
	glEnable(GL_TEXTURE_2D);
	glPopMatrix();
	popRotationOnlyView();
}

// Window position of the sun or of a flare element in the rotation-only view.
Vector projectAtInfinity(Vector p) {
	float m[16];
	pushRotationOnlyView(m);
	Vector w = project(p);
	popRotationOnlyView();
	return w;
}

class SunGL : public PlanetsGL {
protected:
	int savedQuery;
	unsigned int queries[2];
	Vector sunPos = Vector(8, 6, -50);
	Vector sunDir;

	void SetUp() override {
		savedQuery = useOcclusionQuery;
		queries[0] = queries[1] = 0;
		sunDir = sunPos;
		sunDir.normalize();
	}
	void TearDown() override {
		deleteSunQueries(queries);
		useOcclusionQuery = savedQuery;
		PlanetsGL::TearDown();
	}
	// One frame of the space view: scene, sun test, late flare. Returns
	// the sun test's answer.
	bool sunFrame(bool covered, int useSun = 1) {
		frame();
		camera();
		if (covered) occluder(sunPos);
		Vector win;
		bool visible = checkForSunOcclusion(useSun, sunPos, sunDir, queries[0], VIEW_W, VIEW_H, &win);
		drawLateLenseFlare(visible, sunPos, queries[1], win, white, white);
		return visible;
	}
	// Pixel of the last flare element (fraction 1.0, the far end).
	Pixel flareEnd() {
		frameMatrixForProbe();
		float m[16];
		pushRotationOnlyView(m);
		Vector e = project(flareElementPosition(m, sunPos, 11));
		popRotationOnlyView();
		return pixelAt((int)e.x, (int)e.y);
	}
	void frameMatrixForProbe() {
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		camera();
	}
};

TEST_F(SunGL, QueriesSeeTheSunOneFrameLateAndTheFlareFollows) {
	useOcclusionQuery = 1;
	createSunQueries(queries);
	ASSERT_NE(0u, queries[0]);
	ASSERT_NE(0u, queries[1]);
	EXPECT_FALSE(sunFrame(false));	// the primed empty query
	EXPECT_TRUE(sunFrame(false));
	EXPECT_EQ(0, flareEnd().r);	// the near query was still the primed one
	EXPECT_TRUE(sunFrame(false));
	Pixel end = flareEnd();
	EXPECT_GT(end.r + end.g + end.b, 30);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());

	// A ship crossing the sun: hidden one frame after it covers it, seen
	// again one frame after it leaves.
	EXPECT_TRUE(sunFrame(true));
	EXPECT_FALSE(sunFrame(true));
	EXPECT_EQ(0, litPixels());	// no flare
	EXPECT_FALSE(sunFrame(false));
	EXPECT_TRUE(sunFrame(false));
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(SunGL, QueriesAnswerNoForASunBehindTheCameraOrSwitchedOff) {
	useOcclusionQuery = 1;
	createSunQueries(queries);
	sunPos = Vector(-8, -6, 50);
	sunDir = sunPos;
	sunDir.normalize();
	for (int i = 0; i < 3; i++) EXPECT_FALSE(sunFrame(false));
	EXPECT_EQ(0, litPixels());

	sunPos = Vector(8, 6, -50);
	sunDir = sunPos;
	sunDir.normalize();
	for (int i = 0; i < 4; i++) EXPECT_FALSE(sunFrame(false, 0));
	EXPECT_EQ(0, litPixels());	// useSun 0: never a late flare
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(SunGL, DepthReadWithoutQueries) {
	useOcclusionQuery = 0;
	createSunQueries(queries);
	EXPECT_EQ(0u, queries[0]);
	// Same frame: the depth at the sun's pixel answers at once.
	EXPECT_TRUE(sunFrame(false));
	Pixel end = flareEnd();
	EXPECT_GT(end.r + end.g + end.b, 30);
	EXPECT_FALSE(sunFrame(true));
	EXPECT_TRUE(sunFrame(false));

	// The stored window position is the sun's.
	frame();
	camera();
	Vector win;
	checkForSunOcclusion(1, sunPos, sunDir, 0, VIEW_W, VIEW_H, &win);
	Vector expected = projectAtInfinity(sunPos);
	EXPECT_NEAR(expected.x, win.x, 0.5f);
	EXPECT_NEAR(expected.y, win.y, 0.5f);

	// Off screen or behind the camera: hidden.
	sunPos = Vector(500, 0, -50);
	sunDir = sunPos;
	sunDir.normalize();
	EXPECT_FALSE(sunFrame(false));
	sunPos = Vector(0, 0, 50);
	sunDir = sunPos;
	sunDir.normalize();
	EXPECT_FALSE(sunFrame(false));
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(SunGL, InteriorFlareIsGatedByTheFarQueryAlone) {
	useOcclusionQuery = 1;
	createSunQueries(queries);
	Vector win;
	frame();
	camera();
	drawLenseFlare(sunPos, sunDir, queries[0], VIEW_W, VIEW_H, &win, white, white);
	EXPECT_EQ(0, litPixels());	// the primed query
	frame();
	camera();
	drawLenseFlare(sunPos, sunDir, queries[0], VIEW_W, VIEW_H, &win, white, white);
	EXPECT_GT(litPixels(), 0);
	frame();
	camera();
	occluder(sunPos);
	drawLenseFlare(sunPos, sunDir, queries[0], VIEW_W, VIEW_H, &win, white, white);
	EXPECT_GT(litPixels(), 0);	// last frame's answer
	frame();
	camera();
	occluder(sunPos);
	drawLenseFlare(sunPos, sunDir, queries[0], VIEW_W, VIEW_H, &win, white, white);
	EXPECT_EQ(0, litPixels());
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(SunGL, GlowSitsOnTheSunAndTheFlareRunsAcrossTheView) {
	frame();
	camera();
	float m[16];
	pushRotationOnlyView(m);
	drawSunGlow(sunPos, white, white, white);
	popRotationOnlyView();
	EXPECT_TRUE(glIsEnabled(GL_BLEND));	// left for the sky pass to go on
	glDisable(GL_BLEND);
	glEnable(GL_DEPTH_TEST);
	Vector s = projectAtInfinity(sunPos);
	Pixel p = pixelAt((int)s.x, (int)s.y);
	EXPECT_GT(p.r, 200);

	// The flare line starts at the sun and ends at the far side of the
	// view's centre line.
	frameMatrixForProbe();
	pushRotationOnlyView(m);
	Vector first = project(flareElementPosition(m, sunPos, 0));
	Vector last = project(flareElementPosition(m, sunPos, 11));
	popRotationOnlyView();
	float cx = VIEW_W / 2.0f, cy = VIEW_H / 2.0f;
	EXPECT_LT((first.x - s.x) * (first.x - s.x) + (first.y - s.y) * (first.y - s.y),
	          (last.x - s.x) * (last.x - s.x) + (last.y - s.y) * (last.y - s.y));
	EXPECT_LT((s.x - cx) * (last.x - cx) + (s.y - cy) * (last.y - cy), 0.0f);	// across the centre
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(SunGL, SunAtTheOriginStaysFinite) {
	float m[16];
	frame();
	camera();
	pushRotationOnlyView(m);
	for (int i = 0; i < FLARE_ELEMENT_COUNT; i++) {
		Vector e = flareElementPosition(m, Vector(0, 0, 0), i);
		EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
	}
	drawFlare(m, Vector(0, 0, 0), white, white);
	popRotationOnlyView();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

}  // namespace
