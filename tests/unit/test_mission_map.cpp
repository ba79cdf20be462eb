// The mission map headless: progress files (format, fresh campaign, damaged
// and foreign lines, slot files with a weapon part), node unlocking, the
// marker ship's flight, the planet orbits, and the hit tests of the map,
// the briefing buttons and the mission-end words. Also a writer killed with
// SIGKILL mid-save, which must leave the old file or the new one whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Globals.h"
#include "MapProgress.h"
#include "Menu.h"
#include "MissionNode.h"
#include "Planet.h"
#include "Ship.h"
#include "SolarSystem.h"
#include "../test_files.h"

namespace {

// Collects every message the level reports during a test. It is a function-local static so that
// recordReport, a plain function with no captures, can reach it. SetUp clears it before each test.
std::vector<std::string>& reported() {
	static std::vector<std::string> v;
	return v;
}
// A plain function of one C string, in the shape the level's reportMessage hook is assigned, so
// each report lands in reported() in order.
void recordReport(const char* text) { reported().push_back(text); }

using testfiles::putFile;
using testfiles::readFile;

// A map of count nodes in a row along x (100 apart, node 1 at the origin),
// with the given lock states, links 1-2, 2-3, ... and the marker ship.
class MapLevel : public ::testing::Test {
protected:
	// A fresh scratch directory for each test. SetUp changes into it, so relative paths such as
	// cfg/slot1.txt are created inside it.
	std::string dir;
	// The working directory from before SetUp. TearDown returns to it before removing the scratch
	// tree.
	char oldCwd[4096];
	SolarSystem level;
	Ship ship;

	// The temporary directory is created and entered before anything writes a file. The report
	// list is cleared before the hook is attached, so each test sees only its own messages.
	void SetUp() override {
		char tmpl[] = "/tmp/talvok-map-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(tmpl));
		dir = tmpl;
		ASSERT_NE(nullptr, getcwd(oldCwd, sizeof(oldCwd)));
		ASSERT_EQ(0, chdir(dir.c_str()));
		reported().clear();
		level.reportMessage = recordReport;
		// The hit-test cases below assume this 950 x 650 view and give y as 650 minus the distance
		// from the bottom.
		level.viewWidth = 950;
		level.viewHeight = 650;
	}
	void TearDown() override {
		// The ship is a fixture member, not something the level created, so the pointer is cleared
		// before the level is destroyed.
		level.p1Ship = nullptr;
		level.Destroy();
		// A failed return is recorded, but the scratch tree is still removed.
		if (chdir(oldCwd) != 0) ADD_FAILURE() << "cannot return to " << oldCwd;
		testfiles::removeTree(dir);
	}

