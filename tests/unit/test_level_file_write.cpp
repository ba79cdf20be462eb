// Space level file writer and save: the game's order and formats, empty
// text fields, edges between nodes of equal z, records the reader could not
// take back, Save -> read -> Save stability on fixtures and on the data
// tree, and saves that fail without harming the old file.
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "level_file_helpers.h"

using namespace levelfile_test;

namespace {

std::vector<std::string> filesIn(const std::string& dir) {
	std::vector<std::string> out;
	DIR* d = opendir(dir.c_str());
	if (!d) return out;
	while (dirent* e = readdir(d)) {
		std::string p = dir + "/" + e->d_name;
		struct stat sb;
		if (e->d_name[0] != '.' && stat(p.c_str(), &sb) == 0 && S_ISREG(sb.st_mode)) out.push_back(p);
	}
	closedir(d);
	return out;
}

// Write, read back, write again: the two texts must be the same.
void expectStable(const std::string& text, const std::string& what) {
	auto first = parse(text);
	std::string w1 = write(*first);
	auto second = parse(w1);
	EXPECT_EQ(second->skippedLines, 0) << what;
	std::string w2 = write(*second);
	EXPECT_EQ(w1, w2) << what;
}

class LevelSaveTest : public ::testing::Test {
protected:
	std::string dir;
	std::string path;

	void SetUp() override {
		char tmpl[] = "/tmp/talvok-level-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		path = dir + "/level.txt";
	}
	void TearDown() override {
		std::string cmd = "rm -rf '" + dir + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}
	bool exists(const std::string& p) {
		struct stat sb;
		return stat(p.c_str(), &sb) == 0;
	}
};

}  // namespace

// A file in the game's own order and formats is written back to the byte.
TEST(LevelFileWrite, FixturesWriteBackByteIdentical) {
	for (const char* name : {"full.txt", "mission_map.mission", "empty_level.txt"}) {
		std::string text;
		ASSERT_TRUE(readFile(fixtureDir() + name, &text)) << name;
		auto lf = parse(text);
		EXPECT_EQ(write(*lf), text) << name;
	}
}

// Any fixture, hand-made or not: after the first write, write -> read ->
// write gives the same bytes.
TEST(LevelFileWrite, FixturesStableAfterFirstWrite) {
	std::vector<std::string> files = filesIn(fixtureDir());
	ASSERT_FALSE(files.empty());
	for (const std::string& f : files) {
		std::string text;
		ASSERT_TRUE(readFile(f, &text)) << f;
		expectStable(text, f);
	}
}

// Every level the game ships, the mission map included.
TEST(LevelFileWrite, DataTreeLevelsStableAfterFirstWrite) {
	std::vector<std::string> files = filesIn(std::string(TALVOK_DATA_DIR) + "/Levels");
	int levels = 0;
	for (const std::string& f : files) {
		std::string text;
		ASSERT_TRUE(readFile(f, &text)) << f;
		// Interior levels and the platform list live in the same folder.
		if (text.find("Ships:") == std::string::npos && text.find("node:") == std::string::npos) continue;
		levels++;
		auto lf = parse(text);
		EXPECT_EQ(lf->skippedLines, 0) << f;
		expectStable(text, f);
	}
	if (levels == 0) GTEST_SKIP() << "no space levels in the data tree yet";
}

