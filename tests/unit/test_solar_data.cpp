// The space level on the real data tree, headless: every level of
// data/Levels (and the level fixtures) saves, loads and saves again to the
// same bytes, and the shipped grid caches are the grids their meshes give.
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <vector>

#include "Planet.h"
#include "SpaceBillboard.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

std::vector<std::string> listDir(const std::string& dir) {
	std::vector<std::string> names;
	DIR* d = opendir(dir.c_str());
	if (!d) return names;
	while (dirent* e = readdir(d))
		if (e->d_name[0] != '.') names.push_back(e->d_name);
	closedir(d);
	return names;
}

// The scratch tree links the game's data folders; files are written only
// into its own Levels/.
class SolarData : public ShipTree {
protected:
	void SetUp() override {
		ShipTree::SetUp();
		linkData({"Models", "Textures", "Planets", "Ships", "Sounds"});
		mkdir("Levels", 0777);
	}
};

TEST_F(SolarData, EveryLevelSavesLoadsAndSavesTheSameBytes) {
	std::vector<std::string> files;
	for (const std::string& n : listDir(std::string(TALVOK_DATA_DIR) + "/Levels"))
		files.push_back(std::string(TALVOK_DATA_DIR) + "/Levels/" + n);
	for (const std::string& n : listDir(std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/levels"))
		files.push_back(std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/levels/" + n);
	ASSERT_GE(files.size(), 2u);
	for (const std::string& f : files) {
		SCOPED_TRACE(f);
		SolarSystem level;
		level.Load(f.c_str());
		ASSERT_TRUE(level.Save("Levels/first.txt"));
		SolarSystem again;
		again.Load("Levels/first.txt");
		ASSERT_TRUE(again.Save("Levels/second.txt"));
		std::string first = readFile("Levels/first.txt");
		EXPECT_FALSE(first.empty());
		EXPECT_EQ(first, readFile("Levels/second.txt"));
	}
}

TEST_F(SolarData, FreePlayLevelHasWhatTheMenuShows) {
	SolarSystem level;
	level.Load((std::string(TALVOK_DATA_DIR) + "/Levels/Intro.txt").c_str());
	ASSERT_NE(nullptr, level.shipList);
	EXPECT_TRUE(level.shipList->isCapitalShip());
	EXPECT_EQ(1, level.shipList->segmentsFromFile);	// its grid comes from the cache
	int planets = 0;
	for (Planet* p = level.planetList; p; p = p->next) planets++;
	EXPECT_GE(planets, 3);
	ASSERT_NE(nullptr, level.billboardList);
	EXPECT_GT(level.billboardList->imageCount, 0);
	EXPECT_NE(nullptr, level.nebulaList);
	EXPECT_NE(nullptr, level.lights);
	EXPECT_NE(0, level.briefing[0][0]);
	// A few seconds of the level running behind the menu.
	for (int i = 0; i < 100; i++) level.Update(false, 0);
	for (Ship* s = level.shipList; s; s = s->nextShip) EXPECT_TRUE(finite(s->pos)) << s->shipFile;
}

TEST_F(SolarData, ShippedGridCachesMatchTheirMeshes) {
	int checked = 0;
	for (const std::string& n : listDir("Ships")) {
		if (n.size() < 4 || n.compare(n.size() - 4, 4, ".seg") == 0) continue;
		SCOPED_TRACE(n);
		SolarSystem level;
		Ship* s = level.AddShip(n.c_str(), Vector());
		ASSERT_NE(nullptr, s);
		if (!s->segmentFile[0]) continue;
		EXPECT_EQ(1, s->segmentsFromFile) << "no valid cache " << s->segmentFile;
		Ship fresh;
		fresh.mesh = s->mesh;
		fresh.calculateBounds();
		fresh.calculateSegments();
		for (int i = 0; i < SHIP_GRID; i++)
			for (int j = 0; j < SHIP_GRID; j++)
				for (int k = 0; k < SHIP_GRID; k++) {
					ASSERT_EQ(fresh.segments[i][j][k].count, s->segments[i][j][k].count);
					for (int m = 0; m < fresh.segments[i][j][k].count; m++)
						ASSERT_EQ(fresh.segments[i][j][k].indices[m], s->segments[i][j][k].indices[m]);
				}
		checked++;
	}
	EXPECT_GE(checked, 7);
}

}  // namespace