	// Each entry of locks makes one node, and node i+1 sits at x = 100*i. For example, {1, 1, 0}
	// puts node 3 at x 200, and that is where the ship lands when the destination is 3.
	// Consecutive nodes are linked, and the ship is attached last.
	void buildRow(const std::vector<int>& locks) {
		MissionNode* prev = nullptr;
		for (size_t i = 0; i < locks.size(); i++) {
			char file[48], name[48];
			snprintf(file, sizeof(file), "Levels/mission%zu.txt", i + 1);
			snprintf(name, sizeof(name), "Mission %zu", i + 1);
			MissionNode* n = level.addMissionNode(Vector(100.0f * i, 0, 0), file, name);
			n->locked = locks[i];
			if (prev) link(prev, n);
			prev = n;
		}
		level.p1Ship = &ship;
	}
	// connectNodes takes its two ends from edgeNodeA and edgeNodeB. They are cleared afterwards so
	// a later connectNodes call cannot repeat this link by accident.
	void link(MissionNode* a, MissionNode* b) {
		level.edgeNodeA = a;
		level.edgeNodeB = b;
		level.connectNodes();
		level.edgeNodeA = level.edgeNodeB = nullptr;
	}
	// Lock states in list order, which for buildRow is id order 1..n.
	std::vector<int> locks() {
		std::vector<int> v;
		for (MissionNode* n = level.nodeList; n; n = n->next) v.push_back(n->locked);
		return v;
	}
	// Resolves through findNodeByID, which DuplicateIdsFollowOneRule shows returns the first match
	// in list order.
	MissionNode* node(int id) { return level.findNodeByID(id); }
};

// ---------------------------------------------------------------- writing

TEST_F(MapLevel, SaveWritesEveryNodeInListOrderAndReadsBack) {
	// Node 3 is open amid locked nodes, so a wrong line order or a swapped value would show in the
	// file.
	buildRow({1, 1, 0, 1, 1});
	level.destinationNodeID = 3;
	ASSERT_TRUE(level.saveMapProgress(1, "cfg/slot1.txt", "Harlan"));
	EXPECT_EQ("slotName: Harlan\n"
	          "node:\t1\t1\nnode:\t2\t1\nnode:\t3\t0\nnode:\t4\t1\nnode:\t5\t1\n"
	          "destinationNodeID: 3\n",
	          readFile("cfg/slot1.txt"));
	// The save writes to the path plus ".tmp" and moves that file over the target. After a
	// successful save the scratch name must be gone.
	EXPECT_FALSE(access("cfg/slot1.txt.tmp", F_OK) == 0) << "the scratch file is moved, not left";

	// Clearing every state first proves that the loaded values come from the file, not from
	// memory.
	for (MissionNode* n = level.nodeList; n; n = n->next) n->locked = 0;
	level.destinationNodeID = 1;
	ASSERT_TRUE(level.loadMapProgress("cfg/slot1.txt"));
	EXPECT_EQ((std::vector<int>{1, 1, 0, 1, 1}), locks());
	EXPECT_EQ(3, level.destinationNodeID);
	EXPECT_EQ(node(3), level.currentNode);
	// Loading also places the ship. Node 3 at x 200 becomes both its position and its destination,
	// so it does not fly anywhere.
	EXPECT_FLOAT_EQ(200.0f, ship.pos.x);
	EXPECT_FLOAT_EQ(200.0f, ship.destination.x);
	EXPECT_TRUE(reported().empty());
}

// A null path selects cfg/mapProgress.txt for both saving and loading. An empty slot name still
// writes its key, with nothing after the space.
TEST_F(MapLevel, NullPathIsTheAutomaticFile) {
	buildRow({0, 1});
	ASSERT_TRUE(level.saveMapProgress(1, nullptr, ""));
	EXPECT_EQ("slotName: \nnode:\t1\t0\nnode:\t2\t1\ndestinationNodeID: 1\n", readFile("cfg/mapProgress.txt"));
	node(2)->locked = 0;
	EXPECT_TRUE(level.loadMapProgress(nullptr));
	EXPECT_EQ(1, node(2)->locked);
}

TEST_F(MapLevel, FreshCampaignOpensTwoNodesAndStartsOnNodeOne) {
	// 51 nodes start open. A first argument of 0 saves a fresh campaign whatever the nodes hold:
	// only ids 1..49 are written, 1 and 2 open and the rest locked, and the destination is reset
	// to 1.
	std::vector<int> all(51, 0);
	buildRow(all);
	level.destinationNodeID = 7;	// the player had moved on before
	ASSERT_TRUE(level.saveMapProgress(0, nullptr, "ignored by nobody"));
	std::string text = readFile("cfg/mapProgress.txt");
	std::string expected = "slotName: ignored by nobody\n";
	for (int id = 1; id <= 49; id++) expected += "node:\t" + std::to_string(id) + "\t" + (id <= 2 ? "0" : "1") + "\n";
	expected += "destinationNodeID: 1\n";
	EXPECT_EQ(expected, text);

	level.destinationNodeID = 7;
	ASSERT_TRUE(level.loadMapProgress(nullptr));
	std::vector<int> v = locks();
	// Nodes 50 and 51 have no line in the file, so they keep their open state from before the
	// load. Nodes 3..49 read back as locked.
	for (int id = 1; id <= 51; id++) EXPECT_EQ(id >= 3 && id <= 49 ? 1 : 0, v[id - 1]) << "node " << id;
	EXPECT_EQ(1, level.destinationNodeID);
	EXPECT_EQ(node(1), level.currentNode);
	EXPECT_FLOAT_EQ(0.0f, ship.pos.x);
}

TEST_F(MapLevel, SlotNamesKeepSpacesAndLoseLineBreaks) {
	buildRow({0});
	// The embedded line break would otherwise start a forged node line. The save turns both the
	// newline and the tabs into spaces and keeps ordinary spaces.
	ASSERT_TRUE(level.saveMapProgress(1, "cfg/slot2.txt", "Long Haul\nnode:\t1\t1"));
	EXPECT_EQ("slotName: Long Haul node: 1 1\nnode:\t1\t0\ndestinationNodeID: 1\n", readFile("cfg/slot2.txt"));
	// The menu labels the slot with the name's first word.
	char label[32] = "EMPTY";
	// readSlotName returns only the first word of the name, cut at the space.
	ASSERT_TRUE(readSlotName("cfg/slot2.txt", label, sizeof(label)));
	EXPECT_STREQ("Long", label);
	// The name line is never read as a node.
	node(1)->locked = 1;
	level.loadMapProgress("cfg/slot2.txt");
	// Node 1 ends open from the real line "node:\t1\t0". The text "node: 1 1" follows "slotName: "
	// on the name line, not at a line start, so it is not read as a node.
	EXPECT_EQ(0, node(1)->locked);
}

TEST_F(MapLevel, FailedWritesAreReportedAndKeepTheOldFile) {
	buildRow({0, 1});
	ASSERT_TRUE(level.saveMapProgress(1, "cfg/slot3.txt", "Old"));
	std::string old = readFile("cfg/slot3.txt");
	// The scratch file cannot be created: a directory is in its place.
	ASSERT_EQ(0, mkdir("cfg/slot3.txt.tmp", 0777));
	node(2)->locked = 0;
	// The failed save must leave the old text byte for byte and send exactly one report, which
	// names the target path.
	EXPECT_FALSE(level.saveMapProgress(1, "cfg/slot3.txt", "New"));
	EXPECT_EQ(old, readFile("cfg/slot3.txt"));
	ASSERT_EQ(1u, reported().size());
	EXPECT_NE(std::string::npos, reported()[0].find("cfg/slot3.txt"));
	// A folder that cannot be made.
	EXPECT_FALSE(level.saveMapProgress(1, "no/such/dir/progress.txt", ""));
	EXPECT_EQ(2u, reported().size());
}

// ---------------------------------------------------------------- reading

struct LoadCase {
	const char* name;
	// Raw file text. It is a std::string because one case holds a NUL byte.
	std::string file;
	std::vector<int> locks;	// after loading into five nodes locked 1, 0, 1, 1, 1
	int destination;	// destinationNodeID afterwards (2 before)
};

TEST_F(MapLevel, DamagedAndForeignLinesAreDroppedOneByOne) {
	// Each case starts from the same five nodes. Only well-formed lines change anything, and the
	// last line for an id wins. For example, "any order, last wins" sets node 4 to 0 and then 1,
	// opens 1 and 5, and keeps the destination at 2. Values past int drop the whole line, a lock
	// of 7 counts as locked, and spaces, runs of tabs and trailing CR are accepted. Weapon, ammo
	// and currentWeapon lines are skipped. Noise bytes before "node:" keep that key off the line
	// start.
	const LoadCase cases[] = {
	    {"plain", "slotName: a\nnode:\t1\t0\nnode:\t3\t0\ndestinationNodeID: 3\n", {0, 0, 0, 1, 1}, 3},
	    {"any order, last wins", "node:\t4\t0\nnode:\t1\t0\nnode:\t4\t1\nnode:\t5\t0\n", {0, 0, 1, 1, 0}, 2},
	    {"partial line skipped", "node:\t3\t0\nnode:\t4\n", {1, 0, 0, 1, 1}, 2},
	    {"no numbers skipped", "node:\t3\t0\nnode:\tx\t1\nnode:\n", {1, 0, 0, 1, 1}, 2},
	    {"ids that name no node", "node:\t0\t0\nnode:\t-4\t0\nnode:\t99\t0\n", {1, 0, 1, 1, 1}, 2},
	    {"numbers past int", "node:\t3\t99999999999\nnode:\t99999999999\t0\n", {1, 0, 1, 1, 1}, 2},
	    {"any non-zero locks", "node:\t2\t7\n", {1, 1, 1, 1, 1}, 2},
	    {"blanks and CRLF", "node: 3 0\r\nnode:\t\t4\t\t0\r\ndestinationNodeID:\t4\r\n", {1, 0, 0, 0, 1}, 4},
	    {"destination without number", "destinationNodeID: \ndestinationNodeID: five\n", {1, 0, 1, 1, 1}, 2},
	    {"last destination wins", "destinationNodeID: 4\ndestinationNodeID: 5\n", {1, 0, 1, 1, 1}, 5},
	    {"key not at line start", "xnode:\t3\t0\n", {1, 0, 1, 1, 1}, 2},
	    {"slot with a weapon part",
	     "slotName: Mireva\nnode:\t1\t0\nnode:\t3\t0\ndestinationNodeID: 3\nweapon:\t2\t1\t150\nammo: 40\ncurrentWeapon: 2\n",
	     {0, 0, 0, 1, 1},
	     3},
	    {"no line end at the close", "node:\t5\t0", {1, 0, 1, 1, 0}, 2},
	    {"binary noise", std::string("\x01\xff\x00node:\t3\t0\n", 13), {1, 0, 1, 1, 1}, 2},
	    {"empty file", "", {1, 0, 1, 1, 1}, 2},
	};
	// The level is destroyed and rebuilt for every case so that no state leaks between cases.
	for (const LoadCase& c : cases) {
		SCOPED_TRACE(c.name);
		level.Destroy();
		buildRow({1, 0, 1, 1, 1});
		level.destinationNodeID = 2;
		putFile("progress.txt", c.file);
		// Loading reports success whenever the file can be read, even if every line in it is
		// dropped.
		EXPECT_TRUE(level.loadMapProgress("progress.txt"));
		EXPECT_EQ(c.locks, locks());
		EXPECT_EQ(c.destination, level.destinationNodeID);
		// Whatever the file held, the ship must end on a node whose id equals the destination.
		ASSERT_NE(nullptr, level.currentNode);
		EXPECT_EQ(c.destination, level.currentNode->nodeId);
	}
}

TEST_F(MapLevel, OverlongLinesAreDroppedWhole) {
	buildRow({1, 1, 1});
	// The tail of a long line must not pass for a record of its own.
	std::string filler(300, 'a');
	// The node lines sit in the tail of a line over 300 characters long, so node 2 must stay
	// locked. Node 3 has a line of its own and opens.
	putFile("progress.txt", "slotName: " + filler + "node:\t2\t0\nnode:\t3\t0\n");
	level.loadMapProgress("progress.txt");
	EXPECT_EQ((std::vector<int>{1, 1, 0}), locks());
}

TEST_F(MapLevel, DestinationNamingNoNodePutsTheShipOnNodeOne) {
	// Zero, negative, past the last id and the largest int all fall back to node 1, with the ship
	// at x 0.
	const int ids[] = {0, -3, 6, 2147483647};
	for (int id : ids) {
		SCOPED_TRACE(id);
		level.Destroy();
		buildRow({0, 0, 1, 1, 1});
		putFile("progress.txt", "destinationNodeID: " + std::to_string(id) + "\n");
		level.loadMapProgress("progress.txt");
		EXPECT_EQ(1, level.destinationNodeID);
		EXPECT_EQ(node(1), level.currentNode);
		EXPECT_FLOAT_EQ(0.0f, ship.pos.x);
	}
}

TEST_F(MapLevel, MissingFileKeepsStateAndStillPlacesTheShip) {
	buildRow({0, 1, 0});
	level.destinationNodeID = 3;
	ship.pos = Vector(7, 7, 7);
	// A missing file returns false and leaves the lock states alone. The ship is still placed on
	// destination 3, at x 200, replacing its (7, 7, 7).
	EXPECT_FALSE(level.loadMapProgress("cfg/none.txt"));
	EXPECT_EQ((std::vector<int>{0, 1, 0}), locks());
	EXPECT_EQ(node(3), level.currentNode);
	EXPECT_FLOAT_EQ(200.0f, ship.pos.x);
}

TEST_F(MapLevel, MapWithoutNodesHasNoCurrentNode) {
	// With no nodes at all, the node line matches nothing and currentNode stays null. A map click
	// must then return an empty string.
	level.p1Ship = &ship;
	putFile("progress.txt", "node:\t1\t0\ndestinationNodeID: 4\n");
	level.loadMapProgress("progress.txt");
	EXPECT_EQ(nullptr, level.currentNode);
	EXPECT_STREQ("", level.checkForMouseOverlap(0, 650, true, MODE_MISSION_MAP, nullptr));
}

// ---------------------------------------------------------------- unlocking

TEST_F(MapLevel, WinningANodeUnlocksItsNeighbours) {
	struct Case {
		int id;
		std::vector<int> after;	// from all five locked
	};
	// unlockNode opens every linked neighbour but leaves the node itself alone. Winning 3, for
	// example, opens 2 and 4, giving {1, 0, 1, 0, 1}. Ids that name no node change nothing.
	const Case cases[] = {
	    {1, {1, 0, 1, 1, 1}},	// end of the row: one neighbour
	    {3, {1, 0, 1, 0, 1}},	// the node itself stays as it was
	    {5, {1, 1, 1, 0, 1}},
	    {0, {1, 1, 1, 1, 1}},	// ids that name no node
	    {6, {1, 1, 1, 1, 1}},
	    {-1, {1, 1, 1, 1, 1}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.id);
		level.Destroy();
		buildRow({1, 1, 1, 1, 1});
		level.unlockNode(c.id);
		EXPECT_EQ(c.after, locks());
	}
}

TEST_F(MapLevel, FourthLinkIsDroppedAndLinksCanBeOneSided) {
	buildRow({1, 1, 1, 1, 1});
	// Node 3 already has 2 and 4; 1 and 5 fill it, so 5 links only one way.
	link(node(3), node(1));
	link(node(5), node(3));
	// The one-way link to 5 was not stored on node 3 (isConnected is false there), yet node 3's
	// count is 3.
	EXPECT_EQ(3, node(3)->connectionCount);
	EXPECT_FALSE(node(3)->isConnected(node(5)));
	EXPECT_TRUE(node(5)->isConnected(node(3)));
	// Winning 5 follows 5's own link and opens 3.
	level.unlockNode(5);
	EXPECT_EQ(0, node(3)->locked);
	// Winning 3 opens 2 and 4 but never 5, because 3 holds no link to it.
	level.unlockNode(3);
	EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1}), locks());
	// A link without both ends does nothing.
	level.edgeNodeA = node(1);
	level.edgeNodeB = nullptr;
	level.connectNodes();
	// A missing end adds no link, so node 1 keeps its two links, to 2 and to 3.
	EXPECT_EQ(2, node(1)->connectionCount);
}

