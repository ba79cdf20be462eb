// The interior level file: its sections and keyed lines, what a record
// missing fields takes, the bounds of the tables, and saving and loading
// back through the one interior level on real files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <string>

#include "Body.h"
#include "InteriorFile.h"
#include "ShipInterior.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

std::unique_ptr<InteriorFile> parse(const std::string& text) {
	std::unique_ptr<InteriorFile> f(new InteriorFile());
	parseInteriorFile(text.data(), text.size(), f.get());
	return f;
}

std::string write(const InteriorFile& f, int* leftOut = nullptr) {
	char* buf = nullptr;
	size_t len = 0;
	FILE* out = open_memstream(&buf, &len);
	EXPECT_TRUE(writeInteriorFile(f, out, leftOut));
	fclose(out);
	std::string s(buf, len);
	free(buf);
	return s;
}

void expectVec(const Vector& v, float x, float y, float z, const char* what) {
	EXPECT_FLOAT_EQ(v.x, x) << what;
	EXPECT_FLOAT_EQ(v.y, y) << what;
	EXPECT_FLOAT_EQ(v.z, z) << what;
}

const char* const fullText =
	"pilotMarker: 1.5\t2\t3\t0.5\t1\t0.5\n"
	"exitMarker: -4\t0\t6\t1\t2\t1\n"
	"flipped: 1\n"
	"dockingArea: 10\t0\t0\t5\t4\t3\n"
	"Models:\n"
	"Models/floor.obj\n"
	"Models/wall panel.obj\n"
	"Platforms:\n"
	"0\t1\t2\t3\t0\t90\t0\t2\t1\t2\t4\t8\t1\t0\n"
	"1\t-1\t0\t0\t0\t0\t0\t1\t1\t1\n"
	"Lights:\n"
	"0\t5\t0\t0.02\t0.1\t0.01\t30\t1\t1\t0.5\t0.25\n"
	"2\t3\n"
	"Blooms:\n"
	"0\t5\t0\t2\t0.5\t1\t0.8\t0.6\n"
	"pickUp: Models/medkit.obj\t1\t0\t2\t0\t1\t4\t0\t45\t0\t1\t1\t1\tfirst aid kit\n"
	"pickUp: Models/key.obj\t3\t0\t2\n"
	"Enemy: Enemies/guard.enemy\t5\t0\t5\t1\n"
	"parentShipModel: Models/Hull.obj\n"
	"Log: 0\n"
	"Captain's log\n"
	"\n"
	"ok\n"
	"NewPage:\n"
	"Second page\n"
	"NewPage:\n";

}  // namespace

