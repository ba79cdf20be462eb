// Space level file reader: sections, keyed lines, matching order, the
// values a line without some fields takes, briefing text, node names and
// lines too long to read.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "level_file_helpers.h"

using namespace levelfile_test;

namespace {

void expectVec(const Vector& v, float x, float y, float z, const char* what) {
	EXPECT_FLOAT_EQ(v.x, x) << what;
	EXPECT_FLOAT_EQ(v.y, y) << what;
	EXPECT_FLOAT_EQ(v.z, z) << what;
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

}  // namespace

// Every section and keyed line of a file as the game writes it.
TEST(LevelFileRead, FullFixtureEveryRecordAndKey) {
	std::string text;
	ASSERT_TRUE(readFile(fixtureDir() + "full.txt", &text));
	auto lf = parse(text);
	EXPECT_EQ(lf->skippedLines, 0);
	EXPECT_EQ(lf->cutFields, 0);

	ASSERT_EQ(lf->ships.count, 3);
	const LevelShipRecord& s1 = lf->ships[1];
	EXPECT_STREQ(lf->ships[0].shipFile, "Ships/Talvok1.ship");
	EXPECT_STREQ(s1.shipFile, "Ships/erispirate.ship");
	expectVec(s1.pos, 1200.5f, -40, 3000.25f, "pos");
	expectVec(s1.rotForce, 0, 0.01f, 0, "rotForce");
	expectVec(s1.forward, 0, 0, -1, "forward");
	expectVec(s1.upAxis, 0, 1, 0, "up");
	expectVec(s1.sideAxis, 1, 0, 0, "side");
	EXPECT_EQ(s1.aiControlled, 1);
	EXPECT_EQ(s1.aiRoutine, 2);
	EXPECT_EQ(s1.allegiance, 2);
	EXPECT_EQ(lf->ships[2].allegiance, -1);
	EXPECT_EQ(lf->ships[2].aiControlled, 3);

	ASSERT_EQ(lf->billboards.count, 1);
	const LevelBillboardRecord& b = lf->billboards[0];
	EXPECT_STREQ(b.modelFile, "Models/billboard.obj");
	EXPECT_STREQ(b.imagePrefix, "Textures/Billboards/welcome");
	EXPECT_EQ(b.imageCount, 12);
	expectVec(b.pos, 300, 200, -600, "billboard pos");
	expectVec(b.rotForce, 0, 0.5f, 0, "billboard rotForce");
	expectVec(b.sideAxis, -1, 0, 0, "billboard side");

	ASSERT_EQ(lf->planets.count, 2);
	const LevelPlanetRecord& p = lf->planets[1];
	EXPECT_STREQ(p.planetFile, "Planets/saturn.planet");
	expectVec(p.pos, -12000, 800, 20000, "planet pos");
	expectVec(p.spin, 0, 0.01f, 0.005f, "planet spin");
	expectVec(p.scale, 2.5f, 2.5f, 2.5f, "planet scale");
	EXPECT_FLOAT_EQ(p.orbitSpeed, 0.001f);

	EXPECT_TRUE(lf->hasSunPosition);
	expectVec(lf->sunPosition, 5000, 1000, -20000, "sun");
	EXPECT_TRUE(lf->hasMissionObjective);
	EXPECT_EQ(lf->missionObjective, 2);

	ASSERT_EQ(lf->nodes.count, 3);
	EXPECT_STREQ(lf->nodes[0].missionFile, "Levels/mission1.txt");
	EXPECT_STREQ(lf->nodes[0].missionName, "First Contact");
	EXPECT_EQ(lf->nodes[0].locked, 0);
	EXPECT_STREQ(lf->nodes[1].missionName, "The Long Way Home");
	EXPECT_EQ(lf->nodes[1].locked, 1);
	expectVec(lf->nodes[1].pos, 50, 0, 200, "node pos");
	// A new node: no mission file and no name yet.
	EXPECT_STREQ(lf->nodes[2].missionFile, "");
	EXPECT_STREQ(lf->nodes[2].missionName, "");
	EXPECT_EQ(lf->nodes[2].locked, 1);

	ASSERT_EQ(lf->lights.count, 2);
	const LevelLightRecord& l = lf->lights[0];
	expectVec(l.pos, 10, 20, 30, "light pos");
	EXPECT_FLOAT_EQ(l.attenuation, 0.002f);
	EXPECT_FLOAT_EQ(l.flickerMax, 0.004f);
	EXPECT_FLOAT_EQ(l.flickerMin, 0.001f);
	EXPECT_FLOAT_EQ(l.flickerRange, 40);
	EXPECT_EQ(l.lightType, 1);
	expectVec(l.colour, 1, 0.5f, 0.25f, "light colour");

	ASSERT_EQ(lf->edges.count, 2);
	EXPECT_EQ(lf->edges[0].a, 2);
	EXPECT_EQ(lf->edges[0].b, 1);
	// Nodes 2 and 3 lie at the same z: the edge is still there.
	EXPECT_EQ(lf->edges[1].a, 3);
	EXPECT_EQ(lf->edges[1].b, 2);

	ASSERT_EQ(lf->nebulae.count, 1);
	const LevelNebulaRecord& n = lf->nebulae[0];
	EXPECT_EQ(n.baseCount, 150);
	EXPECT_FLOAT_EQ(n.spriteSize, 40);
	EXPECT_FLOAT_EQ(n.radiusXZ, 800);
	EXPECT_FLOAT_EQ(n.radiusY, 300);
	expectVec(n.pos, 2000, 100, -3000, "nebula pos");
	expectVec(n.colour, 0.6f, 0.2f, 0.8f, "nebula colour");
	EXPECT_FLOAT_EQ(n.minAlpha, 0.1f);

	ASSERT_EQ(lf->triggers.count, 2);
	const LevelTriggerRecord& t = lf->triggers[0];
	expectVec(t.pos, 100, 0, 500, "trigger pos");
	EXPECT_EQ(t.voiceIndex, 3);
	EXPECT_FLOAT_EQ(t.range, 35);
	EXPECT_STREQ(t.voiceFile, "Sounds/Voices/warning.ogg");
	EXPECT_EQ(t.action, 2);
	EXPECT_EQ(t.condition, 1);
	EXPECT_EQ(t.waitForSilence, 1);
	// A trigger without a voice keeps the fields after the voice in place.
	const LevelTriggerRecord& t2 = lf->triggers[1];
	EXPECT_STREQ(t2.voiceFile, "");
	EXPECT_EQ(t2.action, -1);
	EXPECT_EQ(t2.condition, 0);
	EXPECT_EQ(t2.waitForSilence, 0);

	EXPECT_TRUE(lf->hasSkyScape);
	EXPECT_EQ(lf->skyScape, 1);
	EXPECT_TRUE(lf->hasUseSun);
	EXPECT_EQ(lf->useSun, 1);
	EXPECT_TRUE(lf->hasGlobalRange);
	EXPECT_EQ(lf->globalRange, 6000);
	EXPECT_TRUE(lf->hasCommanderVoice);
	EXPECT_STREQ(lf->commanderVoice, "Sounds/Voices/commander1.ogg");

	EXPECT_TRUE(lf->hasBriefing);
	EXPECT_EQ(lf->briefingLineCount, 30);
	EXPECT_STREQ(lf->briefing[0], "Commander, the pirates's carrier was sighted near Earth.");
	EXPECT_STREQ(lf->briefing[1], "");
	EXPECT_STREQ(lf->briefing[2], "Take the fighters out and bring it down.");
	EXPECT_STREQ(lf->briefing[29], "");
}

// A file edited by hand: CR LF line ends, blanks for tabs, short records,
// a comment before the first header, keys inside sections.
TEST(LevelFileRead, HandEditedFixture) {
	std::string text;
	ASSERT_TRUE(readFile(fixtureDir() + "hand_edited.txt", &text));
	auto lf = parse(text);
	ASSERT_EQ(lf->ships.count, 3);
	EXPECT_STREQ(lf->ships[0].shipFile, "Ships/Fighter1.ship");
	expectVec(lf->ships[0].pos, 10, 20, 30, "fighter");
	EXPECT_STREQ(lf->ships[1].shipFile, "Ships/icarus.ship");
	EXPECT_EQ(lf->ships[1].aiControlled, 2);
	EXPECT_EQ(lf->ships[1].aiRoutine, 0);
	EXPECT_STREQ(lf->ships[2].shipFile, "Ships/alien.ship");
	expectVec(lf->ships[2].pos, 1, 2, 3, "alien takes the previous position");
	expectVec(lf->ships[2].forward, 0, 0, -1, "alien takes the previous forward");
	ASSERT_EQ(lf->planets.count, 2);
	expectVec(lf->planets[1].pos, 100, 200, 300, "venus");
	ASSERT_EQ(lf->lights.count, 1);
	expectVec(lf->sunPosition, 1, 2, 0, "sun");
	ASSERT_EQ(lf->nodes.count, 2);
	EXPECT_STREQ(lf->nodes[0].missionName, "Outpost");
	EXPECT_STREQ(lf->nodes[1].missionName, "Three Word Name");
	ASSERT_EQ(lf->edges.count, 1);
	ASSERT_EQ(lf->briefingLineCount, 3);
	EXPECT_STREQ(lf->briefing[0], "It's a trap.");
	EXPECT_STREQ(lf->briefing[1], "");
	EXPECT_STREQ(lf->briefing[2], "Second paragraph.");
	// The comment line, the light that is not a number, the edge to no node.
	EXPECT_EQ(lf->skippedLines, 3);
}

// The first key found decides what a line is, in a fixed order, wherever
// in the line it stands; a record line that contains one is taken as it.
TEST(LevelFileRead, MatchingOrder) {
	struct Case {
		const char* name;
		const char* text;
		int ships, planets, billboards, lights, nebulae, triggers, nodes, briefingLines;
	};
	const Case cases[] = {
		{"record holding a header opens that section", "Ships:\nShips/a.ship 1 2 3 Lights: on\n1 2 3\n", 0, 0, 0, 1, 0, 0, 0, 0},
		{"Ships: is tried before Planets:", "Planets: Ships:\nx 1 2 3\n", 1, 0, 0, 0, 0, 0, 0, 0},
		{"Lights: before Briefing:", "Briefing: Lights:\n1 2 3\n", 0, 0, 0, 1, 0, 0, 0, 0},
		{"Trigger: before node:", "Trigger: 1 2 3 node: 4\n", 0, 0, 0, 0, 0, 1, 0, 0},
		{"Nebulae: before Trigger:", "Nebulae: 5 Trigger:\n", 0, 0, 0, 0, 1, 0, 0, 0},
		{"a key does not close the section", "Billboards:\nsunPosition: 1 2 3\nm p 2 0 0 0\n", 0, 0, 1, 0, 0, 0, 0, 0},
		{"briefing line with a key is the key", "Briefing:\none\nthe skyScape: is red\ntwo\n", 0, 0, 0, 0, 0, 0, 0, 2},
		{"briefing line with a header ends the briefing", "Briefing:\none\nShips: are coming\nx 1 2 3\n", 1, 0, 0, 0, 0, 0, 0, 1},
		{"records before the first header", "Ships/a.ship 1 2 3\nShips:\n", 0, 0, 0, 0, 0, 0, 0, 0},
		{"headers are case-sensitive", "ships:\nx 1 2 3\n", 0, 0, 0, 0, 0, 0, 0, 0},
		{"a key mid-line", "Ships:\nx 1 2 3\nold node: 1 2 3 f 0\n", 1, 0, 0, 0, 0, 0, 1, 0},
	};
	for (const Case& c : cases) {
		auto lf = parse(c.text);
		EXPECT_EQ(lf->ships.count, c.ships) << c.name;
		EXPECT_EQ(lf->planets.count, c.planets) << c.name;
		EXPECT_EQ(lf->billboards.count, c.billboards) << c.name;
		EXPECT_EQ(lf->lights.count, c.lights) << c.name;
		EXPECT_EQ(lf->nebulae.count, c.nebulae) << c.name;
		EXPECT_EQ(lf->triggers.count, c.triggers) << c.name;
		EXPECT_EQ(lf->nodes.count, c.nodes) << c.name;
		EXPECT_EQ(lf->briefingLineCount, c.briefingLines) << c.name;
	}
	// The key that won is the one whose value was read.
	auto lf = parse("useSun: 0 globalRange: 5\ncommanderVoice: v.ogg Ships:\n");
	EXPECT_EQ(lf->useSun, 0);
	EXPECT_FALSE(lf->hasGlobalRange);
	EXPECT_EQ(lf->globalRange, 4000);
	EXPECT_FALSE(lf->hasCommanderVoice);
	// A node line may hold a later key: it stays a node, with that text in its name.
	lf = parse("node: 1\t2\t3\tf\t0\tname edge: 1 1\n");
	ASSERT_EQ(lf->nodes.count, 1);
	EXPECT_STREQ(lf->nodes[0].missionName, "name edge: 1 1");
	EXPECT_EQ(lf->edges.count, 0);
}

// Keyed values: what each line sets, and what a line that lacks its value
// leaves. The running level's values are put in before the parse, as
// SolarSystem::Load does.
TEST(LevelFileRead, KeyedLines) {
	struct Case {
		const char* text;
		Vector sun;
		int objective, sky, useSun, range;
		const char* voice;
	};
	// Preset: sun (10, 20, 30), objective 5, sky 1, useSun 1, range 4000, voice "old.ogg".
	const Case cases[] = {
		{"sunPosition: 1.5\t-2\t3e3\n", Vector(1.5f, -2, 3000), 5, 1, 1, 4000, "old.ogg"},
		{"sunPosition: 7\n", Vector(7, 20, 30), 5, 1, 1, 4000, "old.ogg"},
		{"sunPosition: 1 nan 3\n", Vector(1, 20, 30), 5, 1, 1, 4000, "old.ogg"},
		{"  sunPosition: 4 5 6\n", Vector(4, 5, 6), 5, 1, 1, 4000, "old.ogg"},
		{"sunPosition:4\t5\t6\r\n", Vector(4, 5, 6), 5, 1, 1, 4000, "old.ogg"},
		{"missionObjective: 3\n", Vector(10, 20, 30), 3, 1, 1, 4000, "old.ogg"},
		{"missionObjective:\n", Vector(10, 20, 30), 5, 1, 1, 4000, "old.ogg"},
		{"skyScape: 2\n", Vector(10, 20, 30), 5, 2, 1, 4000, "old.ogg"},
		{"skyScape:\n", Vector(10, 20, 30), 5, 0, 1, 4000, "old.ogg"},
		{"useSun: 0\n", Vector(10, 20, 30), 5, 1, 0, 4000, "old.ogg"},
		{"useSun: x\n", Vector(10, 20, 30), 5, 1, 1, 4000, "old.ogg"},
		{"globalRange: 12000\n", Vector(10, 20, 30), 5, 1, 1, 12000, "old.ogg"},
		{"globalRange: 99999999999999\n", Vector(10, 20, 30), 5, 1, 1, INT_MAX, "old.ogg"},
		{"globalRange: -99999999999999\n", Vector(10, 20, 30), 5, 1, 1, INT_MIN, "old.ogg"},
		{"commanderVoice: Sounds/c.ogg\n", Vector(10, 20, 30), 5, 1, 1, 4000, "Sounds/c.ogg"},
		{"commanderVoice: -\n", Vector(10, 20, 30), 5, 1, 1, 4000, ""},
		{"commanderVoice: \n", Vector(10, 20, 30), 5, 1, 1, 4000, "old.ogg"},
		{"missionObjective: 1\nmissionObjective: 4\n", Vector(10, 20, 30), 4, 1, 1, 4000, "old.ogg"},
	};
	for (const Case& c : cases) {
		LevelFile lf;
		lf.sunPosition = Vector(10, 20, 30);
		lf.missionObjective = 5;
		lf.skyScape = 1;
		strcpy(lf.commanderVoice, "old.ogg");
		parseLevelFile(c.text, strlen(c.text), &lf);
		EXPECT_FLOAT_EQ(lf.sunPosition.x, c.sun.x) << c.text;
		EXPECT_FLOAT_EQ(lf.sunPosition.y, c.sun.y) << c.text;
		EXPECT_FLOAT_EQ(lf.sunPosition.z, c.sun.z) << c.text;
		EXPECT_EQ(lf.missionObjective, c.objective) << c.text;
		EXPECT_EQ(lf.skyScape, c.sky) << c.text;
		EXPECT_EQ(lf.useSun, c.useSun) << c.text;
		EXPECT_EQ(lf.globalRange, c.range) << c.text;
		EXPECT_STREQ(lf.commanderVoice, c.voice) << c.text;
	}
	// The flags tell which keys the file had; a file without
	// missionObjective keeps the previous level's objective.
	LevelFile lf;
	lf.missionObjective = 7;
	const char* text = "Ships:\nx 1 2 3\n";
	parseLevelFile(text, strlen(text), &lf);
	EXPECT_FALSE(lf.hasSunPosition || lf.hasMissionObjective || lf.hasSkyScape || lf.hasUseSun ||
	             lf.hasGlobalRange || lf.hasCommanderVoice || lf.hasBriefing);
	EXPECT_EQ(lf.missionObjective, 7);
}

// A record line that lacks trailing fields: rotForce, the AI fields and a
// planet's scale are reset per line, everything else is what the reader
// parsed last, from any kind of record.
TEST(LevelFileRead, MissingFieldsTakeDefaultsOrThePreviousRecord) {
	auto lf = parse(
		"Ships:\n"
		"A 1 2 3 .1 .2 .3 1 0 0 0 0 1 0 1 0 5 6 7\n"
		"B\n"
		"C 9\n");
	ASSERT_EQ(lf->ships.count, 3);
	const LevelShipRecord& b = lf->ships[1];
	expectVec(b.pos, 1, 2, 3, "B pos");
	expectVec(b.rotForce, 0, 0, 0, "B rotForce is reset");
	expectVec(b.forward, 1, 0, 0, "B forward");
	expectVec(b.upAxis, 0, 0, 1, "B up");
	expectVec(b.sideAxis, 0, 1, 0, "B side");
	EXPECT_EQ(b.aiControlled, 0);
	EXPECT_EQ(b.aiRoutine, 0);
	EXPECT_EQ(b.allegiance, 0);
	expectVec(lf->ships[2].pos, 9, 2, 3, "C pos");

	// The first ship of a file without axes gets the ship's own.
	lf = parse("Ships:\nA\n");
	expectVec(lf->ships[0].pos, 0, 0, 0, "first pos");
	expectVec(lf->ships[0].forward, 0, 0, 1, "first forward");
	expectVec(lf->ships[0].upAxis, 0, 1, 0, "first up");
	expectVec(lf->ships[0].sideAxis, -1, 0, 0, "first side");

	lf = parse("Planets:\nP 1 2 3 4 5 6 7 8 9 0.5\nQ 10\n");
	ASSERT_EQ(lf->planets.count, 2);
	expectVec(lf->planets[1].pos, 10, 2, 3, "Q pos");
	expectVec(lf->planets[1].spin, 4, 5, 6, "Q spin");
	expectVec(lf->planets[1].scale, 1, 1, 1, "Q scale is reset");
	EXPECT_FLOAT_EQ(lf->planets[1].orbitSpeed, 0.5f);

	lf = parse("Billboards:\nM pre 3 1 2 3\nN\n");
	ASSERT_EQ(lf->billboards.count, 2);
	EXPECT_STREQ(lf->billboards[1].imagePrefix, "pre");
	EXPECT_EQ(lf->billboards[1].imageCount, 3);
	expectVec(lf->billboards[1].pos, 1, 2, 3, "N pos");

	// The previous position crosses kinds of record.
	lf = parse("Ships:\nA 5 6 7\nTrigger:\nnode:\nNebulae:\nPlanets:\nP\n");
	expectVec(lf->triggers[0].pos, 5, 6, 7, "trigger");
	expectVec(lf->nodes[0].pos, 5, 6, 7, "node");
	expectVec(lf->nebulae[0].pos, 5, 6, 7, "nebula");
	expectVec(lf->planets[0].pos, 5, 6, 7, "planet");

	// A light is read into a fresh light: its defaults, not the last light's.
	lf = parse("Lights:\n1 2 3 0.5 0.6 0.7 8 1 0.1 0.2 0.3\n4\n");
	ASSERT_EQ(lf->lights.count, 2);
	const LevelLightRecord& l = lf->lights[1];
	expectVec(l.pos, 4, 0, 0, "light pos");
	EXPECT_FLOAT_EQ(l.attenuation, 0.1f);
	EXPECT_FLOAT_EQ(l.flickerMax, 0);
	EXPECT_FLOAT_EQ(l.flickerMin, 0);
	EXPECT_FLOAT_EQ(l.flickerRange, 0);
	EXPECT_EQ(l.lightType, 0);
	expectVec(l.colour, 1, 1, 1, "light colour");

	// Keyed records with nothing but their key.
	lf = parse("Nebulae:\nTrigger:\nnode:\n");
	const LevelNebulaRecord& n = lf->nebulae[0];
	EXPECT_EQ(n.baseCount, 100);
	EXPECT_FLOAT_EQ(n.spriteSize, 0);
	EXPECT_FLOAT_EQ(n.radiusXZ, 0);
	EXPECT_FLOAT_EQ(n.radiusY, 0);
	expectVec(n.colour, 0, 0.6f, 0.3f, "nebula colour");
	EXPECT_FLOAT_EQ(n.minAlpha, 0);
	const LevelTriggerRecord& t = lf->triggers[0];
	EXPECT_EQ(t.voiceIndex, -1);
	EXPECT_FLOAT_EQ(t.range, 20);
	EXPECT_STREQ(t.voiceFile, "");
	EXPECT_EQ(t.action, -1);
	EXPECT_EQ(t.condition, 0);
	EXPECT_EQ(t.waitForSilence, 0);
	EXPECT_STREQ(lf->nodes[0].missionFile, "");
	EXPECT_EQ(lf->nodes[0].locked, 0);
	EXPECT_STREQ(lf->nodes[0].missionName, "");

	// A trigger written with range 35 reads back with 35.
	lf = parse("Trigger: 1 2 3 4 35\n");
	EXPECT_FLOAT_EQ(lf->triggers[0].range, 35);
	EXPECT_EQ(lf->triggers[0].voiceIndex, 4);
}

// Fields are read like scanf reads them: any white space between them, the
// first field that does not convert ends the record's fields.
TEST(LevelFileRead, FieldTolerance) {
	struct Case {
		const char* text;
		float x, y, z;
		int aiControlled;
	};
	const Case cases[] = {
		{"Ships:\n\t  a.ship   1\t\t2 \t3\r\n", 1, 2, 3, 0},
		{"Ships:\na.ship 1 2 3 0 0 0 0 0 1 0 1 0 -1 0 0 4\n", 1, 2, 3, 4},
		{"Ships:\na.ship +1.5e1 -.5 0x10\n", 15, -0.5f, 16, 0},
		{"Ships:\na.ship 1,5 2 3\n", 1, 0, 0, 0},			// ",5" ends the record
		{"Ships:\na.ship 1 inf 3 0 0 0 0 0 1 0 1 0 -1 0 0 4\n", 1, 0, 0, 0},
		{"Ships:\na.ship 1 2 1e39\n", 1, 2, 0, 0},		// too large for a float
		{"Ships:\na.ship 1 2 3 0 0 0 0 0 1 0 1 0 -1 0 0 2.7\n", 1, 2, 3, 2},
	};
	for (const Case& c : cases) {
		auto lf = parse(c.text);
		ASSERT_EQ(lf->ships.count, 1) << c.text;
		expectVec(lf->ships[0].pos, c.x, c.y, c.z, c.text);
		EXPECT_EQ(lf->ships[0].aiControlled, c.aiControlled) << c.text;
	}
	// A NUL byte ends a line's text, as it ends a C string.
	std::string nul("Ships:\nab\0cd 1 2 3\n", 19);
	auto lf = parse(nul);
	ASSERT_EQ(lf->ships.count, 1);
	EXPECT_STREQ(lf->ships[0].shipFile, "ab");
}

// Lines that make no record are dropped, not turned into records of junk.
TEST(LevelFileRead, LinesWithoutARecordAreDropped) {
	struct Case {
		const char* name;
		const char* text;
		int records;	// of the one section the text opens
		int skipped;
	};
	const Case cases[] = {
		{"blank ship lines", "Ships:\n\n   \n\t\r\n", 0, 0},
		{"blank planet lines", "Planets:\n\n", 0, 0},
		{"light that is not a number", "Lights:\nlamp 1 2 3\n", 0, 1},
		{"billboard image count too large", "Billboards:\nm p 4097\n", 0, 1},
		{"billboard image count negative", "Billboards:\nm p -1\n", 0, 1},
		{"billboard without images is kept", "Billboards:\nm p 0\n", 1, 0},
		{"nebula too large", "Nebulae: 100001\n", 0, 1},
		{"nebula negative", "Nebulae: -5\n", 0, 1},
		{"nebula at the limit", "Nebulae: 100000\n", 1, 0},
	};
	for (const Case& c : cases) {
		auto lf = parse(c.text);
		int records = lf->ships.count + lf->planets.count + lf->lights.count + lf->billboards.count + lf->nebulae.count;
		EXPECT_EQ(records, c.records) << c.name;
		EXPECT_EQ(lf->skippedLines, c.skipped) << c.name;
	}
}

TEST(LevelFileRead, BriefingText) {
	// 0x92, the Windows right single quote, becomes an apostrophe; an empty
	// line is an empty briefing line; CR LF ends are not part of the text.
	auto lf = parse("Briefing:\nIt\x92s ours\r\n\r\nDon\x92t lose it\x92\n");
	ASSERT_TRUE(lf->hasBriefing);
	ASSERT_EQ(lf->briefingLineCount, 3);
	EXPECT_STREQ(lf->briefing[0], "It's ours");
	EXPECT_STREQ(lf->briefing[1], "");
	EXPECT_STREQ(lf->briefing[2], "Don't lose it'");

	// At most 30 lines; the rest is dropped, keys after it still count.
	std::string text = "Briefing:\n";
	for (int i = 0; i < 35; i++) text += "line " + std::to_string(i) + "\n";
	text += "useSun: 0\n";
	lf = parse(text);
	EXPECT_EQ(lf->briefingLineCount, 30);
	EXPECT_STREQ(lf->briefing[29], "line 29");
	EXPECT_EQ(lf->skippedLines, 5);
	EXPECT_EQ(lf->useSun, 0);

	// A second header starts the briefing again.
	lf = parse("Briefing:\nold one\nold two\nBriefing:\nnew\n");
	EXPECT_EQ(lf->briefingLineCount, 1);
	EXPECT_STREQ(lf->briefing[0], "new");
	EXPECT_STREQ(lf->briefing[1], "");

	// The longest line a file may hold is kept whole.
	std::string longest = repeat('b', LEVEL_LINE_MAX - 1);
	lf = parse("Briefing:\n" + longest + "\n");
	ASSERT_EQ(lf->briefingLineCount, 1);
	EXPECT_EQ(std::string(lf->briefing[0]), longest);

	// Without a header the briefing the caller had stays.
	LevelFile keep;
	strcpy(keep.briefing[0], "previous level");
	const char* t = "Ships:\n";
	parseLevelFile(t, strlen(t), &keep);
	EXPECT_FALSE(keep.hasBriefing);
	EXPECT_STREQ(keep.briefing[0], "previous level");
}

// A node's name is the text after the last tab, without the line end, so
// it may hold blanks.
TEST(LevelFileRead, NodeNames) {
	struct Case {
		const char* name;
		std::string text;
		const char* file;
		int locked;
		std::string missionName;
		int cut;
	};
	const Case cases[] = {
		{"three words", "node: 1\t2\t3\tLevels/m.txt\t1\tThree Word Name\n", "Levels/m.txt", 1, "Three Word Name", 0},
		{"CR LF end", "node: 1\t2\t3\tLevels/m.txt\t0\tThe Name\r\n", "Levels/m.txt", 0, "The Name", 0},
		{"last line without end", "node: 1\t2\t3\tf\t0\tLast One", "f", 0, "Last One", 0},
		{"blanks only: one word", "node: 1 2 3 f 1 Big Name\n", "f", 1, "Big", 0},
		{"empty name", "node: 1\t2\t3\tf\t1\t\n", "f", 1, "", 0},
		{"trailing blanks kept", "node: 1\t2\t3\tf\t1\tName  \n", "f", 1, "Name  ", 0},
		{"placeholder file", "node: 1\t2\t3\t-\t1\tNew\n", "", 1, "New", 0},
		{"name cut to its buffer", "node: 1\t2\t3\tf\t1\t" + repeat('n', 150) + "\n", "f", 1, repeat('n', 99), 1},
		{"file cut to its buffer", "node: 1\t2\t3\t" + repeat('f', 120) + "\t1\tN\n", nullptr, 1, "N", 1},
	};
	for (const Case& c : cases) {
		auto lf = parse(c.text);
		ASSERT_EQ(lf->nodes.count, 1) << c.name;
		const LevelNodeRecord& n = lf->nodes[0];
		expectVec(n.pos, 1, 2, 3, c.name);
		if (c.file) EXPECT_STREQ(n.missionFile, c.file) << c.name;
		else EXPECT_EQ(strlen(n.missionFile), sizeof(n.missionFile) - 1) << c.name;
		EXPECT_EQ(n.locked, c.locked) << c.name;
		EXPECT_EQ(std::string(n.missionName), c.missionName) << c.name;
		EXPECT_EQ(lf->cutFields, c.cut) << c.name;
	}
}

// Edges name nodes by their number in file order (1, 2, 3 ...). Edges that
// name no node read so far, join a node to itself or repeat an edge are
// dropped: the map could not link them.
TEST(LevelFileRead, Edges) {
	const std::string nodes = "node: 0 0 0 a 0\tA\nnode: 0 0 5 b 0\tB\nnode: 0 0 5 c 0\tC\n";
	struct Case {
		const char* edges;
		int count;
		int skipped;
	};
	const Case cases[] = {
		{"edge: 2 1\n", 1, 0},
		{"edge: 3\t2\n", 1, 0},				// equal z
		{"edge: 1 4\n", 0, 1},				// no node 4
		{"edge: 0 1\n", 0, 1},
		{"edge: -1 2\n", 0, 1},
		{"edge: 1\n", 0, 1},					// both numbers are needed
		{"edge: x 1\n", 0, 1},
		{"edge: 2 2\n", 0, 1},
		{"edge: 1 2\nedge: 2 1\nedge: 1 2\n", 1, 2},
		{"edge: 1 2\nedge: 2 3\nedge: 3 1\n", 3, 0},
	};
	for (const Case& c : cases) {
		auto lf = parse(nodes + c.edges);
		EXPECT_EQ(lf->edges.count, c.count) << c.edges;
		EXPECT_EQ(lf->skippedLines, c.skipped) << c.edges;
	}
	// An edge before its nodes names nothing yet.
	auto lf = parse("edge: 1 2\n" + nodes);
	EXPECT_EQ(lf->edges.count, 0);
	// The order of the two numbers is kept.
	lf = parse(nodes + "edge: 3 1\n");
	EXPECT_EQ(lf->edges[0].a, 3);
	EXPECT_EQ(lf->edges[0].b, 1);
}

// A line longer than the reader takes (LEVEL_LINE_MAX bytes with its line
// end) is skipped whole: its tail is not read as a line of its own.
TEST(LevelFileRead, OverLongLinesAreSkippedWhole) {
	// "x.ship" and blanks padded to an exact length; the line end is added.
	auto shipLine = [](size_t len) {
		std::string s = "x.ship 1 2 3";
		return s + repeat(' ', len - s.size()) + "\n";
	};
	struct Case {
		const char* name;
		std::string text;
		int ships;
		int lights;
		int skipped;
	};
	const Case cases[] = {
		{"longest line read", "Ships:\n" + shipLine(LEVEL_LINE_MAX - 1), 1, 0, 0},
		{"one byte more skipped", "Ships:\n" + shipLine(LEVEL_LINE_MAX), 0, 0, 1},
		{"CR counts toward the length", "Ships:\n" + shipLine(LEVEL_LINE_MAX - 1).substr(0, LEVEL_LINE_MAX - 1) + "\r\n", 0, 0, 1},
		{"the next line is read", "Ships:\n" + shipLine(300) + "y.ship 4 5 6\n", 1, 0, 1},
		{"a header in the tail is no header",
		 "Ships:\n" + repeat('z', 260) + "Lights:\n" + "y.ship 4 5 6\n", 1, 0, 1},
		{"a record in the tail is no record", "Lights:\n" + repeat('z', LEVEL_LINE_MAX) + " 1 2 3\n", 0, 0, 1},
		{"last line without end", "Ships:\n" + shipLine(LEVEL_LINE_MAX).substr(0, LEVEL_LINE_MAX), 0, 0, 1},
		{"last line without end, short enough", "Ships:\n" + shipLine(LEVEL_LINE_MAX).substr(0, LEVEL_LINE_MAX - 1), 1, 0, 0},
		{"a very long line", "Ships:\n" + repeat('q', 100000) + "\nw.ship\n", 1, 0, 1},
	};
	for (const Case& c : cases) {
		auto lf = parse(c.text);
		EXPECT_EQ(lf->ships.count, c.ships) << c.name;
		EXPECT_EQ(lf->lights.count, c.lights) << c.name;
		EXPECT_EQ(lf->skippedLines, c.skipped) << c.name;
	}
	// An over-long briefing line takes no briefing line.
	auto lf = parse("Briefing:\none\n" + repeat('b', 400) + "\ntwo\n");
	EXPECT_EQ(lf->briefingLineCount, 2);
	EXPECT_STREQ(lf->briefing[1], "two");
}

// The arrays grow in file order and stop at LEVEL_MAX_RECORDS per kind.
TEST(LevelFileRead, RecordCountIsBounded) {
	std::string text = "Ships:\n";
	for (int i = 0; i < LEVEL_MAX_RECORDS + 3; i++) text += "s" + std::to_string(i) + "\n";
	auto lf = parse(text);
	ASSERT_EQ(lf->ships.count, LEVEL_MAX_RECORDS);
	EXPECT_STREQ(lf->ships[0].shipFile, "s0");
	EXPECT_EQ(std::string(lf->ships[LEVEL_MAX_RECORDS - 1].shipFile), "s" + std::to_string(LEVEL_MAX_RECORDS - 1));
	EXPECT_EQ(lf->skippedLines, 3);

	// A second parse into the same object starts from empty records.
	parseLevelFile("Ships:\na\n", 9, lf.get());
	EXPECT_EQ(lf->ships.count, 1);
	EXPECT_EQ(lf->skippedLines, 0);
}

TEST(LevelFileRead, EmptyAndNullText) {
	LevelFile lf;
	parseLevelFile(nullptr, 0, &lf);
	EXPECT_EQ(lf.ships.count, 0);
	parseLevelFile("", 0, &lf);
	EXPECT_EQ(lf.ships.count, 0);
	EXPECT_EQ(lf.skippedLines, 0);
}