TEST_F(MapLevel, DuplicateIdsFollowOneRule) {
	buildRow({1, 1, 1, 1, 1});
	node(4)->nodeId = 2;	// hand-edited map: two nodes numbered 2
	// In list order, the first node with id 2 is the second node built.
	MissionNode* first = level.nodeList->next;
	EXPECT_EQ(first, level.findNodeByID(2));
	level.unlockNode(2);
	// The first node 2's neighbours (1 and 3) open; the second's do not.
	EXPECT_EQ((std::vector<int>{0, 1, 0, 1, 1}), locks());
	// Loading likewise touches only the first node numbered 2, and destination 2 resolves to that
	// same node.
	putFile("progress.txt", "node:\t2\t0\ndestinationNodeID: 2\n");
	level.loadMapProgress("progress.txt");
	EXPECT_EQ(0, first->locked);
	// The former node 4, the second node numbered 2, stays locked.
	EXPECT_EQ(1, first->next->next->locked);
	EXPECT_EQ(first, level.currentNode);
}

// ---------------------------------------------------------------- the map tick

TEST_F(MapLevel, TheShipFliesOnlyAlongItsLeg) {
	struct Case {
		const char* name;
		Vector forward;
		bool moves;
	};
	// The leg runs from the origin toward x 100. Only the starting forward changes. A heading
	// parallel to the leg, either way round or off by a little, flies. A perpendicular heading
	// holds the ship in place.
	const Case cases[] = {
	    {"along", Vector(1, 0, 0), true},
	    {"backwards along", Vector(-1, 0, 0), true},
	    {"nearly along", Vector(1, 0, 0.05f), true},
	    {"across", Vector(0, 0, 1), false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		level.Destroy();
		buildRow({0, 0});
		ship.pos = Vector();
		ship.velocity = Vector();
		ship.forward = c.forward;
		ship.forward.normalize();
		ship.targetForward = Vector(1, 0, 0);
		ship.upAxis = ship.targetUp = Vector(0, 1, 0);
		ship.sideAxis = ship.targetSide = Vector(0, 0, -1);
		ship.destination = Vector(100, 0, 0);
		// fieldScroll advances by 0.01 every tick, whether or not the ship moves.
		float scroll = level.fieldScroll;
		level.mapUpdate();
		EXPECT_NEAR(scroll + 0.01f, level.fieldScroll, 1e-6);
		if (c.moves) {
			// One tick shrinks the remaining distance by a factor of 1.1. The 100 left becomes
			// 90.909, so the ship is at about 9.09. The glow target is 3 while flying and 0 while
			// held.
			EXPECT_NEAR(100.0f - 100.0f / 1.1f, ship.pos.x, 1e-3);
			EXPECT_FLOAT_EQ(3.0f, ship.engineGlowTarget);
		} else {
			EXPECT_FLOAT_EQ(0.0f, ship.pos.x);
			EXPECT_FLOAT_EQ(0.0f, ship.engineGlowTarget);
		}
		// After the turning step the heading must still be of unit length.
		EXPECT_NEAR(1.0f, ship.forward.magnitude(), 1e-5);
	}
}

TEST_F(MapLevel, TheShipTurnsThenArrivesAndItsEngineGoesQuiet) {
	buildRow({0, 0});
	ship.forward = Vector(0, 0, 1);
	ship.upAxis = Vector(0, 1, 0);
	ship.sideAxis = Vector(-1, 0, 0);
	ship.targetUp = Vector(0, 1, 0);
	level.currentNode = node(1);
	node(2)->screenX = 500;
	node(2)->screenY = 300;
	// Mouse y counts from the top and node screenY from the bottom, so 650 - 300 aims at node 2.
	level.checkForMouseOverlap(500, 650 - 300, true, MODE_MISSION_MAP, nullptr);
	ASSERT_EQ(node(2), level.currentNode);
	int ticks = 0;
	// The tick cap makes a ship that never arrives fail the test instead of hanging it.
	while ((ship.pos - node(2)->pos).magnitude() > 0.01f && ticks < 1000) {
		level.mapUpdate();
		ticks++;
	}
	EXPECT_LT(ticks, 1000);
	// Once it arrives, the engine glow target drops to 0 and the heading has turned from +z to +x.
	EXPECT_FLOAT_EQ(0.0f, ship.engineGlowTarget);
	EXPECT_NEAR(1.0f, ship.forward.x, 1e-3);
}

TEST_F(MapLevel, MapTickWithoutAShipTurnsThePlanets) {
	Planet* p = new Planet();
	p->rotForce = Vector(0, 0.5f, 0);
	level.planetList = p;
	// With no ship attached, the tick still adds each planet's rotForce once: 0 + 0.5 = 0.5.
	level.mapUpdate();
	EXPECT_FLOAT_EQ(0.5f, p->rotation.y);
}

TEST_F(MapLevel, OrbitsAreMeasuredFromTheSunBeforeItMovesToTheStar) {
	Planet* star = new Planet();
	star->setPos(Vector(10, 0, 0));
	Planet* world = new Planet();
	world->setPos(Vector(310, 40, 0));
	star->next = world;
	level.planetList = star;
	level.sun.setPos(Vector(10, 0, 400));
	// Radii are measured before the sun moves. The star at (10, 0, 0) is 400 from the sun at (10,
	// 0, 400), and the world is sqrt(300² + 40² + 400²) ≈ 501.6 away. The sun then takes the first
	// planet's position, and its home position moves with it.
	level.calculatePlanetRadius();
	EXPECT_FLOAT_EQ(400.0f, star->orbitRadius);
	EXPECT_FLOAT_EQ(sqrtf(300 * 300 + 40 * 40 + 400 * 400), world->orbitRadius);
	EXPECT_FLOAT_EQ(10.0f, level.sun.pos.x);
	EXPECT_FLOAT_EQ(0.0f, level.sun.pos.z);
	EXPECT_FLOAT_EQ(0.0f, level.sun.homePos.z);

	// Without planets the sun stays where the map put it.
	level.Destroy();
	level.sun.setPos(Vector(1, 2, 3));
	// After Destroy there are no planets, so the sun keeps z 3.
	level.calculatePlanetRadius();
	EXPECT_FLOAT_EQ(3.0f, level.sun.pos.z);
}

// ---------------------------------------------------------------- hit tests

TEST_F(MapLevel, MapClicksFlyLaunchOrOnlyHover) {
	struct Case {
		const char* name;
		int target;	// node under the cursor
		bool click;
		const char* returned;
		int current;	// current node afterwards
		int launched;	// id written, -1 none
	};
	// Row 1-2-3-4-5 with node 3 locked, node 5 not linked to 2 but open;
	// the ship stands on node 2.
	const Case cases[] = {
	    {"open neighbour", 1, true, "", 1, -1},
	    {"locked neighbour", 3, true, "", 2, -1},
	    {"open but not linked", 5, true, "", 2, -1},
	    {"current node launches", 2, true, "Levels/mission2.txt", 2, 2},
	    {"hover only", 1, false, "", 2, -1},
	};
	// The ship starts on node 2. Clicking the open, linked node 1 moves both current and
	// destination to it without launching. Clicking the locked node 3 or the unlinked node 5 only
	// hovers. Clicking the current node returns its mission file and writes its id to launched.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		level.Destroy();
		buildRow({0, 0, 1, 0, 0});
		level.destinationNodeID = 2;
		// The ship is placed on destination node 2 before screen positions are set by hand.
		level.placeMapShip();
		int i = 0;
		for (MissionNode* n = level.nodeList; n; n = n->next, i++) {
			// The nodes are 150 pixels apart, so the 9-pixel slop can never reach a neighbour.
			n->screenX = 100 + 150 * i;
			n->screenY = 200;
		}
		int launched = -1;
		MissionNode* t = node(c.target);
		// 9 pixels off on both axes still hits; y is flipped from the top.
		const char* r = level.checkForMouseOverlap(t->screenX + 9, 650 - (t->screenY - 9), c.click, MODE_MISSION_MAP, &launched);
		EXPECT_STREQ(c.returned, r);
		EXPECT_EQ(c.current, level.currentNode->nodeId);
		EXPECT_EQ(c.current, level.destinationNodeID);
		EXPECT_EQ(c.launched, launched);
		EXPECT_EQ(1, t->hover);
		// The cursor is kept in bottom-up coordinates, so the flipped y comes back as screenY - 9.
		EXPECT_EQ(t->screenX + 9, level.cursorX);
		EXPECT_EQ(t->screenY - 9, level.cursorY);
		// Flying from node 2 at x 100 to node 1 at x 0 sets destination x 0 and a -x heading.
		if (c.current == 1) {
			EXPECT_FLOAT_EQ(0.0f, ship.destination.x);
			EXPECT_FLOAT_EQ(-1.0f, ship.targetForward.x);
		}
		// Ten pixels off is a miss.
		level.checkForMouseOverlap(t->screenX + 10, 650 - t->screenY, false, MODE_MISSION_MAP, &launched);
		EXPECT_EQ(0, t->hover);
	}
}

