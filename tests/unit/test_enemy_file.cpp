// The enemy definition file: reading by key order, last value wins, the
// bare model shortcut, marker order, and the round trip through the
// writer and the interior's save of the selected enemy.
#include <gtest/gtest.h>

#include <string>

#include "EnemyFile.h"
#include "enemy_fixture.h"

using namespace enemytest;

namespace {

// Each call starts from a new EnemyFile, so no case sees values left by an earlier one. The parser
// gets a pointer and a length, so it reads exactly the bytes of the string.
EnemyFile parse(const std::string& text) {
	EnemyFile f;
	parseEnemyFile(text.data(), text.size(), &f);
	return f;
}

// Captures the writer's output with open_memstream. fclose must come before buf and size are read,
// since the stream updates them only on flush or close. The buffer is then released with free.
// EXPECT_TRUE only records a failed write, so the text is still returned. leftOut receives the
// writer's count of items it dropped.
std::string written(const EnemyFile& f, int* leftOut = nullptr) {
	char* buf = nullptr;
	size_t size = 0;
	FILE* out = open_memstream(&buf, &size);
	EXPECT_TRUE(writeEnemyFile(f, out, leftOut));
	fclose(out);
	std::string s(buf, size);
	free(buf);
	return s;
}

}  // namespace

TEST(EnemyFileRead, KeysValuesAndDefaults) {
	// "maxHull: 4" plus 300 spaces is longer than the parser's line buffer. The case expects hull
	// 100, so the whole line is dropped, not read in part. The string is built outside the array
	// because cases only holds its c_str, which must outlive the loop.
	const std::string tooLong = std::string("maxHull: 4") + std::string(300, ' ') + "\n";
	// One expected result per text. guns and exhausts are marker counts. For "maxHull: 3
	// enemyModel: Models/b.obj" the model is set and hull stays 100: each line sets one key, and
	// enemyModel is tried before maxHull.
	struct Case {
		const char* what;
		const char* text;
		const char* model;
		int hull, shieldMax, floater, turret;
		size_t guns, exhausts;
	} cases[] = {
		{"empty file keeps the defaults", "", "", 100, 0, 0, 0, 0, 0},
		{"the last single value wins", "maxHull: 5\nmaxHull: 7\nmaxShield: 3\nfloater: 1\nisTurret: 1\n", "", 7, 3, 1,
		 1, 0, 0},
		{"a key anywhere in the line", "x enemyModel: Models/a.obj\n  maxHull: 9", "Models/a.obj", 9, 0, 0, 0, 0, 0},
		{"two keys: the first in key order counts", "maxHull: 3 enemyModel: Models/b.obj\n", "Models/b.obj", 100, 0, 0, 0, 0,
		 0},
		{"a gun line holding maxHull: stays a gun", "gunPosition: 1\t2\t3\t4\t5\t6\tmaxHull:\n", "", 100, 0, 0, 0,
		 1, 0},
		{"missing numbers keep the value, markers still count", "maxHull:\ngunPosition:\nexhaustPosition: 1\n", "",
		 100, 0, 0, 0, 1, 1},
		{"a line too long for the buffer is dropped whole",
		 tooLong.c_str(), "", 100, 0, 0, 0, 0, 0},
		{"CR LF line ends", "maxHull: 8\r\nenemyModel: Models/c.obj\r\n", "Models/c.obj", 8, 0, 0, 0, 0, 0},
	};
	// Each expectation carries c.what, so a failure names its case.
	for (const Case& c : cases) {
		EnemyFile f = parse(c.text);
		EXPECT_STREQ(f.model, c.model) << c.what;
		EXPECT_EQ(f.maxHull, c.hull) << c.what;
		EXPECT_EQ(f.maxShield, c.shieldMax) << c.what;
		EXPECT_EQ(f.floater, c.floater) << c.what;
		EXPECT_EQ(f.isTurret, c.turret) << c.what;
		EXPECT_EQ(f.guns.size(), c.guns) << c.what;
		EXPECT_EQ(f.exhausts.size(), c.exhausts) << c.what;
	}
}

