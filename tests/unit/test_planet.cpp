// Planet files and planets, headless: the key reader on text, loading
// through the texture hooks, texture ownership, spin, orbit and the haze
// matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "Planet.h"

namespace {

// FIX holds the fixture planets and DATA the data tree; SetUp links both into a scratch directory.
const std::string FIX = std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/planets";
const std::string DATA = std::string(TALVOK_DATA_DIR);

// These record every path and mode passed to the texture loader hook, plus the number of handles
// not yet released.
std::vector<std::string> requested;
std::vector<int> requestedModes;
int liveHandles = 0;

unsigned int* fakeLoad(const char* path, int mode) {
	requested.push_back(path);
	requestedModes.push_back(mode);
	// Any path containing "missing" fails as a failed texture load would. Every other path gets a
	// fresh heap handle (1001, 1002, …) and raises the live count.
	if (strstr(path, "missing")) return nullptr;
	liveHandles++;
	return new unsigned int(1000 + liveHandles);
}

// A count back at 0 shows that each handle handed out was released.
void fakeRelease(unsigned int* h) {
	liveHandles--;
	delete h;
}

bool wasRequested(const std::string& path) {
	for (const std::string& r : requested)
		if (r == path) return true;
	return false;
}

bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Runs in a scratch directory that looks like the data tree: "Models" is
// the shipped model directory, "Planets" the fixture planets. Textures go
// through recording hooks.
class PlanetTest : public ::testing::Test {
protected:
	// The real hooks are kept here and restored in TearDown, so later tests see the original
	// loaders.
	ModelTextureLoader savedLoad;
	ModelTextureRelease savedRelease;
	char oldDir[4096];
	std::string dir;