TEST_F(MapLevel, ANodeWithoutMissionStillReportsItsEmptyFile) {
	buildRow({0});
	node(1)->missionFile[0] = 0;
	level.placeMapShip();
	node(1)->screenX = 50;
	node(1)->screenY = 50;
	int launched = 0;
	// Height 650 less screenY 50 gives 600. The returned string cannot tell launching a node with
	// an empty mission file from no launch at all; launched, now 1, does.
	EXPECT_STREQ("", level.checkForMouseOverlap(50, 600, true, MODE_MISSION_MAP, &launched));
	EXPECT_EQ(1, launched);
}

TEST_F(MapLevel, VerticalLegKeepsTheShipsRoll) {
	buildRow({0});
	// A leg straight up along y is parallel to the ship's up axis.
	MissionNode* above = level.addMissionNode(Vector(0, 300, 0), "Levels/up.txt", "Up");
	link(node(1), above);
	level.placeMapShip();
	ship.targetUp = Vector(0, 1, 0);
	ship.targetSide = Vector(-1, 0, 0);
	above->screenX = 10;
	above->screenY = 10;
	level.checkForMouseOverlap(10, 640, true, MODE_MISSION_MAP, nullptr);
	EXPECT_EQ(above, level.currentNode);
	// The heading points along +y, and the side axis keeps its -x and stays finite rather than
	// being rebuilt.
	EXPECT_FLOAT_EQ(1.0f, ship.targetForward.y);
	EXPECT_FLOAT_EQ(-1.0f, ship.targetSide.x);
	EXPECT_TRUE(std::isfinite(ship.targetSide.y));
}