// Every section and keyed line, with the defaults of fields left out.
TEST(InteriorFileRead, SectionsAndKeyedLines) {
	auto f = parse(fullText);
	EXPECT_EQ(f->skippedLines, 0);
	ASSERT_TRUE(f->hasPilotMarker);
	expectVec(f->pilotPos, 1.5f, 2, 3, "pilot pos");
	expectVec(f->pilotScale, 0.5f, 1, 0.5f, "pilot scale");
	expectVec(f->exitPos, -4, 0, 6, "exit pos");
	// "flipped:" before the first docking area is overruled by it.
	EXPECT_EQ(f->flipped, 0);
	ASSERT_EQ(f->dockingAreas.size(), 1u);
	expectVec(f->dockingAreas[0].halfExtent, 5, 4, 3, "dock extent");
	ASSERT_EQ(f->modelCount, 2);
	EXPECT_STREQ(f->models[1], "Models/wall panel.obj");
	ASSERT_EQ(f->platforms.size(), 2u);
	const InteriorPlatformRecord& p0 = f->platforms[0];
	expectVec(p0.rotation, 0, 90, 0, "rotation");
	EXPECT_FLOAT_EQ(p0.texScaleT, 8);
	EXPECT_EQ(p0.visible, 1);
	const InteriorPlatformRecord& p1 = f->platforms[1];
	EXPECT_EQ(p1.modelIndex, 1);
	EXPECT_FLOAT_EQ(p1.texScaleS, 1);
	EXPECT_EQ(p1.isLadder, 0);
	ASSERT_EQ(f->lights.size(), 2u);
	EXPECT_EQ(f->lights[0].lightType, 1);
	expectVec(f->lights[0].colour, 1, 0.5f, 0.25f, "light colour");
	// A short light keeps the new light's values.
	EXPECT_FLOAT_EQ(f->lights[1].attenuation, 0.1f);
	expectVec(f->lights[1].colour, 1, 1, 1, "short light colour");
	ASSERT_EQ(f->blooms.size(), 1u);
	EXPECT_FLOAT_EQ(f->blooms[0].intensity, 0.5f);
	ASSERT_EQ(f->pickups.size(), 2u);
	EXPECT_STREQ(f->pickups[0].itemName, "first aid kit");
	EXPECT_EQ(f->pickups[0].pickupKind, 4);
	EXPECT_STREQ(f->pickups[1].itemName, "");
	EXPECT_EQ(f->pickups[1].rotating, 1);
	expectVec(f->pickups[1].scale, 1, 1, 1, "pickup scale");
	ASSERT_EQ(f->enemies.size(), 1u);
	EXPECT_EQ(f->enemies[0].turretSide, 1);
	EXPECT_STREQ(f->parentShipModel, "Models/Hull.obj");
	EXPECT_EQ(f->panelKind, 0);
	ASSERT_EQ(f->pageCount, 2);
	EXPECT_STREQ(f->pages[0][0], "Captain's log");
	EXPECT_STREQ(f->pages[0][1], "");
	EXPECT_STREQ(f->pages[0][2], "ok");
	EXPECT_STREQ(f->pages[1][0], "Second page");
}

// Lines the reader takes differently from what they seem to say.
TEST(InteriorFileRead, TrapsAndBounds) {
	struct Case {
		const char* what;
		std::string text;
		int platforms, models, pages, skipped;
	};
	std::string manyModels = "Models:\n";
	for (int i = 0; i < 45; i++) manyModels += "Models/m" + std::to_string(i) + ".obj\n";
	manyModels += "Platforms:\n39\t0\t0\t0\n40\t0\t0\t0\n";
	std::string manyPages = "Log: 0\n";
	for (int i = 0; i < 8; i++) manyPages += "text\nNewPage:\n";
	std::string longPage = "Log: 0\n";
	for (int i = 0; i < 60; i++) longPage += "line\n";
	longPage += "NewPage:\n";
	const Case cases[] = {
		{"index past the models", "Models:\nModels/a.obj\nPlatforms:\n1\t0\t0\t0\n-1\t0\t0\t0\n0\t0\t0\t0\n", 1, 1, 0, 2},
		{"41st model refused", manyModels, 1, 40, 0, 6},
		{"record before any header", "0\t1\t2\t3\n", 0, 0, 0, 1},
		{"platform without a number", "Models:\nModels/a.obj\nPlatforms:\nfloor\n", 0, 1, 0, 1},
		{"overlong line dropped whole", "Models:\n" + std::string(300, 'x') + "Lights:\n", 0, 0, 0, 1},
		{"pages beyond six", manyPages, 0, 0, 6, 4},
		{"lines beyond fifty", longPage, 0, 0, 1, 10},
		{"keyword inside page text", "Log: 0\nsee the Lights: here\nNewPage:\n", 0, 0, 0, 1},
	};
	for (const Case& c : cases) {
		auto f = parse(c.text);
		EXPECT_EQ((int)f->platforms.size(), c.platforms) << c.what;
		EXPECT_EQ(f->modelCount, c.models) << c.what;
		EXPECT_EQ(f->pageCount, c.pages) << c.what;
		EXPECT_EQ(f->skippedLines, c.skipped) << c.what;
	}
	auto cut = parse("Log: 0\n" + std::string(150, 'w') + "\nNewPage:\n");
	EXPECT_EQ(strlen(cut->pages[0][0]), (size_t)INTERIOR_LOG_LINE_SIZE - 1);
	EXPECT_EQ(cut->cutFields, 1);
	auto quote = parse("Log: 0\nit\x92s\nNewPage:\n");
	EXPECT_STREQ(quote->pages[0][0], "it's");
	auto shop = parse("Log: 1\n");
	EXPECT_EQ(shop->panelKind, 1);
	auto odd = parse("Log: 7\n");
	EXPECT_EQ(odd->panelKind, 0);
	auto inside = parse("x Log: 1\n");
	EXPECT_EQ(inside->panelKind, 0);
	EXPECT_TRUE(inside->hasLog);
}