// A gun line is three position numbers, three direction numbers and a name. An exhaust line is
// position, then scale, then rotation, three numbers each. So the sixth gun number is dir.z, and
// the sixth and eighth exhaust numbers are scale.z and rotation.y.
TEST(EnemyFileRead, MarkersInFileOrderWithBoundedNames) {
	EnemyFile f = parse(
	    "gunPosition: 1\t2\t3\t0\t1\t4\tfirst\n"
	    "exhaustPosition: 0\t0\t-1\t0.5\t0.5\t2\t0\t180\t0\n"
	    "gunPosition: -1\t2\t3\t0\t1\t4\t" +
	    std::string(80, 'n') + "\ngunPosition: 1\t2\n");
	ASSERT_EQ(f.guns.size(), 3u);
	EXPECT_STREQ(f.guns[0].name, "first");
	EXPECT_EQ(f.guns[0].pos.z, 3.0f);
	EXPECT_EQ(f.guns[0].dir.z, 4.0f);
	EXPECT_EQ(f.guns[1].pos.x, -1.0f);
	// The 80-character name is cut to fit ENEMY_MARKER_NAME_SIZE with its terminator, and
	// cutFields counts it once.
	EXPECT_EQ(strlen(f.guns[1].name), (size_t)ENEMY_MARKER_NAME_SIZE - 1);
	EXPECT_EQ(f.cutFields, 1);
	// A short line: the numbers given, zeros after, no name.
	EXPECT_EQ(f.guns[2].pos.y, 2.0f);
	EXPECT_EQ(f.guns[2].pos.z, 0.0f);
	EXPECT_STREQ(f.guns[2].name, "");
	ASSERT_EQ(f.exhausts.size(), 1u);
	EXPECT_EQ(f.exhausts[0].rotation.y, 180.0f);
	EXPECT_EQ(f.exhausts[0].scale.z, 2.0f);
	// A hostile file cannot grow the arrays without end.
	std::string many;
	// 500 gun lines stop at ENEMY_MAX_MARKERS.
	for (int i = 0; i < 500; i++) many += "gunPosition: 0\t0\t0\t0\t0\t0\tg\n";
	EXPECT_EQ(parse(many).guns.size(), (size_t)ENEMY_MAX_MARKERS);
}

TEST(EnemyFileWrite, RoundTripAndLayout) {
	EnemyFile f = parse(
	    "isTurret: 1\nenemyModel: Models/d.obj\nmaxShield: 30\n"
	    "gunPosition: 1\t2\t3\t0\t1\t4\ta\ngunPosition: 4\t5\t6\t0\t1\t4\tb\n"
	    "exhaustPosition: 0\t0\t-1\t0.5\t0.5\t2\t0\t180\t0\nmaxHull: 250\n");
	// The writer uses a fixed key order, whatever order the input had: model, hull, shield,
	// floater, guns, exhausts, then isTurret. Numbers are printed with six decimals.
	std::string text = written(f);
	EXPECT_EQ(text,
	          "enemyModel: Models/d.obj\nmaxHull: 250\nmaxShield: 30\nfloater: 0\n"
	          "gunPosition: 1.000000\t2.000000\t3.000000\t0.000000\t1.000000\t4.000000\ta\n"
	          "gunPosition: 4.000000\t5.000000\t6.000000\t0.000000\t1.000000\t4.000000\tb\n"
	          "exhaustPosition: 0.000000\t0.000000\t-1.000000\t0.500000\t0.500000\t2.000000\t0.000000\t180.000000\t"
	          "0.000000\nisTurret: 1\n");
	// Reading the written text and writing it again gives the same bytes.
	EXPECT_EQ(written(parse(text)), text);
	// A gun name that holds a key would turn its line into another key's.
	EnemyFile bad = f;
	snprintf(bad.guns[1].name, sizeof(bad.guns[1].name), "enemyModel:");
	int leftOut = 0;
	// The key-like name is left out of its gun line and counted in leftOut. The gun still comes
	// back, nameless, and the model is unchanged.
	EnemyFile back = parse(written(bad, &leftOut));
	EXPECT_EQ(leftOut, 1);
	EXPECT_STREQ(back.model, "Models/d.obj");
	ASSERT_EQ(back.guns.size(), 2u);
	EXPECT_STREQ(back.guns[1].name, "");
}