	void SetUp() override {
		savedLoad = modelTextureLoader;
		savedRelease = modelTextureRelease;
		modelTextureLoader = fakeLoad;
		modelTextureRelease = fakeRelease;
		requested.clear();
		requestedModes.clear();
		liveHandles = 0;
		// mkdtemp fills in the XXXXXX in place. The chdir makes relative names like
		// "Planets/ringworld.planet" resolve through the symlinks.
		char tmpl[] = "/tmp/talvok-planet-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_EQ(0, symlink((DATA + "/Models").c_str(), (dir + "/Models").c_str()));
		ASSERT_EQ(0, symlink(FIX.c_str(), (dir + "/Planets").c_str()));
		ASSERT_NE(getcwd(oldDir, sizeof(oldDir)), nullptr);
		ASSERT_EQ(0, chdir(dir.c_str()));
	}
	void TearDown() override {
		// The directory is restored first; unlink removes the symlinks themselves rather than
		// their targets, leaving rmdir an empty directory.
		EXPECT_EQ(0, chdir(oldDir));
		unlink((dir + "/Models").c_str());
		unlink((dir + "/Planets").c_str());
		rmdir(dir.c_str());
		modelTextureLoader = savedLoad;
		modelTextureRelease = savedRelease;
	}
};

// ---- The key reader --------------------------------------------------------

struct ParseCase {
	const char* name;
	std::string text;
	const char* model;
	const char* texture;
	const char* layer;
	const char* mask;
	const char* ring;
	bool clouds, hasRing, haze;
	float r, g, b;
};

TEST(PlanetFile, KeyLines) {
	const std::string longPath(230, 'x');
	const std::string overlong = "planetTexture: " + std::string(300, 'y');
	// The longest line the 255-byte buffer takes: 253 characters and the break.
	const std::string fits = "planetTexture: " + std::string(253 - 15, 'f');
	// The 254 characters plus the break and the terminator need 256 bytes, one more than the
	// buffer, so the whole line is dropped.
	const std::string tooLong = "planetTexture: " + std::string(254 - 15, 'g');
	// A key surrounded by stray bytes on a line of its own is still read, as the model expectation
	// below shows.
	const char garbage[] = "\xff\xfe\x01planetModel:\x7f\n\x80\x81\n::::\n\n\n";
	// Unless a case sets them, paths stay empty, flags false and haze at 0.3, 0.3, 1.0. hasClouds
	// needs a cloudLayer, hasRing a ringTexture, and hasHaze a hazeColor of three finite numbers.
	// A value is the first word after a key's colon, so "t.png trailing words" yields "t.png".
	const ParseCase cases[] = {
		{"empty", "", "", "", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"every key",
		 "planetModel: Models/m.obj\nplanetTexture: t.png\ncloudLayer: l.png\ncloudMask: k.png\n"
		 "ringTexture: r.png\nhazeColor: 0.1\t0.2\t0.3\n",
		 "Models/m.obj", "t.png", "l.png", "k.png", "r.png", true, true, true, 0.1f, 0.2f, 0.3f},
		{"any order, CRLF, blanks",
		 "  hazeColor:  1 0.5 0\r\n\tringTexture:\tr.png  \r\nplanetModel:m.obj\r\n",
		 "m.obj", "", "", "", "r.png", false, true, true, 1.0f, 0.5f, 0.0f},
		{"key anywhere in the line", "# old: planetTexture: t.png trailing words\n",
		 "", "t.png", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"first key in test order decides", "cloudLayer: a.png cloudMask: b.png\nplanetTexture: x.png planetModel: y.obj\n",
		 "y.obj", "", "", "b.png", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"mask without layer has no clouds", "cloudMask: k.png\n",
		 "", "", "", "k.png", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"last line without a break", "planetTexture: t.png",
		 "", "t.png", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"a repeated key: the last wins", "planetTexture: a.png\nplanetTexture: b.png\n",
		 "", "b.png", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"key without a value keeps the earlier one", "planetTexture: a.png\nplanetTexture:   \ncloudLayer:\n",
		 "", "a.png", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"haze with two numbers is dropped", "hazeColor: 0.5 0.5\n",
		 "", "", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"haze with words is dropped", "hazeColor: red green blue\n",
		 "", "", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"haze not finite is dropped", "hazeColor: nan 1 1\nhazeColor: 1 inf 1\nhazeColor: 1 1 1e99\n",
		 "", "", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"long path within the line", "planetTexture: " + longPath + "\n",
		 "", longPath.c_str(), "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"overlong line skipped whole, next line read", overlong + "\nplanetModel: m.obj\n",
		 "m.obj", "", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"line of the buffer's size", fits + "\n",
		 "", fits.c_str() + 15, "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"line one longer than the buffer", tooLong + "\n",
		 "", "", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"NUL inside a line ends it", std::string("planetTexture: a.png\0cloudLayer: b.png\n", 39),
		 "", "a.png", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"garbage bytes", std::string(garbage, sizeof(garbage) - 1),
		 "\x7f", "", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
		{"words that are not keys", "PlanetTexture: no.png\nplanet texture: no.png\nring: no.png\n",
		 "", "", "", "", "", false, false, false, 0.3f, 0.3f, 1.0f},
	};
	for (const ParseCase& c : cases) {
		SCOPED_TRACE(c.name);
		PlanetFile f;
		// parse takes a length, not a C string, so the case with an embedded NUL can reach it; the
		// NUL ends that line.
		f.parse(c.text.data(), c.text.size());
		EXPECT_STREQ(c.model, f.planetModel);
		EXPECT_STREQ(c.texture, f.planetTexture);
		EXPECT_STREQ(c.layer, f.cloudLayer);
		EXPECT_STREQ(c.mask, f.cloudMask);
		EXPECT_STREQ(c.ring, f.ringTexture);
		EXPECT_EQ(c.clouds, f.hasClouds);
		EXPECT_EQ(c.hasRing, f.hasRing);
		EXPECT_EQ(c.haze, f.hasHaze);
		EXPECT_FLOAT_EQ(c.r, f.hazeColor[0]);
		EXPECT_FLOAT_EQ(c.g, f.hazeColor[1]);
		EXPECT_FLOAT_EQ(c.b, f.hazeColor[2]);
	}
}

TEST(PlanetFile, ReadsFilesAndRefusesWhatIsNotOne) {
	PlanetFile f;
	// ringworld.planet has CRLF breaks, and read must strip them from paths.
	EXPECT_TRUE(f.read((FIX + "/ringworld.planet").c_str()));
	EXPECT_STREQ("Planets/ball.obj", f.planetModel);
	EXPECT_STREQ("Planets/rings.png", f.ringTexture);	// no "\r" left on the path
	EXPECT_TRUE(f.hasClouds && f.hasRing && f.hasHaze);
	EXPECT_FLOAT_EQ(0.25f, f.hazeColor[2]);

	PlanetFile g;
	// Missing, empty, null and directory paths all fail, and leave every field at its default.
	EXPECT_FALSE(g.read((FIX + "/none.planet").c_str()));
	EXPECT_FALSE(g.read(""));
	EXPECT_FALSE(g.read(nullptr));
	EXPECT_FALSE(g.read(FIX.c_str()));	// a directory
	EXPECT_STREQ("", g.planetModel);
	EXPECT_FALSE(g.hasClouds || g.hasRing || g.hasHaze);

	// A file far larger than any planet file is not read at all.
	char path[] = "/tmp/talvok-bigplanet-XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	// One byte more than PLANET_FILE_MAX is enough to refuse the file whole, even though a valid
	// key sits on its first line.
	std::string big = "planetTexture: big.png\n" + std::string(PLANET_FILE_MAX, '#');
	ASSERT_EQ((ssize_t)big.size(), write(fd, big.data(), big.size()));
	close(fd);
	PlanetFile h;
	EXPECT_FALSE(h.read(path));
	EXPECT_STREQ("", h.planetTexture);
	unlink(path);
}

// ---- Planet names --------------------------------------------------------------

TEST(Planet, PathFromName) {
	struct { const char* name; const char* path; } cases[] = {
		{"earth.planet", "Planets/earth.planet"},
		{"Planets/earth.planet", "Planets/earth.planet"},
		{"./data/Planets/mars.planet", "Planets/mars.planet"},
		{"C:\\game\\Planets\\venus.planet", "Planets/venus.planet"},
		{"mixed/dir\\sub\\jupiter.planet", "Planets/jupiter.planet"},
		{"Models/rock.obj", "Models/rock.obj"},
		{"..\\Models\\rock.obj", "Models/rock.obj"},
		{"dir.obj/moon.planet", "Models/moon.planet"},	// ".obj" anywhere picks Models/
		{"trailing/", "Planets/"},
		{"", "Planets/"},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(c.name);
		char out[PLANET_PATH_SIZE];
		Planet::pathFromName(c.name, out, sizeof(out));
		EXPECT_STREQ(c.path, out);
	}
	char small[12];
	// With 12 bytes, the output is cut to 11 characters plus the terminator: "Planets/" then
	// "ave".
	Planet::pathFromName("averyveryverylongname.planet", small, sizeof(small));
	EXPECT_STREQ("Planets/ave", small);
	char out[PLANET_PATH_SIZE];
	// A null name is treated like an empty one.
	Planet::pathFromName(nullptr, out, sizeof(out));
	EXPECT_STREQ("Planets/", out);
}

// ---- Loading ---------------------------------------------------------------------

TEST_F(PlanetTest, PlanetFileLoadsEveryPart) {
	{
		// The inner scope runs the Planet destructor before the liveHandles check below.
		Planet p;
		p.LoadData("Planets/ringworld.planet");
		EXPECT_STREQ("Planets/ringworld.planet", p.planetPath);
		// The ringworld surface model has 8 faces; clouds and ring take their shells from Models/,
		// and all four textures are requested with mode 1.
		EXPECT_EQ(8, p.planetModel->numFaces);
		EXPECT_GT(p.cloudModel->numFaces, 0);	// Models/planet.obj
		EXPECT_GT(p.ringModel->numFaces, 0);	// Models/planetRing.obj
		EXPECT_TRUE(p.hasClouds && p.hasRing && p.hasHaze);
		ASSERT_NE(p.planetTexture, nullptr);
		ASSERT_NE(p.cloudLayer, nullptr);
		ASSERT_NE(p.cloudMask, nullptr);
		ASSERT_NE(p.ringTexture, nullptr);
		EXPECT_TRUE(wasRequested("Planets/ringworld.png"));
		EXPECT_TRUE(wasRequested("Planets/clouds.png"));
		EXPECT_TRUE(wasRequested("Planets/cloudglow.png"));
		EXPECT_TRUE(wasRequested("Planets/rings.png"));
		for (int m : requestedModes) EXPECT_EQ(1, m);	// mipmapped
		EXPECT_FLOAT_EQ(0.9f, p.hazeColor[0]);
		EXPECT_FLOAT_EQ(0.5f, p.hazeColor[1]);
		EXPECT_FLOAT_EQ(0.25f, p.hazeColor[2]);
		// The box is the surface model's.
		EXPECT_FLOAT_EQ(-2, p.bbMin.x); EXPECT_FLOAT_EQ(2, p.bbMax.x);
		EXPECT_FLOAT_EQ(-3, p.bbMin.y); EXPECT_FLOAT_EQ(3, p.bbMax.y);
		EXPECT_FLOAT_EQ(-4, p.bbMin.z); EXPECT_FLOAT_EQ(4, p.bbMax.z);
		EXPECT_GE(liveHandles, 4);	// the four planet layers, plus any material textures of the models
	}
	// The planet owned its textures: none outlives it.
	EXPECT_EQ(0, liveHandles);
}

TEST_F(PlanetTest, BareModelIsEarthLike) {
	Planet p;
	// A bare .obj gets the default earth textures and clouds, but no ring or haze, and its ring
	// model stays empty.
	p.LoadData("Planets/ball.obj");
	EXPECT_EQ(8, p.planetModel->numFaces);
	EXPECT_TRUE(p.hasClouds);
	EXPECT_FALSE(p.hasRing);
	EXPECT_FALSE(p.hasHaze);
	EXPECT_GT(p.cloudModel->numFaces, 0);
	EXPECT_EQ(0, p.ringModel->numFaces);
	EXPECT_TRUE(wasRequested("Planets/earth.bmp"));
	EXPECT_TRUE(wasRequested("Planets/cloud_mask.bmp"));
	EXPECT_TRUE(wasRequested("Planets/cloud_mask2.bmp"));
	EXPECT_NE(p.planetTexture, nullptr);
	EXPECT_NE(p.cloudLayer, nullptr);
	EXPECT_NE(p.cloudMask, nullptr);
	EXPECT_EQ(p.ringTexture, nullptr);
}

TEST_F(PlanetTest, PartialAndMissingFiles) {
	{
		SCOPED_TRACE("no extras");
		Planet p;
		// rock.planet names only a surface and texture, so there is no cloud shell and the haze
		// keeps its defaults.
		p.LoadData("Planets/rock.planet");
		EXPECT_FALSE(p.hasClouds || p.hasRing || p.hasHaze);
		EXPECT_EQ(0, p.cloudModel->numFaces);	// no cloud shell without clouds
		EXPECT_EQ(0, p.ringModel->numFaces);
		EXPECT_NE(p.planetTexture, nullptr);
		EXPECT_EQ(p.cloudLayer, nullptr);
		EXPECT_FLOAT_EQ(0.3f, p.hazeColor[0]);	// defaults stay
		EXPECT_FLOAT_EQ(1.0f, p.hazeColor[2]);
	}
	{
		SCOPED_TRACE("missing file");
		requested.clear();
		Planet p;
		// A missing planet file keeps its path and leaves the model not loaded. No texture is
		// requested, and the box stays at the default -1..1.
		p.LoadData("Planets/none.planet");
		EXPECT_STREQ("Planets/none.planet", p.planetPath);
		EXPECT_TRUE(p.planetModel->notLoaded);
		EXPECT_EQ(0, p.planetModel->numFaces);
		EXPECT_FALSE(p.hasClouds || p.hasRing || p.hasHaze);
		EXPECT_TRUE(requested.empty());
		EXPECT_FLOAT_EQ(-1, p.bbMin.x);	// a model without vertices keeps the default box
		EXPECT_FLOAT_EQ(1, p.bbMax.z);
	}
	{
		SCOPED_TRACE("missing textures");
		Planet p;
		// Here every texture hook returns nullptr, yet the cloud, ring and haze flags still come
		// from the file.
		p.LoadData("Planets/missing_textures.planet");
		EXPECT_TRUE(p.hasClouds && p.hasRing && p.hasHaze);	// the passes stay, without textures
		EXPECT_EQ(p.planetTexture, nullptr);
		EXPECT_EQ(p.cloudLayer, nullptr);
		EXPECT_EQ(p.cloudMask, nullptr);
		EXPECT_EQ(p.ringTexture, nullptr);
	}
	{
		SCOPED_TRACE("null and empty paths");
		Planet p;
		// Null and empty paths both leave planetPath empty and all flags false.
		p.LoadData(nullptr);
		p.LoadData("");
		EXPECT_STREQ("", p.planetPath);
		EXPECT_FALSE(p.hasClouds || p.hasRing || p.hasHaze);
	}
	EXPECT_EQ(0, liveHandles);
}

TEST_F(PlanetTest, ReloadFreesWhatTheFirstLoadLeft) {
	Planet p;
	p.LoadData("Planets/ringworld.planet");
	int afterFirst = liveHandles;
	// Reloading releases the previous textures before loading new ones, so the live count is the
	// same after the second load.
	p.LoadData("Planets/ringworld.planet");
	EXPECT_EQ(afterFirst, liveHandles);
	// Switching to rock.planet must drop the ring and clouds that ringworld had set.
	p.LoadData("Planets/rock.planet");
	EXPECT_FALSE(p.hasClouds || p.hasRing || p.hasHaze);
	EXPECT_EQ(p.ringTexture, nullptr);
	EXPECT_EQ(0, p.ringModel->numFaces);
	p.freeResources();
	EXPECT_EQ(0, liveHandles);
}

// Planets of one model file hold one copy of it; each planet's share goes
// with the planet, and the copy with the last of them.
TEST_F(PlanetTest, PlanetsOfOneModelShareItUntilTheLastGoes) {
	// Two ringworld planets add three shared shapes: surface, cloud and ring.
	int before = Planet::sharedShapeCount();
	Planet* a = new Planet();
	Planet* b = new Planet();
	a->LoadData("Planets/ringworld.planet");
	b->LoadData("Planets/ringworld.planet");
	EXPECT_EQ(a->planetModel, b->planetModel);
	EXPECT_EQ(a->ringModel, b->ringModel);
	EXPECT_NE(a->planetModel, a->cloudModel);	// another file, another model
	EXPECT_NE(a->planetModel, a->ringModel);
	int shared = Planet::sharedShapeCount();
	EXPECT_EQ(before + 3, shared);
	Planet c;
	// rock.planet reuses the surface model already shared, so it adds no shape.
	c.LoadData("Planets/rock.planet");	// the same surface model, nothing else
	EXPECT_EQ(c.planetModel, a->planetModel);
	// The first to go leaves the others theirs, intact.
	delete a;
	EXPECT_EQ(8, b->planetModel->numFaces);
	EXPECT_GT(b->ringModel->numFaces, 0);
	EXPECT_EQ(shared, Planet::sharedShapeCount());
	// Reloading the same file keeps the shape alive throughout.
	b->LoadData("Planets/ringworld.planet");
	EXPECT_EQ(8, b->planetModel->numFaces);
	delete b;
	c.freeResources();
	// Once b is deleted and c freed, the count returns to its starting value and c's model reads
	// as not loaded.
	EXPECT_EQ(before, Planet::sharedShapeCount());
	EXPECT_TRUE(c.planetModel->notLoaded);
	EXPECT_EQ(0, liveHandles);
}

// ---- Spin, orbit, haze -------------------------------------------------------------

TEST(Planet, SpinAddsRotForcePerUpdate) {
	Planet p;
	p.rotForce = Vector(1, 0, -0.5f);
	// Each Update adds rotForce to rotation once: 10 × (1, 0, -0.5) = (10, 0, -5).
	for (int i = 0; i < 10; i++) p.Update();
	EXPECT_FLOAT_EQ(10, p.rotation.x);
	EXPECT_FLOAT_EQ(0, p.rotation.y);
	EXPECT_FLOAT_EQ(-5, p.rotation.z);
}

TEST(Planet, PlaceSetsEveryField) {
	Planet p;
	// The arguments are position, rotForce, scale, orbitSpeed and sun. With the sun at the origin,
	// radius = √(3² + 4²) = 5 in x-z, angle = atan2(3, 4), and the haze matrix's translation is
	// the position.
	p.place(Vector(3, 7, 4), Vector(0, 2, 0), Vector(2, 2, 2), 0.01f, Vector(0, 0, 0));
	EXPECT_FLOAT_EQ(3, p.pos.x);
	EXPECT_FLOAT_EQ(4, p.homePos.z);
	EXPECT_FLOAT_EQ(2, p.rotForce.y);
	EXPECT_FLOAT_EQ(2, p.scale.x);
	EXPECT_FLOAT_EQ(0.01f, p.orbitSpeed);
	EXPECT_FLOAT_EQ(5, p.orbitRadius);
	EXPECT_FLOAT_EQ(atan2f(3, 4), p.orbitAngle);
	EXPECT_FLOAT_EQ(3, p.hazeMatrix[12]);
	EXPECT_FLOAT_EQ(7, p.hazeMatrix[13]);
	EXPECT_FLOAT_EQ(4, p.hazeMatrix[14]);
}

// The orbit angle is taken about the sun, as the orbit is drawn, so the
// first step leaves a planet where the level put it.
TEST(Planet, OrbitIsAboutTheSun) {
	struct { Vector sun; Vector planet; } cases[] = {
		{Vector(0, 0, 0), Vector(0, 0, 10)},
		{Vector(100, 0, 0), Vector(100, 0, 10)},
		{Vector(-500, 20, 300), Vector(-200, 20, -100)},
		{Vector(50, 0, 50), Vector(50, 30, 50)},	// straight above the sun: radius 0
	};
	for (auto& c : cases) {
		Planet p;
		p.place(c.planet, Vector(), Vector(1, 1, 1), 0.0f, c.sun);
		// At orbitSpeed 0, one step must reproduce the placed position, so angle and radius are
		// measured about the sun.
		p.advanceOrbit(c.sun);
		EXPECT_NEAR(c.planet.x, p.pos.x, 1e-3f);
		EXPECT_NEAR(c.planet.y, p.pos.y, 1e-6f);
		EXPECT_NEAR(c.planet.z, p.pos.z, 1e-3f);

		// Steps go round the sun at the same distance in the x-z plane.
		p.orbitSpeed = 0.1f;
		float r0 = p.orbitRadius;
		for (int i = 0; i < 200; i++) {
			p.advanceOrbit(c.sun);
			float dx = p.pos.x - c.sun.x, dz = p.pos.z - c.sun.z;
			// Every step keeps the x-z distance to the sun, with tolerance scaled by the radius,
			// and y unchanged.
			ASSERT_NEAR(r0, sqrtf(dx * dx + dz * dz), 1e-3f * (1 + r0));
			ASSERT_FLOAT_EQ(c.planet.y, p.pos.y);
		}
		// 200 steps of 0.1 rad are 20 rad: back to the start after 20 - 6 pi.
		float a0 = atan2f(c.planet.x - c.sun.x, c.planet.z - c.sun.z);
		// The angle after 200 steps is a0 + 20; the 1e-2 tolerance absorbs accumulated float
		// error.
		EXPECT_NEAR(c.sun.x + sinf(a0 + 20.0f) * r0, p.pos.x, 1e-2f);
	}
}

void expectOrthonormal(const float* m) {
	// The first three columns are taken as axes and must be unit length and mutually
	// perpendicular. Entries 3, 7 and 11 must be 0 and entry 15 must be 1; the translation is in
	// 12 to 14.
	Vector x(m[0], m[1], m[2]), y(m[4], m[5], m[6]), z(m[8], m[9], m[10]);
	ASSERT_TRUE(finite(x) && finite(y) && finite(z));
	EXPECT_NEAR(1, x.magnitude(), 1e-5f);
	EXPECT_NEAR(1, y.magnitude(), 1e-5f);
	EXPECT_NEAR(1, z.magnitude(), 1e-5f);
	EXPECT_NEAR(0, x.dot(x, y), 1e-5f);
	EXPECT_NEAR(0, x.dot(x, z), 1e-5f);
	EXPECT_NEAR(0, x.dot(y, z), 1e-5f);
	EXPECT_FLOAT_EQ(0, m[3]);
	EXPECT_FLOAT_EQ(0, m[7]);
	EXPECT_FLOAT_EQ(0, m[11]);
	EXPECT_FLOAT_EQ(1, m[15]);
}

TEST(Planet, HazeFacesTheOrigin) {
	Vector places[] = {Vector(0, 0, -100), Vector(300, -40, 20), Vector(-1, 2, 3),
	                   Vector(0, 500, 0), Vector(0, -500, 0), Vector(0, 0, 0)};
	for (const Vector& at : places) {
		SCOPED_TRACE(testing::Message() << at.x << " " << at.y << " " << at.z);
		Planet p;
		p.setPos(at);
		p.calculateHazeMatrix();
		expectOrthonormal(p.hazeMatrix);
		EXPECT_FLOAT_EQ(at.x, p.hazeMatrix[12]);
		EXPECT_FLOAT_EQ(at.z, p.hazeMatrix[14]);
		// The sprite's normal (its z axis) points back at the camera.
		Vector z(p.hazeMatrix[8], p.hazeMatrix[9], p.hazeMatrix[10]);
		if (at.magnitude() > 0) {
			// A z axis with dot product -|at| against the position is a unit vector pointing from
			// the planet back to the origin.
			EXPECT_NEAR(-at.magnitude(), z.dot(z, at), 1e-3f * at.magnitude());
		}
		// Right-handed, and level with the horizon unless straight up or down.
		Vector x(p.hazeMatrix[0], p.hazeMatrix[1], p.hazeMatrix[2]);
		Vector y(p.hazeMatrix[4], p.hazeMatrix[5], p.hazeMatrix[6]);
		Vector c = x.cross(x, y);
		EXPECT_NEAR(1, c.dot(c, z), 1e-5f);
		// A planet nearly straight above or below has no level direction, so only other places
		// require a horizontal x axis.
		if (fabsf(at.y) < at.magnitude() * 0.99f) {
			EXPECT_NEAR(0, x.y, 1e-5f);
		}
	}
	// Before placement the matrix is the identity.
	Planet fresh;
	// Indices where i % 5 == 0 are 0, 5, 10 and 15, the diagonal.
	for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(i % 5 == 0 ? 1.0f : 0.0f, fresh.hazeMatrix[i]);
}

}  // namespace

namespace {

std::vector<std::string> shippedPlanetFiles() {
	std::vector<std::string> names;
	DIR* d = opendir((DATA + "/Planets").c_str());
	if (!d) return names;
	while (dirent* e = readdir(d)) {
		std::string n = e->d_name;
		// Requiring more than 7 characters skips a name that is only ".planet".
		if (n.size() > 7 && n.compare(n.size() - 7, 7, ".planet") == 0) names.push_back(n);
	}
	closedir(d);
	return names;
}

bool exists(const std::string& path) {
	// R_OK checks that the file is readable, not merely present.
	return access(path.c_str(), R_OK) == 0;
}

// The data tree's planets: every file the levels name is there, and every
// file a planet names is there too.
TEST(ShippedPlanets, EveryNamedFileExists) {
	std::vector<std::string> files = shippedPlanetFiles();
	// Skips rather than fails when the data tree has no planets.
	if (files.empty()) GTEST_SKIP() << "no planets in the data tree yet";
	const char* required[] = {"earth", "mars", "mercury", "venus", "jupiter", "saturn", "uranus", "neptune", "pluto"};
	for (const char* r : required) EXPECT_TRUE(exists(DATA + "/Planets/" + r + ".planet")) << r;
	// The earth texture names are joined to the path as string literals; they are the textures a
	// bare model loads.
	EXPECT_TRUE(exists(DATA + "/" PLANET_EARTH_TEXTURE));
	EXPECT_TRUE(exists(DATA + "/" PLANET_EARTH_CLOUD_LAYER));
	EXPECT_TRUE(exists(DATA + "/" PLANET_EARTH_CLOUD_MASK));
	for (const std::string& name : files) {
		SCOPED_TRACE(name);
		PlanetFile f;
		ASSERT_TRUE(f.read((DATA + "/Planets/" + name).c_str()));
		// Every shipped planet must name a model and a texture. Cloud and ring textures are
		// checked only when set.
		ASSERT_NE(0, f.planetModel[0]);
		EXPECT_TRUE(exists(DATA + "/" + f.planetModel)) << f.planetModel;
		EXPECT_NE(0, f.planetTexture[0]);
		const char* textures[] = {f.planetTexture, f.cloudLayer, f.cloudMask, f.ringTexture};
		for (const char* t : textures) {
			if (t[0]) {
				EXPECT_TRUE(exists(DATA + "/" + t)) << t;
			}
		}
		if (name == "saturn.planet") {
			EXPECT_TRUE(f.hasRing);
		}
	}
}

}  // namespace