// What the writer puts out reads back the same, including what the old
// layout lost: flipped with docking areas, empty and short page lines,
// names with blanks.
TEST(InteriorFileWrite, WrittenTextReadsBackTheSame) {
	auto f = parse(fullText);
	f->flipped = 1;
	snprintf(f->pages[1][3], INTERIOR_LOG_LINE_SIZE, "%s", "Hi");
	std::string once = write(*f);
	auto again = parse(once);
	EXPECT_EQ(again->skippedLines, 0);
	EXPECT_EQ(again->flipped, 1);
	EXPECT_STREQ(again->pages[1][3], "Hi");
	EXPECT_STREQ(again->pages[0][1], "");
	EXPECT_STREQ(again->pages[0][2], "ok");
	EXPECT_STREQ(again->models[1], "Models/wall panel.obj");
	EXPECT_STREQ(again->pickups[0].itemName, "first aid kit");
	EXPECT_EQ(write(*again), once);
}

// Records the reader could not take back are left out, not written broken.
TEST(InteriorFileWrite, UnwritableRecordsAreLeftOut) {
	auto f = parse(fullText);
	snprintf(f->pickups[0].itemName, sizeof(f->pickups[0].itemName), "%s", "two\nlines");
	f->platforms[0].pos = Vector(1e38f, 1e38f, 1e38f);	// "%f" makes a line too long to read
	f->platforms[0].rotation = Vector(1e38f, 1e38f, 1e38f);
	int leftOut = 0;
	std::string text = write(*f, &leftOut);
	EXPECT_EQ(leftOut, 2);
	auto back = parse(text);
	EXPECT_EQ(back->skippedLines, 0);
	EXPECT_EQ(back->pickups.size(), 1u);
	EXPECT_EQ(back->platforms.size(), 1u);
}

// Text that a first load cuts or trims saves as what a second load reads:
// a field cut to fit ends on no blank, a path is written as the reader
// trims it, and a parent name too long for its line is left out whole.
TEST(InteriorFileWrite, CutAndTrimmedFieldsSaveAsTheyLoadBack) {
	const std::string cases[] = {
		// a path that ends in white space the writer's cut at '\r' would keep
		"Models:\nModels/floor.obj \t\rmore\n",
		// an item name cut inside a run of vertical tabs
		"pickUp: Models/medkit.obj\t1\t0\t2\t0\t1\t4\t0\t45\t0\t1\t1\t1\tkit" + std::string(150, '\v') + "x\n",
		// a parent name that fits its buffer but not its line once written
		"parentShipModel:" + std::string(INTERIOR_LINE_MAX - 18, 'x') + "\n",
	};
	for (const std::string& text : cases) {
		auto first = parse(text);
		std::string once = write(*first);
		auto second = parse(once);
		EXPECT_EQ(second->skippedLines, 0) << once;
		EXPECT_EQ(second->cutFields, 0) << once;
		EXPECT_EQ(write(*second), once) << text;
	}
}

namespace {

class InteriorTree : public ShipTree {
protected:
	std::unique_ptr<ShipInterior> level;
	Body body;