TEST_F(EnemyRoom, LoadBareModelAndSaveSelectedEnemy) {
	// Each Enemy line gives a model or definition path and then four numbers. A path to a bare
	// model is used directly with every definition default.
	loadRoom("Enemy: Models/drone.obj\t0\t1\t0\t0\nEnemy: Enemies/floater.enemy\t3\t1\t0\t0\n");
	// A bare model path: that model, every default.
	Enemy* bare = enemy(0);
	ASSERT_NE(bare, nullptr);
	ASSERT_NE(bare->mesh, nullptr);
	EXPECT_EQ(bare->maxHull, 100);
	EXPECT_EQ(bare->gunCount, 0);
	EXPECT_EQ(bare->guns, nullptr);
	EXPECT_FALSE(bare->hasShieldSphere);
	EXPECT_NEAR(bare->bbMax.y, 1.0f, 1e-5f);

	Enemy* floater = enemy(1);
	ASSERT_NE(floater, nullptr);
	EXPECT_EQ(floater->floater, 1);
	EXPECT_EQ(floater->weaponCount, 1);
	EXPECT_TRUE(floater->hasShieldSphere);
	EXPECT_EQ(floater->shield, 20);

	// Nothing selected, or a live enemy rather than a spawn point: nothing written.
	EXPECT_FALSE(level->SaveEnemy("Enemies/none.enemy"));
	level->selected = floater;
	EXPECT_FALSE(level->SaveEnemy("Enemies/none.enemy"));
	EXPECT_FALSE(fileExists("Enemies/none.enemy"));
	// enemySpawns heads the spawn point list in load order, so the first entry is the bare model
	// and ->next is the floater.
	level->selected = level->enemySpawns;
	ASSERT_TRUE(level->SaveEnemy("Enemies/bare.enemy"));
	EXPECT_EQ(readFile("Enemies/bare.enemy"),
	          "enemyModel: Models/drone.obj\nmaxHull: 100\nmaxShield: 0\nfloater: 0\nisTurret: 0\n");
	level->selected = level->enemySpawns->next;
	ASSERT_TRUE(level->SaveEnemy("Enemies/copy.enemy"));
	// A path in a directory that does not exist makes the save fail.
	EXPECT_FALSE(level->SaveEnemy("no-such-dir/x.enemy"));

	// The editor places a spawn point; its boarder is built with the others
	// when the enemies are rebuilt from the spawn points.
	level->AddEnemy("Enemies/copy.enemy")->setPos(Vector(-3, 1, 2));
	EXPECT_EQ(enemy(2), nullptr);
	level->spawnEnemies();
	EXPECT_NE(enemy(0), nullptr);
	Enemy* again = enemy(2);
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(enemy(3), nullptr);
	EXPECT_EQ(again->homePos.x, -3.0f);
	EXPECT_EQ(again->homePos.z, 2.0f);
	EXPECT_EQ(again->floater, 1);
	EXPECT_EQ(again->maxShield, 20);
	ASSERT_EQ(again->gunCount, 1);
	// The gun name saved in copy.enemy comes back as the gun marker's laserColor.
	EXPECT_STREQ(again->gunMarkers[0].laserColor, "nose");
	ASSERT_EQ(again->exhaustCount, 1);
	EXPECT_EQ(again->exhaustMarkers[0].rotation.y, 180.0f);
}

TEST_F(EnemyRoom, BrokenDefinitionsGiveInertEnemiesAndKeepTheirLines) {
	// This definition has hull and a gun but no enemyModel line. missing.enemy does not exist at
	// all. Both still get enemies, so walker is the third, and only it counts as alive.
	writeFile("Enemies/nomodel.enemy", "maxHull: 50\ngunPosition: 0\t0\t1\t1\t1\t1\tg\n");
	loadRoom("Enemy: Enemies/nomodel.enemy\t1\t1\t1\t0\nEnemy: Enemies/missing.enemy\t2\t1\t2\t0\n"
	         "Enemy: Enemies/walker.enemy\t-5\t1\t0\t0\n");
	ASSERT_NE(enemy(2), nullptr);
	EXPECT_EQ(level->aliveEnemyCount(), 1);
	for (int i = 0; i < 2; i++) {
		Enemy* e = enemy(i);
		EXPECT_EQ(e->mesh, nullptr);
		Vector before = e->pos;
		// An enemy without a mesh stays put through updates, does not start dying when damaged,
		// and is never hit by rays.
		for (int t = 0; t < 50; t++) level->updateEnemies();
		e->damage(500);
		EXPECT_EQ(e->deathTimer, 0);
		EXPECT_EQ(e->pos.x, before.x);
		EXPECT_EQ(e->checkForRayCollision(e->pos - Vector(5, 0, 0), e->pos + Vector(5, 0, 0)), 0.0f);
	}
	// Saving the level writes every enemy line back, spawn points and all.
	ASSERT_TRUE(level->Save("Levels/saved.txt"));
	std::string saved = readFile("Levels/saved.txt");
	EXPECT_NE(saved.find("Enemy: Enemies/nomodel.enemy\t1.000000\t1.000000\t1.000000\t0"), std::string::npos);
	EXPECT_NE(saved.find("Enemy: Enemies/missing.enemy"), std::string::npos);
	EXPECT_NE(saved.find("Enemy: Enemies/walker.enemy\t-5.000000"), std::string::npos);
}