TEST_F(MapLevel, BriefingButtonsAnswerClicksOnly) {
	// 950 x 650: "Exit" spans about x 785..863, "Launch" 636..769, both
	// y 23..50 from the bottom (a 45 degree view 10 units off).
	struct Case {
		int x, yFromBottom;
		bool click;
		const char* label;
	};
	// A click inside a button returns its label, while hovering over it returns "". The screen
	// centre and points just past the edges return "": x 777 between the buttons, y 55 and y 18, x
	// 630 and x 866.
	const Case cases[] = {
	    {824, 36, true, "Exit"},   {702, 36, true, "Launch"}, {824, 36, false, ""}, {702, 36, false, ""},
	    {475, 325, true, ""},      {777, 36, true, ""},       {824, 55, true, ""},  {630, 36, true, ""},
	    {824, 18, true, ""},       {866, 36, true, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.yFromBottom));
		EXPECT_STREQ(c.label, level.checkForMouseOverlap(c.x, 650 - c.yFromBottom, c.click, MODE_BRIEFING, nullptr));
	}
}

TEST_F(MapLevel, EndScreenWordsAnswerHoverInsideTheirBoxes) {
	struct Case {
		int x, yFromBottom;
		const char* label;
	};
	// Boxes at 950 x 650: x 610..772, 792..870 and 275..413, y 46..72,
	// edges outside.
	const Case cases[] = {
	    {611, 47, "Continue"}, {771, 71, "Continue"}, {610, 60, ""},     {772, 60, ""},    {700, 46, ""},
	    {700, 72, ""},         {793, 60, "Exit"},     {869, 60, "Exit"}, {870, 60, ""},    {276, 60, "Difficulty"},
	    {412, 60, "Difficulty"}, {413, 60, ""},       {500, 60, ""},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.yFromBottom));
		// In play mode hover alone is enough to return a label. Every box edge is outside, so x
		// 610 and x 772 miss while 611 and 771 hit.
		EXPECT_STREQ(c.label, level.checkForMouseOverlap(c.x, 650 - c.yFromBottom, false, MODE_PLAY, nullptr));
	}
}