	void SetUp() override {
		ShipTree::SetUp();
		mkdir("Levels", 0777);
		writeFile("Models/floor.obj", boxObj(Vector(-5, -0.5f, -5), Vector(5, 0.5f, 5)));
		writeFile("Models/wall panel.obj", boxObj(Vector(-0.5f, 0, -3), Vector(0.5f, 4, 3)));
		writeFile("Models/medkit.obj", boxObj(Vector(-0.3f, 0, -0.3f), Vector(0.3f, 0.4f, 0.3f)));
		writeFile("Models/key.obj", boxObj(Vector(-0.1f, 0, -0.1f), Vector(0.1f, 0.2f, 0.1f)));
		level.reset(new ShipInterior());
	}
	void TearDown() override {
		level.reset();
		ShipTree::TearDown();
	}
};

}  // namespace

TEST_F(InteriorTree, LoadBuildsTheLevelAndRewritesThePlatformList) {
	writeFile("Levels/platformList.txt", "Models/old.obj\n");
	writeFile("Levels/in.txt", fullText);
	level->Load("Levels/in.txt", &body, "Models/ship.obj", 0);
	EXPECT_EQ(readFile("Levels/platformList.txt"), "Models/floor.obj\nModels/wall panel.obj\n");
	ASSERT_EQ(level->modelCount, 2);
	int n = 0;
	for (Platform* p = level->platforms; p; p = p->next) n++;
	EXPECT_EQ(n, 2);
	// Rotated 90 degrees about y and scaled (2, 1, 2): still 20 wide.
	Platform* floor = level->platforms;
	expectVec(floor->bbMin, -10, -0.5f, -10, "floor box min");
	expectVec(floor->worldMax, 11, 2.5f, 13, "floor world max");
	EXPECT_EQ(level->lightCount, 2);
	EXPECT_EQ(level->bloomCount, 1);
	EXPECT_EQ(level->flipped, 0);
	expectVec(body.pos, 1.5f, 2, 3, "body at the pilot seat");
	expectVec(level->boundsMin, -9, 0, -7, "bounds min");
	EXPECT_STREQ(level->parentShipModel, "Models/Hull.obj");
	ASSERT_NE(level->pickups, nullptr);
	expectVec(level->pickups->worldMin, 0.7f, 0, 1.7f, "pickup box");

	level->Load("Levels/in.txt", &body, "Models/ship.obj", 1);
	expectVec(body.pos, -4, 0, 6, "body at the exit");
	level->Load("Levels/in.txt", &body, "Models/ship.obj", Vector(7, 8, 9));
	expectVec(body.prevPos, 7, 8, 9, "body at the given point");
}

TEST_F(InteriorTree, MissingFileLeavesAnEmptyLevelAndTheListAlone) {
	writeFile("Levels/in.txt", fullText);
	level->Load("Levels/in.txt", &body, "Models/ship.obj", 0);
	body.pos = Vector(50, 50, 50);
	level->Load("Levels/none.txt", &body, "Models/ship.obj", 0);
	EXPECT_EQ(level->platforms, nullptr);
	EXPECT_EQ(level->modelCount, 0);
	EXPECT_EQ(level->lightCount, 0);
	EXPECT_STREQ(level->parentShipModel, "");
	expectVec(body.pos, 50, 50, 50, "body not moved");
	EXPECT_EQ(readFile("Levels/platformList.txt"), "Models/floor.obj\nModels/wall panel.obj\n");
	// The markers survive for a level that names none.
	writeFile("Levels/bare.txt", "Models:\nModels/floor.obj\n");
	level->Load("Levels/bare.txt", &body, "Models/ship.obj", 0);
	expectVec(level->pilotMarker.pos, 1.5f, 2, 3, "pilot seat kept");
	EXPECT_STREQ(level->parentShipModel, "Models/ship.obj");
}

TEST_F(InteriorTree, SaveLoadSaveKeepsTheFile) {
	writeFile("Levels/in.txt", fullText);
	level->Load("Levels/in.txt", &body, "Models/ship.obj", 0);
	ASSERT_TRUE(level->Save("Levels/out.txt"));
	level->Load("Levels/out.txt", &body, "Models/ship.obj", 0);
	ASSERT_TRUE(level->Save("Levels/out2.txt"));
	std::string a = readFile("Levels/out.txt");
	EXPECT_EQ(a, readFile("Levels/out2.txt"));
	EXPECT_NE(a.find("Enemy: Enemies/guard.enemy"), std::string::npos);
	EXPECT_EQ(access("Levels/out.txt.tmp", F_OK), -1);
}

