// The space level headless: ship registry (paths, ids, deletion, sides),
// loading and saving level files, initial positions, billboards, the tick
// and the positional sounds. Meshes come from text, textures go through the
// recording hooks of test_ship_util.h.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Lazers.h"
#include "Light.h"
#include "MissionNode.h"
#include "Nebulae.h"
#include "Planet.h"
#include "SoundSystem.h"
#include "SpaceBillboard.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

// A function-local static, so recordReport, a plain function with no captures, can still collect
// messages; SolarTree::SetUp clears it, so each test starts with no reports.
std::vector<std::string>& reported() {
	static std::vector<std::string> v;
	return v;
}
// Installed as level.reportMessage. Each report text is copied into reported(), where a test can
// count the reports and search them for a path.
void recordReport(const char* text) { reported().push_back(text); }

// A scratch tree with a small fighter, a carrier that docks two turrets and
// a fighter, and level files written by the tests.
class SolarTree : public ShipTree {
protected:
	// The base SetUp must run first. It enters the scratch directory and installs the recording
	// texture hooks, and every relative path below depends on that.
	void SetUp() override {
		ShipTree::SetUp();
		mkdir("Levels", 0777);
		// The fighter box is 4 wide, 2 high and 6 long; the carrier box is 80 by 30 by 160, and
		// the turret is a cube of side 2.
		writeFile("Models/fighter.obj", boxObj(Vector(-2, -1, -3), Vector(2, 1, 3)));
		writeFile("Models/carrier.obj", boxObj(Vector(-40, -15, -80), Vector(40, 15, 80)));
		writeFile("Models/turret.obj", boxObj(Vector(-1, -1, -1), Vector(1, 1, 1)));
		writeFile("Ships/fighter.ship", fixture("fighter.ship"));
		writeFile("Ships/turret.ship", fixture("turret.ship"));
		writeFile("Ships/carrier.ship", fixture("carrier.ship"));
		// a, b and c are minimal ship files that share the fighter mesh. Tests use them where only
		// ids, order or counts matter.
		for (const char* n : {"a.ship", "b.ship", "c.ship"})
			writeFile(std::string("Ships/") + n, "shipModel: Models/fighter.obj\nmaxShield: 10\n");
		reported().clear();
	}
	// Turrets and docked ships sit in the same nextShip list as their carrier, so they are counted
	// too: a lone carrier counts as 4.
	static int countShips(SolarSystem& level) {
		int n = 0;
		for (Ship* s = level.shipList; s; s = s->nextShip) n++;
		return n;
	}
	// Compares pointers only and never dereferences one, so it can be given a ship that was just
	// deleted.
	static bool inList(SolarSystem& level, Ship* ship) {
		for (Ship* s = level.shipList; s; s = s->nextShip)
			if (s == ship) return true;
		return false;
	}
};

