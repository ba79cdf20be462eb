// The space level in a real GL context: every shipped ship file and the
// free-play level load with their models, textures and sounds; a capital
// ship builds its grid, writes its .seg and reads it back; the sky set
// switches by handle.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Light.h"
#include "Nebulae.h"
#include "Planet.h"
#include "RenderGlobals.h"
#include "Ship.h"
#include "SolarSystem.h"
#include "SpaceBillboard.h"
#include "../test_files.h"

namespace {


// Skips every name beginning with a dot, which drops . and .. as well as hidden files; an
// unopenable directory gives an empty list, and the order is readdir's.
std::vector<std::string> listDir(const std::string& dir) {
	std::vector<std::string> names;
	DIR* d = opendir(dir.c_str());
	if (!d) return names;
	while (dirent* e = readdir(d))
		if (e->d_name[0] != '.') names.push_back(e->d_name);
	closedir(d);
	return names;
}

// Returns false when either file cannot be opened; otherwise true only if every chunk was fully
// written and closing the output succeeded.
bool copyFile(const std::string& from, const std::string& to) {
	FILE* in = fopen(from.c_str(), "rb");
	if (!in) return false;
	FILE* out = fopen(to.c_str(), "wb");
	if (!out) {
		fclose(in);
		return false;
	}
	char buf[65536];
	size_t n;
	bool ok = true;
	while ((n = fread(buf, 1, sizeof(buf), in)) > 0) ok = fwrite(buf, 1, n, out) == n && ok;
	fclose(in);
	return fclose(out) == 0 && ok;
}

// A scratch tree: the game's data folders linked in, Ships/ and Levels/
// copied, so a .seg written by a test never lands in data/.
class SolarGL : public ::testing::Test {
protected:
	std::string dir;
	char oldCwd[4096];
	// Holds the global occlusion-query switch between SetUp and TearDown, which restores it even
	// when a test fails.
	int savedQuery;