// A save that cannot be completed leaves the old file whole.
TEST_F(InteriorTree, FailedSaveKeepsTheOldFile) {
	writeFile("Levels/in.txt", fullText);
	level->Load("Levels/in.txt", &body, "Models/ship.obj", 0);
	mkdir("Levels/in.txt.tmp", 0777);
	EXPECT_FALSE(level->Save("Levels/in.txt"));
	EXPECT_EQ(readFile("Levels/in.txt"), fullText);
	EXPECT_FALSE(level->Save(nullptr));
}

TEST_F(InteriorTree, ModelTableNeverOverrunsOrLeaks) {
	std::string text = "Models:\n";
	for (int i = 0; i < 45; i++) text += "Models/floor.obj\n";
	text += "Platforms:\n39\t0\t0\t0\t0\t0\t0\t1\t1\t1\n40\t0\t0\t0\t0\t0\t0\t1\t1\t1\n";
	writeFile("Levels/many.txt", text);
	level->Load("Levels/many.txt", &body, "", 0);
	EXPECT_EQ(level->modelCount, INTERIOR_MODEL_SLOTS);
	ASSERT_NE(level->platforms, nullptr);
	EXPECT_EQ(level->platforms->modelIndex, 39);
	EXPECT_EQ(level->platforms->next, nullptr);
	// Importing into a full table is refused.
	EXPECT_FALSE(level->LoadPlatform("Models/key.obj"));
	EXPECT_EQ(level->modelCount, INTERIOR_MODEL_SLOTS);
	EXPECT_EQ(level->AddPlatform(41, Vector(1, 1, 1), Vector()), nullptr);
	EXPECT_EQ(level->AddPlatform(0, Vector(1, 1, 1), Vector()), nullptr);
	level->Destroy();
	EXPECT_EQ(level->modelCount, 0);
	for (int i = 0; i < INTERIOR_MODEL_SLOTS; i++) EXPECT_EQ(level->levelModels[i], nullptr);
}

TEST_F(InteriorTree, InitPlayerReadsOnlyThePilotSeat) {
	writeFile("Levels/in.txt", fullText);
	body.yaw = 3;
	body.pitch = 0.5f;
	level->initPlayer("Levels/in.txt", &body);
	expectVec(body.pos, 1.5f, 2, 3, "pos");
	expectVec(body.netPos, 1.5f, 2, 3, "netPos");
	EXPECT_FLOAT_EQ(body.yaw, 1.57f);
	EXPECT_FLOAT_EQ(body.netPitch, 0);
	EXPECT_EQ(level->platforms, nullptr);
}

// Every interior level the game ships saves, loads and saves the same.
TEST_F(InteriorTree, EveryGameInteriorRoundTrips) {
	testfiles::removeTree("Models");
	for (const char* l : {"Models", "Textures"})
		ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/" + l).c_str(), l));
	std::string levels = std::string(TALVOK_DATA_DIR) + "/Levels/";
	DIR* d = opendir(levels.c_str());
	ASSERT_NE(d, nullptr);
	int tried = 0;
	while (dirent* e = readdir(d)) {
		std::string name = e->d_name;
		if (name.size() < 5 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
		std::string text = readFile(levels + name);
		if (text.find("pilotMarker:") == std::string::npos) continue;
		tried++;
		writeFile("Levels/" + name, text);
		level->Load(("Levels/" + name).c_str(), &body, "", 0);
		EXPECT_NE(level->platforms, nullptr) << name;
		ASSERT_TRUE(level->Save("Levels/a.txt")) << name;
		level->Load("Levels/a.txt", &body, "", 0);
		ASSERT_TRUE(level->Save("Levels/b.txt")) << name;
		EXPECT_EQ(readFile("Levels/a.txt"), readFile("Levels/b.txt")) << name;
	}
	closedir(d);
	// The fighter's cockpit and the carrier's decks at least.
	EXPECT_GE(tried, 2);
}