// An empty text field is written as the placeholder and read back empty,
// and the fields after it stay in their places.
TEST(LevelFileWrite, EmptyTextFieldsRoundTrip) {
	LevelFile lf;
	LevelTriggerRecord* t = lf.triggers.add();
	t->pos = Vector(1, 2, 3);
	t->voiceIndex = -1;
	t->range = 35;
	t->voiceFile[0] = 0;
	t->action = 4;
	t->condition = 5;
	t->waitForSilence = 1;
	LevelNodeRecord* n = lf.nodes.add();
	n->pos = Vector(7, 8, 9);
	n->missionFile[0] = 0;
	n->locked = 1;
	n->missionName[0] = 0;
	LevelBillboardRecord* b = lf.billboards.add();
	*b = LevelBillboardRecord();
	strcpy(b->modelFile, "Models/quad.obj");
	b->imagePrefix[0] = 0;
	b->imageCount = 6;
	LevelShipRecord* s = lf.ships.add();
	*s = LevelShipRecord();
	s->shipFile[0] = 0;
	s->aiControlled = 3;
	LevelPlanetRecord* p = lf.planets.add();
	*p = LevelPlanetRecord();
	p->planetFile[0] = 0;
	p->orbitSpeed = 0.25f;

	std::string text = write(lf);
	EXPECT_NE(text.find("Trigger: 1.000000\t2.000000\t3.000000\t-1\t35.000000\t-\t4\t5\t1\n"), std::string::npos) << text;
	EXPECT_NE(text.find("node: 7.000000\t8.000000\t9.000000\t-\t1\t\n"), std::string::npos) << text;
	EXPECT_NE(text.find("Models/quad.obj\t-\t6\t"), std::string::npos) << text;
	EXPECT_NE(text.find("commanderVoice: \n"), std::string::npos) << text;

	auto back = parse(text);
	ASSERT_EQ(back->triggers.count, 1);
	EXPECT_STREQ(back->triggers[0].voiceFile, "");
	EXPECT_EQ(back->triggers[0].action, 4);
	EXPECT_EQ(back->triggers[0].condition, 5);
	EXPECT_EQ(back->triggers[0].waitForSilence, 1);
	ASSERT_EQ(back->nodes.count, 1);
	EXPECT_STREQ(back->nodes[0].missionFile, "");
	EXPECT_EQ(back->nodes[0].locked, 1);
	EXPECT_STREQ(back->nodes[0].missionName, "");
	ASSERT_EQ(back->billboards.count, 1);
	EXPECT_STREQ(back->billboards[0].imagePrefix, "");
	EXPECT_EQ(back->billboards[0].imageCount, 6);
	ASSERT_EQ(back->ships.count, 1);
	EXPECT_STREQ(back->ships[0].shipFile, "");
	EXPECT_EQ(back->ships[0].aiControlled, 3);
	ASSERT_EQ(back->planets.count, 1);
	EXPECT_FLOAT_EQ(back->planets[0].orbitSpeed, 0.25f);
	EXPECT_STREQ(back->commanderVoice, "");
	EXPECT_EQ(write(*back), text);
}

// An edge between two nodes at the same z is kept like any other, in the
// order of its two numbers.
TEST(LevelFileWrite, EdgesBetweenNodesOfEqualZ) {
	LevelFile lf;
	for (int i = 0; i < 3; i++) {
		LevelNodeRecord* n = lf.nodes.add();
		n->pos = Vector((float)i * 10, 0, 50);
		snprintf(n->missionFile, sizeof(n->missionFile), "Levels/m%d.txt", i);
		n->locked = 0;
		snprintf(n->missionName, sizeof(n->missionName), "Node %d", i);
	}
	EXPECT_TRUE(lf.addEdge(1, 2));
	EXPECT_TRUE(lf.addEdge(3, 2));
	EXPECT_FALSE(lf.addEdge(2, 1));		// the same edge the other way
	EXPECT_FALSE(lf.addEdge(1, 4));
	std::string text = write(lf);
	EXPECT_NE(text.find("edge: 1\t2\nedge: 3\t2\n"), std::string::npos) << text;
	auto back = parse(text);
	ASSERT_EQ(back->edges.count, 2);
	EXPECT_EQ(back->edges[1].a, 3);
	EXPECT_EQ(back->edges[1].b, 2);
}

// Sections and keys come in the game's order, the briefing last with all
// its 30 lines.
TEST(LevelFileWrite, OrderOfAnEmptyLevel) {
	LevelFile lf;
	std::string expected =
		"Ships:\nBillboards:\nPlanets:\nsunPosition: 0.000000\t0.000000\t0.000000\nmissionObjective: 0\n"
		"Lights:\nskyScape: 0\nuseSun: 1\nglobalRange: 4000\ncommanderVoice: \nBriefing:\n" +
		std::string(LEVEL_BRIEFING_LINES, '\n');
	EXPECT_EQ(write(lf), expected);
	std::string fixture;
	ASSERT_TRUE(readFile(fixtureDir() + "empty_level.txt", &fixture));
	EXPECT_EQ(fixture, expected);
}