	// Read-only data folders are linked in, while Ships and Levels are copied, because tests write
	// .seg and level files into them.
	void SetUp() override {
		char tmpl[] = "/tmp/talvok-solargl-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_NE(getcwd(oldCwd, sizeof(oldCwd)), nullptr);
		ASSERT_EQ(0, chdir(dir.c_str()));
		const char* linked[] = {"Models", "Textures", "Planets", "Sounds"};
		for (const char* l : linked)
			ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/" + l).c_str(), l));
		const char* copied[] = {"Ships", "Levels"};
		for (const char* c : copied) {
			mkdir(c, 0777);
			for (const std::string& n : listDir(std::string(TALVOK_DATA_DIR) + "/" + c))
				ASSERT_TRUE(copyFile(std::string(TALVOK_DATA_DIR) + "/" + c + "/" + n, std::string(c) + "/" + n));
		}
		savedQuery = useOcclusionQuery;
		useOcclusionQuery = GLEW_ARB_occlusion_query ? 1 : 0;
		// Drains GL errors left by earlier tests so each test's final check sees only its own.
		while (glGetError() != GL_NO_ERROR) {}
	}
	void TearDown() override {
		useOcclusionQuery = savedQuery;
		if (chdir(oldCwd) != 0) ADD_FAILURE() << "cannot return to " << oldCwd;
		testfiles::removeTree(dir);
	}
};

// Each ship gets its own level, so ships carried by one stay out of the next; SCOPED_TRACE puts
// the file name on every failure.
TEST_F(SolarGL, EveryShippedShipLoads) {
	std::vector<std::string> ships = listDir("Ships");
	int loaded = 0;
	for (const std::string& name : ships) {
		// Names ending in .seg are grid files beside the ships, not ships; the size test keeps
		// compare within the string.
		if (name.size() > 4 && name.compare(name.size() - 4, 4, ".seg") == 0) continue;
		SCOPED_TRACE(name);
		SolarSystem level;
		Ship* s = level.AddShip(name.c_str(), Vector(0, 0, 0));
		ASSERT_NE(nullptr, s);
		EXPECT_EQ("Ships/" + name, std::string(s->shipFile));
		ASSERT_NE(nullptr, s->mesh);
		EXPECT_GT(s->mesh->model.numFaces, 0) << "no model";
		EXPECT_NE(0u, s->mesh->model.displayList);
		EXPECT_GT(s->shipRadius, 0.0f);
		if (s->isCapitalShip()) EXPECT_EQ(1, s->hasSegments);
		// Updates every ship in the level, including ships that arrived with this one, three times
		// before checking for GL errors.
		for (int i = 0; i < 3; i++)
			for (Ship* o = level.shipList; o; o = o->nextShip) o->update();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		loaded++;
	}
	// The minimum count stops the test from passing when Ships/ is empty or unreadable.
	EXPECT_GE(loaded, 18);
}

TEST_F(SolarGL, FreePlayLevelLoads) {
	SolarSystem level;
	// Load time is only printed, never asserted.
	auto t0 = std::chrono::steady_clock::now();
	level.Load("Levels/Intro.txt");
	auto t1 = std::chrono::steady_clock::now();
	printf("Levels/Intro.txt loaded in %.0f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
	ASSERT_NE(nullptr, level.shipList);
	EXPECT_STREQ("Ships/Talvok1.ship", level.shipList->shipFile);
	// Every ship after the first in file order, and with a model.
	int ships = 0;
	for (Ship* s = level.shipList; s; s = s->nextShip, ships++) {
		EXPECT_GT(s->mesh->model.numFaces, 0) << s->shipFile;
		// Compares each ship from the second on with the next one, so the tail after the first
		// must be in ascending strcmp order of ship file.
		if (s != level.shipList && s->nextShip) EXPECT_LE(strcmp(s->shipFile, s->nextShip->shipFile), 0);
	}
	EXPECT_GT(ships, 30);
	int planets = 0;
	for (Planet* p = level.planetList; p; p = p->next, planets++) {
		EXPECT_NE(0u, p->shapeLists[0]) << p->planetPath;
		EXPECT_NE(nullptr, p->planetTexture) << p->planetPath;
	}
	EXPECT_EQ(9, planets);
	ASSERT_NE(nullptr, level.billboardList);
	EXPECT_EQ(32, level.billboardList->imageCount);
	for (int i = 0; i < level.billboardList->imageCount; i++) EXPECT_NE(nullptr, level.billboardList->images[i]);
	ASSERT_NE(nullptr, level.nebulaList);
	EXPECT_GT(level.lightCount, 2);	// the level's and those of its ships
	EXPECT_EQ(SKY_PURPLE_NEBULAE, level.skyScape);
	for (int i = 0; i < 6; i++) {
		ASSERT_NE(nullptr, level.skyTextures[i]);
		EXPECT_TRUE(glIsTexture(*level.skyTextures[i]));
	}
	EXPECT_STREQ("TALVOK-1", level.briefing[0]);

	// A second of the level running, without a player ship.
	for (int i = 0; i < 33; i++) level.Update(false, 0);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(SolarGL, CapitalShipGridIsWrittenAndReadBack) {
	SolarSystem level;
	// Removes the copied grid file so the ship must build its grid, which segmentsFromFile 0 then
	// confirms.
	remove("Ships/Talvok1.seg");
	Ship* c = level.AddShip("Talvok1.ship", Vector(0, 0, 0));
	ASSERT_NE(nullptr, c);
	ASSERT_TRUE(c->isCapitalShip());
	EXPECT_GE(c->mesh->model.numFaces, 20000);
	EXPECT_EQ(1, c->hasSegments);
	EXPECT_EQ(0, c->segmentsFromFile);	// no grid file yet: built
	// The ship file writer writes the grid beside it.
	level.selected = c;
	// The grid file is written as a side effect of saving the selected ship.
	ASSERT_TRUE(level.SaveShip("Ships/Talvok1.ship"));
	struct stat st;
	ASSERT_EQ(0, stat("Ships/Talvok1.seg", &st));
	long entries = 0;
	for (int i = 0; i < SHIP_GRID; i++)
		for (int j = 0; j < SHIP_GRID; j++)
			for (int k = 0; k < SHIP_GRID; k++) entries += c->segments[i][j][k].count;
	// The size must be four bytes per (1000 + stored indices); with 3000 indices over all cells
	// that is 16000 bytes.
	EXPECT_EQ(4 * (1000 + entries), (long)st.st_size);

	// A fresh level loads the same ship and must now read the grid from the file, cell counts and
	// indices alike.
	SolarSystem again;
	Ship* d = again.AddShip("Talvok1.ship", Vector(0, 0, 0));
	ASSERT_NE(nullptr, d);
	EXPECT_EQ(1, d->hasSegments);
	EXPECT_EQ(1, d->segmentsFromFile);
	for (int i = 0; i < SHIP_GRID; i++)
		for (int j = 0; j < SHIP_GRID; j++)
			for (int k = 0; k < SHIP_GRID; k++) {
				ASSERT_EQ(c->segments[i][j][k].count, d->segments[i][j][k].count);
				for (int n = 0; n < c->segments[i][j][k].count; n++)
					ASSERT_EQ(c->segments[i][j][k].indices[n], d->segments[i][j][k].indices[n]);
			}
	// The data tree itself is untouched.
	EXPECT_NE(0, stat((std::string(TALVOK_DATA_DIR) + "/Ships/Talvok1.seg.tmp").c_str(), &st));
}

TEST_F(SolarGL, SkySetSwitchBindsTheNewTextures) {
	// Each level file holds only a skyScape line, so loading it changes the sky set and nothing
	// else.
	FILE* f = fopen("Levels/sky2.txt", "wb");
	ASSERT_NE(nullptr, f);
	fputs("skyScape: 2\n", f);
	fclose(f);
	f = fopen("Levels/sky0.txt", "wb");
	ASSERT_NE(nullptr, f);
	fputs("skyScape: 0\n", f);
	fclose(f);
	SolarSystem level;
	// Init with no arguments is expected to leave the red nebula as the starting sky.
	level.Init(nullptr, nullptr, nullptr, nullptr);
	EXPECT_EQ(SKY_RED_NEBULA, level.skyScape);
	unsigned int* red0 = level.skyTextures[0];
	ASSERT_NE(nullptr, red0);
	level.Load("Levels/sky2.txt");
	EXPECT_EQ(SKY_GREEN_NEBULA, level.skyScape);
	for (int i = 0; i < 6; i++) {
		ASSERT_NE(nullptr, level.skyTextures[i]);
		EXPECT_TRUE(glIsTexture(*level.skyTextures[i]));
	}
	level.Load("Levels/sky0.txt");
	EXPECT_EQ(SKY_RED_NEBULA, level.skyScape);
	for (int i = 0; i < 6; i++) EXPECT_TRUE(glIsTexture(*level.skyTextures[i]));
	// The same value again loads nothing.
	unsigned int* kept = level.skyTextures[3];
	level.Load("Levels/sky0.txt");
	EXPECT_EQ(kept, level.skyTextures[3]);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(SolarGL, BillboardPlaysItsSequence) {
	SolarSystem level;
	SpaceBillboard* b = level.AddBillboard("Models/billboard.obj", "Textures/billboard/talvok", 32, Vector(0, 0, 50));
	ASSERT_NE(nullptr, b);
	EXPECT_GT(b->quadModel.model.numFaces, 0);
	EXPECT_EQ(&b->quadModel, b->mesh);
	// Two updates from 100 units away are expected to move the sequence on to image 1.
	b->Update(Vector(0, 0, 150));
	b->Update(Vector(0, 0, 150));
	EXPECT_EQ(1, b->currentImage);
	// A billboard with zero images must take updates and a draw without a GL error.
	SpaceBillboard* empty = level.AddBillboard("Models/billboard.obj", "Textures/billboard/talvok", 0, Vector());
	EXPECT_EQ(0, empty->imageCount);
	for (int i = 0; i < 5; i++) empty->Update(Vector());
	// The projection is set by hand because this fixture does no scene set-up before drawing.
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glFrustum(-1, 1, -0.75, 0.75, 1, 1000);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	b->Draw();
	empty->Draw();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

}  // namespace