// Each case pairs the name passed to AddShip with the path the ship is expected to record. Forward
// slashes, backslashes and mixed separators all reduce to the base name under Ships/.
TEST_F(SolarTree, AddShipFindsTheFileByItsBaseName) {
	struct Case {
		const char* name;
		const char* path;
	} cases[] = {
		{"fighter.ship", "Ships/fighter.ship"},
		{"Ships/fighter.ship", "Ships/fighter.ship"},
		{"./elsewhere/deep/fighter.ship", "Ships/fighter.ship"},
		{"C:\\Game\\Ships\\fighter.ship", "Ships/fighter.ship"},
		{"mixed/dir\\fighter.ship", "Ships/fighter.ship"},
		{"Models/fighter.obj", "Models/fighter.obj"},
		{"Ships/fighter.obj.ship", "Models/fighter.obj.ship"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// A fresh level for each case, so ids, selection and the ship count do not carry over.
		SolarSystem level;
		Ship* s = level.AddShip(c.name, Vector(1, 2, 3));
		ASSERT_NE(nullptr, s);
		EXPECT_STREQ(c.path, s->shipFile);
		EXPECT_EQ(Vector(1, 2, 3).x, s->homePos.x);
		// AddShip also makes the new ship the selected one.
		EXPECT_EQ(s, level.selected);
		// The fighter fixture's hull of 150 differs from the class default of 100, which shows the
		// file was read and not just named.
		if (strcmp(c.path, "Ships/fighter.ship") == 0) EXPECT_EQ(150, s->maxHull);
	}
	SolarSystem level;
	EXPECT_EQ(nullptr, level.AddShip(nullptr, Vector()));
	// A missing file still gives a ship with the class defaults.
	Ship* ghost = level.AddShip("nothing.ship", Vector());
	ASSERT_NE(nullptr, ghost);
	EXPECT_EQ(100, ghost->maxHull);
	// The null call added nothing, while the ship for the missing file counts, so the total is 1.
	EXPECT_EQ(1, level.numLevelShips);
}

// A new ship gets one more than the largest id in use, so freeing id 1 does not make it free for
// reuse. Here d gets 3, not 1.
TEST_F(SolarTree, IdsFollowTheLargestSoNoneIsShared) {
	SolarSystem level;
	Ship* a = level.AddShip("a.ship", Vector());
	Ship* b = level.AddShip("b.ship", Vector());
	Ship* c = level.AddShip("c.ship", Vector());
	EXPECT_EQ(0, a->shipID);
	EXPECT_EQ(1, b->shipID);
	EXPECT_EQ(2, c->shipID);
	level.DeleteShip(b);
	Ship* d = level.AddShip("a.ship", Vector());
	EXPECT_EQ(3, d->shipID);
	EXPECT_EQ(c, level.findShipFromID(2));
	EXPECT_EQ(d, level.findShipFromID(3));
	// A deleted ship's id no longer finds anything.
	EXPECT_EQ(nullptr, level.findShipFromID(1));
	// A carrier's turrets and docked ships follow it directly.
	Ship* carrier = level.AddShip("carrier.ship", Vector());
	EXPECT_EQ(4, carrier->shipID);
	int id = 5;
	for (Ship* s = carrier->nextShip; s; s = s->nextShip, id++) {
		EXPECT_EQ(carrier, s->carrier);
		EXPECT_EQ(id, s->shipID);
	}
	// Ids 5, 6 and 7 go to the carrier's three children, so the loop ends with id at 8.
	EXPECT_EQ(8, id);
	// a, c, d and the carrier with its three children make 7; b was deleted.
	EXPECT_EQ(7, level.numLevelShips);
	carrier->shipID = 20;
	// Renumbers the children from the carrier's own id: 20 gives 21, 22 and 23.
	level.setTurretIDs(carrier);
	EXPECT_EQ(21, carrier->nextShip->shipID);
	EXPECT_EQ(23, carrier->nextShip->nextShip->nextShip->shipID);
	EXPECT_EQ(carrier, level.findShipFromObject(carrier));
	EXPECT_EQ(nullptr, level.findShipFromObject(nullptr));
}

// Points every kind of reference the level and the other ships can hold at one ship, then checks
// that DeleteShip clears each of them.
TEST_F(SolarTree, DeleteShipClearsEveryReference) {
	SolarSystem level;
	Ship* victim = level.AddShip("fighter.ship", Vector(0, 0, 50));
	Ship* hunter = level.AddShip("fighter.ship", Vector(0, 0, 0));
	Ship* player = level.AddShip("a.ship", Vector(10, 0, 0));
	// Guards the missiles[0] access below; a ship with no launchers would have no missile to aim.
	ASSERT_GT(hunter->launcherCount, 0);
	level.setP1Ship(player);
	hunter->targetShip = victim;
	hunter->escort = victim;
	hunter->missiles[0].targetShip = victim;
	player->syncShip = victim;
	player->targetShip = victim;
	level.nearestCollider = victim;
	level.nearestShip = victim;
	level.markerOwner = victim;
	level.markedShip = victim;
	level.timerTargetShip = victim;
	level.selected = level.picked = level.lastPicked = victim;
	level.addToObjectList(&level.selection, victim);
	level.addToObjectList(&level.selection, hunter);
	level.addToObjectList(&level.targetList, hunter);
	level.addToObjectList(&level.targetList, victim);
	level.dust.setShip(victim);
	// The bolt belongs to hunter's cannon, yet the test expects this slot to be cleared along with
	// the victim.
	level.nearestBolts[0] = &hunter->laserCannons[0].bolts[0];

	// From here on, victim is only compared and never dereferenced.
	level.DeleteShip(victim);
	EXPECT_FALSE(inList(level, victim));
	EXPECT_EQ(2, countShips(level));
	EXPECT_EQ(nullptr, hunter->targetShip);
	EXPECT_EQ(nullptr, hunter->escort);
	EXPECT_EQ(nullptr, hunter->missiles[0].targetShip);
	EXPECT_EQ(nullptr, player->syncShip);
	EXPECT_EQ(nullptr, player->targetShip);
	EXPECT_EQ(nullptr, level.nearestCollider);
	EXPECT_EQ(nullptr, level.nearestShip);
	EXPECT_EQ(nullptr, level.markerOwner);
	EXPECT_EQ(nullptr, level.markedShip);
	EXPECT_EQ(nullptr, level.timerTargetShip);
	EXPECT_EQ(nullptr, level.selected);
	EXPECT_EQ(nullptr, level.picked);
	EXPECT_EQ(nullptr, level.lastPicked);
	EXPECT_FALSE(level.objectInList(level.selection, victim));
	EXPECT_TRUE(level.objectInList(level.selection, hunter));
	EXPECT_EQ(nullptr, level.targetList);	// a target was lost: the list starts again
	EXPECT_EQ(nullptr, level.dust.dustShip);
	EXPECT_EQ(nullptr, level.nearestBolts[0]);
	// References to ships other than the deleted one are kept.
	EXPECT_EQ(player, level.p1Ship);

	level.DeleteShip(player);
	EXPECT_EQ(nullptr, level.p1Ship);
	// A null ship is ignored.
	level.DeleteShip(nullptr);
	// A ship that is not in the level is left alone.
	Ship* stranger = new Ship();
	// The stranger is still owned by the test, which deletes it itself; the level keeps its one
	// remaining ship, hunter.
	level.DeleteShip(stranger);
	EXPECT_EQ(1, countShips(level));
	delete stranger;
}

// carrier.ship brings two turrets and one docked ship. This test separates what deleteTurrets does
// to each kind of child from what DeleteShip does to children that are flying.
TEST_F(SolarTree, DeletingACarrierTakesItsTurretsAndReleasesDockedShips) {
	SolarSystem level;
	Ship* carrier = level.AddShip("carrier.ship", Vector());
	ASSERT_EQ(4, countShips(level));
	Ship* docked = nullptr;
	// The docked child is the one child that is not a turret.
	for (Ship* s = carrier->nextShip; s; s = s->nextShip)
		if (!s->isTurret && s->carrier == carrier) docked = s;
	ASSERT_NE(nullptr, docked);
	EXPECT_EQ(SHIP_DOCKED, docked->shipState);
	Ship* flyer = level.AddShip("fighter.ship", Vector(0, 0, 500));
	flyer->carrier = carrier;	// e.g. just launched
	flyer->shipState = SHIP_FLYING;

	// Five ships before the call: the carrier, its three children and flyer. The two turrets go,
	// leaving 3. The docked ship is released: it is set flying and its carrier pointer is cleared.
	level.deleteTurrets(carrier);
	EXPECT_EQ(3, countShips(level));	// two turrets gone
	EXPECT_EQ(SHIP_FLYING, docked->shipState);
	EXPECT_EQ(nullptr, docked->carrier);
	EXPECT_EQ(carrier, flyer->carrier);	// flying children are left as they are

	// Deleting the carrier itself leaves the docked ship and flyer, and clears flyer's carrier
	// pointer as well.
	level.DeleteShip(carrier);
	EXPECT_EQ(2, countShips(level));
	EXPECT_EQ(nullptr, flyer->carrier);	// nothing points at the freed carrier
}

TEST_F(SolarTree, AllegianceFollowsTheCarrierTreeExceptNeutralShips) {
	SolarSystem level;
	Ship* carrier = level.AddShip("carrier.ship", Vector());
	std::vector<Ship*> children;
	for (Ship* s = carrier->nextShip; s; s = s->nextShip) children.push_back(s);
	ASSERT_EQ(3u, children.size());
	carrier->allegiance = ALLEGIANCE_NEUTRAL;
	children[0]->allegiance = ALLEGIANCE_HOSTILE;
	children[1]->allegiance = ALLEGIANCE_NEUTRAL;
	children[2]->allegiance = ALLEGIANCE_ALIEN;
	// A neutral ship keeps neutral, even the carrier the call starts from. Every other child takes
	// the new side, whatever side it had before.
	level.setAllegiance(carrier, ALLEGIANCE_PIRATE);
	EXPECT_EQ(ALLEGIANCE_NEUTRAL, carrier->allegiance);
	EXPECT_EQ(ALLEGIANCE_PIRATE, children[0]->allegiance);
	EXPECT_EQ(ALLEGIANCE_NEUTRAL, children[1]->allegiance);
	EXPECT_EQ(ALLEGIANCE_PIRATE, children[2]->allegiance);
	EXPECT_TRUE(level.doesShipHaveChild(carrier));
	EXPECT_FALSE(level.doesShipHaveChild(children[0]));
	// The level now holds only pirate and neutral ships, and the test expects enemies to be found
	// for the service side only.
	EXPECT_TRUE(level.enemiesInWell(ALLEGIANCE_SERVICE));
	EXPECT_FALSE(level.enemiesInWell(ALLEGIANCE_PIRATE));
	// A loop made in the editor does not recurse for ever.
	carrier->carrier = children[0];
	// carrier and children[0] now point at each other as carriers, and the call must still return.
	level.setAllegiance(carrier, ALLEGIANCE_ALIEN);
	EXPECT_EQ(ALLEGIANCE_ALIEN, children[0]->allegiance);
	// The loop is undone before the level is destroyed.
	carrier->carrier = nullptr;
}

TEST_F(SolarTree, PlayerShipBoardingAndHiding) {
	SolarSystem level;
	Ship* carrier = level.AddShip("carrier.ship", Vector());
	// Becoming the player ship also makes a ship the dust ship.
	level.setP1Ship(carrier);
	EXPECT_EQ(carrier, level.dust.dustShip);
	Ship* turret = carrier->nextShip;
	ASSERT_TRUE(turret->isTurret);
	turret->pos = Vector(0, 0, 1);
	// The turret 1 unit from the origin is found, while from 5000 units away nothing is in reach.
	EXPECT_EQ(turret, level.getNearestBoardingShip(Vector()));
	EXPECT_EQ(nullptr, level.getNearestBoardingShip(Vector(5000, 0, 0)));
	level.setP1Ship(turret);
	EXPECT_EQ(carrier, level.dust.dustShip);	// a turret's dust is its carrier's

	turret->screenY = 100;
	level.addToObjectList(&level.targetList, turret);
	// A ship on screen is moved off it to -1000 and dropped from the target list.
	level.hideShip(turret);
	EXPECT_EQ(-1000, turret->screenY);
	EXPECT_EQ(nullptr, level.targetList);
	level.addToObjectList(&level.targetList, turret);
	level.hideShip(turret);	// already off screen: the list is not touched
	EXPECT_NE(nullptr, level.targetList);
}

// The c and a rows carry full orientation, AI and side fields, while the b rows give only a
// position. Loading puts the full rows first, in file order, followed by the b rows.
TEST_F(SolarTree, LoadPlacesShipsSortsThemAndKeepsTheFirst) {
	writeFile("Levels/order.txt",
	          "Ships:\n"
	          "Ships/c.ship\t1\t2\t3\t0\t0.01\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t2\t1\t3\n"
	          "Ships/b.ship\t4\t5\t6\n"
	          "Ships/a.ship\t7\t8\t9\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t2\t0\t1\n"
	          "Ships/b.ship\t10\t11\t12\n");
	SolarSystem level;
	level.Load("Levels/order.txt");
	std::vector<std::string> files;
	std::vector<int> ids;
	for (Ship* s = level.shipList; s; s = s->nextShip) {
		files.push_back(s->shipFile);
		ids.push_back(s->shipID);
	}
	EXPECT_EQ((std::vector<std::string>{"Ships/c.ship", "Ships/a.ship", "Ships/b.ship", "Ships/b.ship"}), files);
	EXPECT_EQ((std::vector<int>{0, 2, 1, 3}), ids);	// ids keep the file order
	Ship* c = level.shipList;
	// The sixth field of the c row, 0.01, is read back as the y part of the rotation force.
	EXPECT_FLOAT_EQ(0.01f, c->rotForce.y);
	EXPECT_FLOAT_EQ(3.0f, c->homePos.z);
	EXPECT_EQ(AI_CONTROL_DORMANT, c->aiControlled);
	EXPECT_EQ(SHIP_PARKED, c->shipState);
	EXPECT_EQ(1, c->aiRoutine);
	EXPECT_EQ(3, c->allegiance);
	Ship* a = c->nextShip;
	EXPECT_EQ(AI_CONTROL_DORMANT, a->aiControlled);
	EXPECT_EQ(SHIP_PARKED, a->shipState);
	// Load leaves no ship selected, unlike AddShip.
	EXPECT_EQ(nullptr, level.selected);
	EXPECT_STREQ("Levels/order.txt", level.levelPath);
}

// Checks the keys a level file can set, the briefing block, and which settings a later file
// without those keys leaves as they were.
TEST_F(SolarTree, LoadKeysBriefingAndWhatAFileLeavesAlone) {
	writeFile("Levels/keys.txt",
	          "missionObjective: 3\nskyScape: 2\nuseSun: 0\nglobalRange: 1500\ncommanderVoice: Sounds/c.ogg\n"
	          "sunPosition: 0\t0\t0\n"
	          "Briefing:\nIt\x92s a trap.\n\nSecond line.\n");
	writeFile("Levels/bare.txt", "Ships:\nShips/fighter.ship\t0\t0\t0\n");
	writeFile("Levels/sky9.txt", "skyScape: 9\n");
	SolarSystem level;
	level.Load("Levels/keys.txt");
	EXPECT_EQ(3, level.missionObjective);
	EXPECT_EQ(SKY_GREEN_NEBULA, level.skyScape);
	EXPECT_EQ(0, level.useSun);
	EXPECT_EQ(1500, level.globalRange);
	EXPECT_STREQ("Sounds/c.ogg", level.commanderVoice);
	// The test expects the non-ASCII byte after It to come back as a plain apostrophe. The empty
	// line of the briefing is kept as an empty entry.
	EXPECT_STREQ("It's a trap.", level.briefing[0]);
	EXPECT_STREQ("", level.briefing[1]);
	EXPECT_STREQ("Second line.", level.briefing[2]);
	// A sun at the origin must not yield a NaN direction.
	EXPECT_TRUE(std::isfinite(level.sunDirection.x) && std::isfinite(level.sunDirection.y));
	int greenFaces = 0;
	for (const std::string& t : loadedTextures()) greenFaces += t.find("GreenNebula") != std::string::npos;
	// One GreenNebula texture for each of the six sky faces.
	EXPECT_EQ(6, greenFaces);
	// A marker value, to show that loading bare.txt does not reset the briefing counter.
	level.briefingCounter = 77;

	// A file without the keys keeps them, except the commander voice; the
	// ship's detection range is capped by the global range.
	loadedTextures().clear();
	level.Load("Levels/bare.txt");
	EXPECT_EQ(3, level.missionObjective);
	EXPECT_EQ(SKY_GREEN_NEBULA, level.skyScape);
	// No sky set is loaded again: either nothing was loaded or the first texture is not a sky
	// face.
	EXPECT_TRUE(loadedTextures().empty() || loadedTextures()[0].find("SkyScapes") == std::string::npos);
	EXPECT_EQ(1500, level.globalRange);
	EXPECT_STREQ("", level.commanderVoice);
	EXPECT_STREQ("It's a trap.", level.briefing[0]);
	EXPECT_EQ(77, level.briefingCounter);
	ASSERT_NE(nullptr, level.shipList);
	EXPECT_EQ(1500, level.shipList->detectionRange);

	// An unknown sky set keeps the one shown.
	unsigned int* faces[6];
	// The handles are kept so that, after sky9.txt, the test can check that no face was replaced.
	for (int i = 0; i < 6; i++) faces[i] = level.skyTextures[i];
	level.Load("Levels/sky9.txt");
	EXPECT_EQ(SKY_GREEN_NEBULA, level.skyScape);
	for (int i = 0; i < 6; i++) EXPECT_EQ(faces[i], level.skyTextures[i]);
}

TEST_F(SolarTree, MissingLevelIsReportedAndLeavesAnEmptyLevel) {
	SolarSystem level;
	level.reportMessage = recordReport;
	// This ship must be gone after the failed load, so Load empties the level even when the file
	// cannot be read.
	level.AddShip("fighter.ship", Vector());
	level.Load("Levels/none.txt");
	EXPECT_EQ(nullptr, level.shipList);
	ASSERT_EQ(1u, reported().size());
	EXPECT_NE(std::string::npos, reported()[0].find("Levels/none.txt"));
	// A save that cannot be written is reported too, and nothing is left.
	EXPECT_FALSE(level.Save("no-such-folder/x.txt"));
	EXPECT_EQ(2u, reported().size());
	// Neither the target nor a .tmp file beside it may remain.
	EXPECT_FALSE(fileExists("no-such-folder/x.txt.tmp"));
}

TEST_F(SolarTree, LoadBuildsEveryKindOfContent) {
	writeFile("Models/quad.obj", boxObj(Vector(-5, -5, 0), Vector(5, 5, 0.1f)));
	writeFile("Levels/all.txt",
	          "Billboards:\n"
	          "Models/quad.obj\tTextures/bb/seq\t3\t1\t2\t3\t0\t0.5\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\n"
	          "Models/quad.obj\tTextures/bb/none\t0\t0\t0\t0\n"
	          "Lights:\n"
	          "10\t20\t30\t0.002\t0.004\t0.001\t40\t1\t1\t0.5\t0.25\n"
	          "Nebulae: 150\t40\t800\t300\t2000\t0\t100\t0.5\t0.2\t0.7\t0.1\n"
	          "Trigger: 5\t6\t7\t0\t35\tSounds/t.ogg\t1\t2\t1\n"
	          "node: 0\t0\t100\tLevels/m1.txt\t0\tFirst Contact\n"
	          "node: 50\t0\t100\tLevels/m2.txt\t1\tLevel Ground\n"
	          "node: 90\t0\t10\t-\t1\t\n"
	          "edge: 1\t2\n"
	          "edge: 3\t1\n");
	SolarSystem level;
	level.Load("Levels/all.txt");
	ASSERT_NE(nullptr, level.billboardList);
	SpaceBillboard* b = level.billboardList;
	EXPECT_EQ(3, b->imageCount);
	EXPECT_STREQ("Textures/bb/seq", b->imagePrefix);
	EXPECT_FLOAT_EQ(0.5f, b->rotForce.y);
	EXPECT_FLOAT_EQ(2.0f, b->pos.y);
	ASSERT_NE(nullptr, b->nextBillboard);
	EXPECT_EQ(0, b->nextBillboard->imageCount);
	// The cursor is left on the last billboard read.
	EXPECT_EQ(b->nextBillboard, level.billboardCursor);
	ASSERT_NE(nullptr, level.lights);
	Light* l = level.lights;
	EXPECT_FLOAT_EQ(30.0f, l->pos.z);
	EXPECT_FLOAT_EQ(0.002f, l->attenuation);
	// The eased value starts at the loaded attenuation rather than easing toward it.
	EXPECT_FLOAT_EQ(0.002f, l->easedAttenuation);
	EXPECT_FLOAT_EQ(40.0f, l->flickerPeriod);
	EXPECT_EQ(1, l->lightType);
	ASSERT_NE(nullptr, level.nebulaList);
	EXPECT_EQ(150, level.nebulaList->baseCount);
	// 150 base sprites at detail 0.6 give 90.
	EXPECT_EQ(90, level.nebulaList->spriteCount);	// detail 0.6
	EXPECT_FLOAT_EQ(100.0f, level.nebulaList->pos.z);
	EXPECT_FLOAT_EQ(0.1f, level.nebulaList->minAlpha);
	ASSERT_NE(nullptr, level.triggerList);
	EXPECT_FLOAT_EQ(35.0f, level.triggerList->bbMax.x);
	EXPECT_STREQ("Sounds/t.ogg", level.triggerList->voiceFile);
	EXPECT_EQ(2, level.triggerList->condition);
	// Nodes take ids 1, 2 and 3 in file order, and the edge lines refer to those ids.
	MissionNode* n1 = level.findNodeByID(1);
	MissionNode* n2 = level.findNodeByID(2);
	MissionNode* n3 = level.findNodeByID(3);
	ASSERT_TRUE(n1 && n2 && n3);
	EXPECT_STREQ("Level Ground", n2->missionName);
	EXPECT_EQ(1, n2->locked);
	// A "-" mission file is stored as empty.
	EXPECT_STREQ("", n3->missionFile);
	EXPECT_TRUE(n1->isConnected(n2));
	EXPECT_TRUE(n2->isConnected(n1));
	// An edge joins its two nodes both ways: "edge: 3 1" makes node 1 connected to node 3.
	EXPECT_TRUE(n1->isConnected(n3));

	// Saved and read again: the same content, the equal-z edge included.
	ASSERT_TRUE(level.Save("Levels/all2.txt"));
	SolarSystem again;
	again.Load("Levels/all2.txt");
	EXPECT_TRUE(again.findNodeByID(1)->isConnected(again.findNodeByID(2)));
	EXPECT_TRUE(again.findNodeByID(3)->isConnected(again.findNodeByID(1)));
	// After the round trip node 1 has exactly its two links, with none repeated.
	EXPECT_EQ(2, again.findNodeByID(1)->connectionCount);
	EXPECT_STREQ("", again.findNodeByID(3)->missionName);
	EXPECT_EQ(3, again.billboardList->imageCount);
	EXPECT_FLOAT_EQ(35.0f, again.triggerList->bbMax.x);
	ASSERT_TRUE(again.Save("Levels/all3.txt"));
	// A second save of the reloaded level must be byte-equal to the first, so Save output is
	// stable under Load.
	EXPECT_EQ(readFile("Levels/all2.txt"), readFile("Levels/all3.txt"));
}

// The player's fighter, the carrier's turrets and its docked ship are not written, since loading
// the carrier file brings the children back.
TEST_F(SolarTree, SaveLeavesOutThePlayerTurretsAndDockedShips) {
	SolarSystem level;
	level.AddShip("carrier.ship", Vector(0, 0, 100));
	Ship* player = level.AddShip("fighter.ship", Vector());
	level.AddShip("a.ship", Vector(5, 0, 0));
	level.setP1Ship(player);
	ASSERT_TRUE(level.Save("Levels/saved.txt"));
	std::string text = readFile("Levels/saved.txt");
	EXPECT_NE(std::string::npos, text.find("Ships/carrier.ship\t"));
	EXPECT_NE(std::string::npos, text.find("Ships/a.ship\t"));
	EXPECT_EQ(std::string::npos, text.find("Ships/turret.ship"));
	// carrier.ship's docked child is also a fighter, so this one check covers both the player and
	// the docked ship.
	EXPECT_EQ(std::string::npos, text.find("Ships/fighter.ship"));
	// Lights of the carrier's file stay with the carrier.
	EXPECT_EQ(std::string::npos, text.find("Lights:\n0.0"));
	SolarSystem again;
	again.Load("Levels/saved.txt");
	// A saved child would come back twice: once from its own row and once from the carrier file.
	EXPECT_EQ(5, countShips(again));	// carrier + 3 children + a, no duplicates
}

// The row stores a position and three axes. LoadInitialPositions restores them, together with zero
// velocities and the patrol mode. Reset additionally refills hull and re-arms triggers.
TEST_F(SolarTree, InitialPositionsAndReset) {
	writeFile("Levels/pose.txt",
	          "Ships:\nShips/a.ship\t1\t2\t3\t0\t0\t0\t1\t0\t0\t0\t1\t0\t0\t0\t1\t1\t0\t0\n"
	          "Trigger: 0\t0\t0\t-1\t20\t-\t-1\t-1\t0\n");
	SolarSystem level;
	level.Load("Levels/pose.txt");
	Ship* s = level.shipList;
	ASSERT_NE(nullptr, s);
	s->pos = Vector(100, 100, 100);
	s->forward = Vector(0, 1, 0);
	s->upAxis = Vector(0, 0, 1);
	s->sideAxis = Vector(-1, 0, 0);
	s->velocity = Vector(1, 1, 1);
	s->angularVelocity = Vector(0.1f, 0, 0);
	s->aiMode = AI_MODE_ATTACK;
	s->currentHull = 3;
	level.triggerList->fired = 1;
	// The hull is left at 3 here; only Reset restores it.
	level.LoadInitialPositions(nullptr);
	EXPECT_FLOAT_EQ(3.0f, s->pos.z);
	EXPECT_FLOAT_EQ(1.0f, s->forward.x);
	EXPECT_FLOAT_EQ(1.0f, s->upAxis.y);
	EXPECT_FLOAT_EQ(1.0f, s->sideAxis.z);
	EXPECT_FLOAT_EQ(0.0f, s->velocity.magnitude());
	EXPECT_FLOAT_EQ(0.0f, s->angularVelocity.magnitude());
	EXPECT_EQ(AI_MODE_PATROL_OUT, s->aiMode);
	level.Reset();
	EXPECT_EQ(s->maxHull, s->currentHull);
	EXPECT_EQ(0, level.triggerList->fired);
}

TEST_F(SolarTree, EditorHoldsComputerShipsAndTheTickMovesTheRest) {
	SolarSystem level;
	Ship* ai = level.AddShip("a.ship", Vector(0, 0, 0));
	Ship* free = level.AddShip("b.ship", Vector(100, 0, 0));
	ai->aiControlled = AI_CONTROL_ON;
	ai->velocity = Vector(0, 0, 1);
	free->velocity = Vector(0, 0, 1);
	Light* light = level.AddLight(Vector(0, 0, 10));
	light->targetAttenuation = 0.5f;
	// In editor mode ships under computer control are held still, while the others still move.
	level.Update(true, 0);
	EXPECT_FLOAT_EQ(0.0f, ai->pos.z);
	EXPECT_GT(free->pos.z, 0.0f);
	level.Update(false, 0);	// no player ship: nothing read from one
	EXPECT_GT(ai->pos.z, 0.0f);
	// Two ticks at 0.01 each.
	EXPECT_NEAR(0.01f * 2, level.fieldScroll, 1e-6f);
	// The light moves from its starting attenuation toward the target of 0.5.
	EXPECT_LT(light->easedAttenuation, 1.0f);
	level.setP1Ship(free);
	ai->idleTicks = 5;
	level.Update(false, 0);
	// With a player ship present, the tick points the player's syncShip at the AI ship that has
	// been idle longest.
	EXPECT_EQ(ai, free->syncShip);	// the longest idle AI ship
}

TEST_F(SolarTree, BillboardWithoutImagesAndItsSequence) {
	writeFile("Models/quad.obj", boxObj(Vector(-5, -5, 0), Vector(5, 5, 0.1f)));
	SolarSystem level;
	// A zero, negative or too large count all give a billboard with no images, no handle and a
	// frame that never moves.
	for (int count : {0, -4, BILLBOARD_MAX_IMAGES + 1}) {
		SpaceBillboard* b = level.AddBillboard("Models/quad.obj", "Textures/none", count, Vector());
		EXPECT_EQ(0, b->imageCount);
		EXPECT_EQ(nullptr, b->images);
		EXPECT_EQ(nullptr, b->currentHandle());
		for (int i = 0; i < 40; i++) b->Update(Vector(0, 0, 10));
		EXPECT_EQ(0, b->currentImage);
	}
	loadedTextures().clear();
	int released = releasedTextures();
	{
		SolarSystem own;
		SpaceBillboard* b = own.AddBillboard("Models/quad.obj", "P", 3, Vector(0, 0, 9));
		// Frame names are the prefix followed by a four-digit index and ".jpeg".
		EXPECT_EQ((std::vector<std::string>{"P0000.jpeg", "P0001.jpeg", "P0002.jpeg"}), loadedTextures());
		EXPECT_FLOAT_EQ(9.0f, b->pos.z);
		std::vector<int> shown;
		for (int i = 0; i < 4; i++) {
			b->Update(Vector());
			shown.push_back(b->currentImage);
		}
		// The frame advances once per Update and wraps after the third.
		EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), shown);
	}
	// Leaving the block destroys the level, and its three frames are released through the hook.
	EXPECT_EQ(released + 3, releasedTextures());	// freed with the level
	EXPECT_EQ(0, SpaceBillboard::stepForTick(1));
	EXPECT_EQ(1, SpaceBillboard::stepForTick(2));
	EXPECT_FLOAT_EQ(0.25f, SpaceBillboard::gainForDistance(150));
	EXPECT_FLOAT_EQ(0.0f, SpaceBillboard::gainForDistance(200));
	// The three points fit a linear drop from full gain at 0 to nothing at 200.
	EXPECT_FLOAT_EQ(1.0f, SpaceBillboard::gainForDistance(0));
}