// A record the reader would skip or misread is not written: a line longer
// than the reader takes, a single-word field with a blank in it. Nodes
// left out take their edges along and the later node numbers close up, so
// the map read back is the map that was written.
TEST(LevelFileWrite, RecordsTheReaderCouldNotTakeAreLeftOut) {
	LevelFile lf;
	const float huge = 3e38f;	// 46 characters with %f
	LevelShipRecord* s = lf.ships.add();
	*s = LevelShipRecord();
	strcpy(s->shipFile, "Ships/far.ship");
	s->pos = Vector(huge, huge, huge);
	s = lf.ships.add();
	*s = LevelShipRecord();
	strcpy(s->shipFile, "Ships/My Ship.ship");
	s = lf.ships.add();
	*s = LevelShipRecord();
	strcpy(s->shipFile, "Ships/near.ship");
	for (int i = 0; i < 4; i++) {
		LevelNodeRecord* n = lf.nodes.add();
		n->pos = Vector(0, 0, (float)i);
		strcpy(n->missionFile, "Levels/m.txt");
		n->locked = 0;
		snprintf(n->missionName, sizeof(n->missionName), "N%d", i + 1);
	}
	lf.nodes[1].pos = Vector(huge, huge, huge);	// node 2 cannot be written
	memset(lf.nodes[1].missionName, 'x', 95);
	lf.nodes[1].missionName[95] = 0;
	lf.addEdge(1, 2);
	lf.addEdge(3, 4);
	lf.addEdge(4, 1);
	// Tabs and line ends in a name would cut it: they become blanks.
	strcpy(lf.nodes[3].missionName, "Tab\tand\nend");

	int leftOut = -1;
	std::string text = write(lf, &leftOut);
	EXPECT_EQ(leftOut, 4);		// two ships, node 2 and its edge
	auto back = parse(text);
	ASSERT_EQ(back->ships.count, 1);
	EXPECT_STREQ(back->ships[0].shipFile, "Ships/near.ship");
	ASSERT_EQ(back->nodes.count, 3);
	EXPECT_STREQ(back->nodes[1].missionName, "N3");
	EXPECT_STREQ(back->nodes[2].missionName, "Tab and end");
	ASSERT_EQ(back->edges.count, 2);
	EXPECT_EQ(back->edges[0].a, 2);		// was 3 - 4
	EXPECT_EQ(back->edges[0].b, 3);
	EXPECT_EQ(back->edges[1].a, 3);		// was 4 - 1
	EXPECT_EQ(back->edges[1].b, 1);
	EXPECT_EQ(write(*back), text);
}

TEST(LevelFileWrite, LeftOutCountIncludesEdges) {
	LevelFile lf;
	for (int i = 0; i < 2; i++) {
		LevelNodeRecord* n = lf.nodes.add();
		n->pos = i ? Vector(3e38f, 3e38f, 3e38f) : Vector();
		memset(n->missionFile, 'f', 60);
		n->missionFile[60] = 0;
		n->locked = 0;
		memset(n->missionName, 'n', 95);
		n->missionName[95] = 0;
	}
	lf.addEdge(1, 2);
	int leftOut = 0;
	write(lf, &leftOut);
	EXPECT_EQ(leftOut, 2);
}

// Briefing lines are single lines of the file, no longer than the reader
// takes.
TEST(LevelFileWrite, BriefingLinesStayLines) {
	LevelFile lf;
	strcpy(lf.briefing[0], "first\nsecond");
	memset(lf.briefing[1], 'x', LEVEL_BRIEFING_SIZE - 1);
	lf.briefing[1][LEVEL_BRIEFING_SIZE - 1] = 0;
	strcpy(lf.briefing[2], "ends in CR\r");
	auto back = parse(write(lf));
	ASSERT_EQ(back->briefingLineCount, LEVEL_BRIEFING_LINES);
	EXPECT_STREQ(back->briefing[0], "first");
	EXPECT_EQ(strlen(back->briefing[1]), (size_t)LEVEL_LINE_MAX - 1);
	EXPECT_STREQ(back->briefing[2], "ends in CR");
	EXPECT_STREQ(back->briefing[3], "");
}