// ---------------------------------------------------------------- kill -9

// A child saves two alternating versions of the map in a loop and is
// killed with SIGKILL at a random moment; the file must then be one of the
// two versions, whole.
TEST_F(MapLevel, SaveKilledMidWayLeavesAWholeFile) {
	// Twelve nodes, so that each save writes enough lines to be cut partway.
	buildRow({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
	std::string versions[2];
	for (int v = 0; v < 2; v++) {
		// Version v locks the nodes whose id + v is odd. The two versions therefore differ in
		// every lock, in the destination (1 or 2) and in the name, so any mix of the two shows up.
		for (MissionNode* n = level.nodeList; n; n = n->next) n->locked = (n->nodeId + v) & 1;
		level.destinationNodeID = 1 + v;
		ASSERT_TRUE(level.saveMapProgress(1, "cfg/mapProgress.txt", v ? "Odd" : "Even"));
		versions[v] = readFile("cfg/mapProgress.txt");
	}
	// A fixed seed makes the kill delays the same on every run.
	srand(12);
	const int kills = 50;
	for (int k = 0; k < kills; k++) {
		// The child writes one byte to this pipe after its first complete save, so each kill falls
		// inside its save loop.
		int ready[2];
		ASSERT_EQ(0, pipe(ready));
		pid_t pid = fork();
		ASSERT_GE(pid, 0);
		// The child never returns into the test. It ends only by SIGKILL, by the alarm, or by
		// _exit when the pipe write fails.
		if (pid == 0) {
			close(ready[0]);
			alarm(20);	// never outlives a parent that failed before the kill
			for (long i = 0;; i++) {
				int v = (int)(i & 1);
				for (MissionNode* n = level.nodeList; n; n = n->next) n->locked = (n->nodeId + v) & 1;
				level.destinationNodeID = 1 + v;
				level.saveMapProgress(1, "cfg/mapProgress.txt", v ? "Odd" : "Even");
				if (i == 0 && write(ready[1], "x", 1) != 1) _exit(2);
			}
		}
		// With the parent's write end closed, a child that dies before signalling makes read
		// return 0, and the test fails instead of blocking.
		close(ready[1]);
		char c;
		// Wait for the first finished save, then let it run a random while.
		ASSERT_EQ(1, read(ready[0], &c, 1));
		close(ready[0]);
		// The child runs on for between 0 and 2999 microseconds before the kill.
		usleep((useconds_t)(rand() % 3000));
		ASSERT_EQ(0, kill(pid, SIGKILL));
		int status = 0;
		ASSERT_EQ(pid, waitpid(pid, &status, 0));
		// Confirms the child ended by a signal and did not exit on its own.
		ASSERT_TRUE(WIFSIGNALED(status));
		std::string now = readFile("cfg/mapProgress.txt");
		// Any half-written or mixed file fails here, and its text is printed.
		ASSERT_TRUE(now == versions[0] || now == versions[1]) << "kill " << k << " left:\n" << now;
	}
}

}  // namespace