TEST(SolarSound, VolumesByDistance) {
	struct Case {
		int id;
		float gain;
		float distance;
		float volume;	// below 0: not played
	} cases[] = {
		{SFX_SMALL_EXPLOSION, 2, 0.5f, 2},
		{SFX_SMALL_EXPLOSION, 2, 300, 1},
		{SFX_SMALL_EXPLOSION, 2, 1000, -1},
		{SFX_SMALL_EXPLOSION, 2, 600, -1},
		{SFX_CAPITAL_EXPLOSION, 2, 1000, 1},
		{SFX_CAPITAL_EXPLOSION, 2, 2500, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.distance);
		// Each case gives the sound id, the gain and the distance; the table shows a capital
		// explosion still heard at 1000, where a small one is not.
		float v = SolarSystem::effectVolume(c.id, c.gain, c.distance);
		if (c.volume < 0)
			EXPECT_LT(v, 0.0f);
		else
			EXPECT_FLOAT_EQ(c.volume, v);
	}
	EXPECT_LT(SolarSystem::sourceVolume(true, 1, 250), 0.0f);
	EXPECT_FLOAT_EQ(0.375f, SolarSystem::sourceVolume(false, 1, 250));
	// Close up, the full gain is returned.
	EXPECT_FLOAT_EQ(0.7f, SolarSystem::sourceVolume(true, 0.7f, 0.2f));

	SolarSystem level;
	Ship player;
	level.p1Ship = &player;
	level.nearShipGunSource = 77;	// a stand-in name; no audio here
	level.gunSource = 78;
	// The two sources differ in reach: at 250 the near-ship gun is not played where the ordinary
	// gun is, and the gun is not played at 450.
	EXPECT_FALSE(level.playSound(level.nearShipGunSource, 1.0f, Vector(250, 0, 0)));
	EXPECT_TRUE(level.playSound(level.gunSource, 1.0f, Vector(250, 0, 0)));
	EXPECT_FALSE(level.playSound(level.gunSource, 1.0f, Vector(0, 450, 0)));
	// player is destroyed before level, so the level must not be left holding its address.
	level.p1Ship = nullptr;
}

}  // namespace