TEST_F(LevelSaveTest, SavesAndReplaces) {
	std::string text;
	ASSERT_TRUE(readFile(fixtureDir() + "full.txt", &text));
	auto lf = parse(text);
	ASSERT_TRUE(writeFile(path, "old content\n"));
	int leftOut = -1;
	ASSERT_TRUE(saveLevelFile(path.c_str(), *lf, &leftOut));
	EXPECT_EQ(leftOut, 0);
	std::string saved;
	ASSERT_TRUE(readFile(path, &saved));
	EXPECT_EQ(saved, text);
	EXPECT_FALSE(exists(path + ".tmp"));

	LevelFile back;
	ASSERT_TRUE(readLevelFile(path.c_str(), &back));
	EXPECT_EQ(back.ships.count, 3);
	EXPECT_EQ(back.nodes.count, 3);
}

// A save that cannot finish leaves the old file as it was and no
// temporary file behind.
TEST_F(LevelSaveTest, FailedSaveKeepsTheOldFile) {
	LevelFile lf;
	ASSERT_TRUE(writeFile(path, "Ships:\nold.ship\n"));

	// The temporary file cannot be created.
	ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
	EXPECT_FALSE(saveLevelFile(path.c_str(), lf));
	std::string now;
	ASSERT_TRUE(readFile(path, &now));
	EXPECT_EQ(now, "Ships:\nold.ship\n");
	ASSERT_EQ(rmdir((path + ".tmp").c_str()), 0);

	// The rename fails: the target is a folder.
	std::string folder = dir + "/folder.txt";
	ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
	EXPECT_FALSE(saveLevelFile(folder.c_str(), lf));
	EXPECT_FALSE(exists(folder + ".tmp"));

	// No such folder.
	EXPECT_FALSE(saveLevelFile((dir + "/none/level.txt").c_str(), lf));
	EXPECT_FALSE(saveLevelFile("", lf));
	EXPECT_FALSE(saveLevelFile(nullptr, lf));
}

// Without write permission on the folder (as any user but root).
TEST_F(LevelSaveTest, UnwritableFolderKeepsTheOldFile) {
	if (geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
	LevelFile lf;
	ASSERT_TRUE(writeFile(path, "Ships:\nold.ship\n"));
	ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
	EXPECT_FALSE(saveLevelFile(path.c_str(), lf));
	chmod(dir.c_str(), 0755);
	std::string now;
	ASSERT_TRUE(readFile(path, &now));
	EXPECT_EQ(now, "Ships:\nold.ship\n");
}

// The whole file is read, up to LEVEL_FILE_MAX_BYTES.
TEST_F(LevelSaveTest, LoadText) {
	char* text = nullptr;
	size_t len = 0;
	EXPECT_FALSE(loadLevelFileText((dir + "/missing.txt").c_str(), &text, &len));
	EXPECT_EQ(text, nullptr);
	EXPECT_FALSE(loadLevelFileText(dir.c_str(), &text, &len));
	LevelFile lf;
	lf.ships.add();
	EXPECT_FALSE(readLevelFile((dir + "/missing.txt").c_str(), &lf));
	EXPECT_EQ(lf.ships.count, 0);

	ASSERT_TRUE(writeFile(path, "Ships:\na\n"));
	ASSERT_TRUE(loadLevelFileText(path.c_str(), &text, &len));
	EXPECT_EQ(std::string(text, len), "Ships:\na\n");
	EXPECT_EQ(text[len], 0);
	delete[] text;

	// Sparse files at the limit and one byte past it.
	int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(ftruncate(fd, LEVEL_FILE_MAX_BYTES), 0);
	close(fd);
	ASSERT_TRUE(loadLevelFileText(path.c_str(), &text, &len));
	EXPECT_EQ(len, (size_t)LEVEL_FILE_MAX_BYTES);
	delete[] text;
	ASSERT_EQ(truncate(path.c_str(), LEVEL_FILE_MAX_BYTES + 1), 0);
	EXPECT_FALSE(loadLevelFileText(path.c_str(), &text, &len));
	EXPECT_EQ(text, nullptr);
}
