// The single-player campaign without a window, on the real ships and a
// small fixture map and mission: the mission counter (end screens,
// countdowns, the clock), leaving for the map or the credits, Continue,
// the briefing launch, New Game and the intro and credits timing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "Game.h"
#include "Globals.h"
#include "KeyInput.h"
#include "MissionNode.h"
#include "Ship.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

// Seven nodes in a row; 3 forks to 4 and 5; 7 is the finale.
const char* mapFixture =
	"Ships:\n"
	"Planets:\n"
	"sunPosition: 0 0 0\n"
	"node: 0 0 0\tLevels/m1.txt\t0\tOutpost\n"
	"node: 100 0 0\tLevels/m1.txt\t0\tBelt\n"
	"node: 200 0 0\tLevels/m1.txt\t1\tStation\n"
	"node: 300 0 0\tLevels/m1.txt\t1\tDeep\n"
	"node: 300 100 0\tLevels/m1.txt\t1\tRift\n"
	"node: 400 0 0\tLevels/m1.txt\t1\tFar\n"
	"node: 500 0 0\tLevels/m1.txt\t1\tFinale\n"
	"edge: 1\t2\n"
	"edge: 2\t3\n"
	"edge: 3\t4\n"
	"edge: 3\t5\n"
	"edge: 4\t6\n"
	"edge: 6\t7\n";

// A carrier to spawn in, two alien raiders near a trigger that never fires
// (it waits for a key item) and marks the countdown zone, and one raider
// far outside it.
const char* missionFixture =
	"Ships:\n"
	"Ships/Talvok1.ship\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t0\t0\t2\n"
	"Ships/alien.ship\t3000\t0\t0\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t0\t0\t1\n"
	"Ships/alien.ship\t3100\t0\t0\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t0\t0\t1\n"
	"Ships/alien.ship\t-9000\t0\t0\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t0\t0\t1\n"
	"missionObjective: 1\n"
	"Trigger: 3000\t0\t0\t-1\t500\tnone\t0\t1\t0\n"
	"Briefing:\n"
	"Clear the raiders.\n";

// Loaded as a level by the won finale and by the countdown test; it has no Trigger lines, so its
// trigger list is empty, and its first briefing line is what the credits case reads back as
// briefing[0].
const char* creditsFixture =
	"Ships:\n"
	"Briefing:\n"
	"Talvok-1\n"
	"Made by its crew\n";

// game is one object shared by every test, so SetUp sets each field the tests rely on and TearDown
// clears the pointers that would otherwise point into a destroyed solar system.
class Campaign : public ShipTree {
protected:
	// game.gameModePtr points here, so each mode switch the game makes (map, briefing, play,
	// credits, intro) lands in this field, where the tests read it.
	int mode;

	void SetUp() override {
		ShipTree::SetUp();
		linkData({"Models", "Textures", "Planets", "Ships", "Sounds", "Music"});
		mkdir("Levels", 0777);
		writeFile("Levels/missionMap.mission", mapFixture);
		writeFile("Levels/m1.txt", missionFixture);
		writeFile("Levels/credits.txt", creditsFixture);
		// The sound system is initialised once and kept for later tests; they read lastVoice and
		// trackPath from it.
		if (!game.sound.initialised) game.sound.Init();
		mode = MODE_PLAY;
		game.gameModePtr = &mode;
		// The click coordinates below assume this 950 by 650 window; the end screen and loadMap
		// put the cursor at its centre, 475 by 325.
		game.setWH(950, 650);
		game.player.setLevel(&game.solarSystem, &game.interior);
		game.solarSystem.missionEndTimer = &game.missionState;
		game.solarSystem.destinationNodeID = 1;
		game.missionState = MISSION_IDLE;
		game.missionNode = -1;
		game.online = false;
		game.difficulty = DIFF_VETERAN;
		game.player.body.health = 100;
	}
	void TearDown() override {
		game.solarSystem.Destroy();
		game.player.ship = nullptr;
		game.missionShip = nullptr;
		game.missionState = MISSION_IDLE;
		game.solarSystem.missionEndTimer = nullptr;
		game.gameModePtr = nullptr;
		ShipTree::TearDown();
	}

	// Enters node's mission as the map would: the map first, then the
	// launch and the briefing's "Launch".
	void playNode(int node) {
		game.solarSystem.destinationNodeID = node;
		game.missionNode = node;
		// destinationNodeID is set before loading because the mission's ship depends on the node,
		// as the shipForNode cases show.
		game.loadMission("Levels/m1.txt");
		// launchBriefing is called in MODE_BRIEFING, the state the briefing screen would be in
		// when its Launch is pressed.
		mode = MODE_BRIEFING;
		game.launchBriefing();
	}
	// Returns the 1-based count of stepMission calls up to the first one that returns until, or -1
	// if limit calls pass without it; a result of 398 means the 398th step gave until.
	int steps(int limit, int until) {
		for (int i = 1; i <= limit; i++)
			if (game.stepMission() == until) return i;
		return -1;
	}
	MissionNode* node(int id) { return game.solarSystem.findNodeByID(id); }
	// A click on the current node's marker, placed where the drawing
	// would have projected it.
	void clickCurrentNode() {
		MissionNode* n = game.solarSystem.currentNode;
		ASSERT_NE(nullptr, n);
		n->screenX = 300;
		n->screenY = 300;
		// The click's y is passed as 650, the window height, minus the marker's screenY; the
		// briefing and end-screen clicks below are given the same way.
		game.checkForMapClick(300, 650 - 300, true);
	}
	static std::string progress() { return readFile("cfg/mapProgress.txt"); }
	// Counts ships not yet inactive within range of p, so a test can see which ships a countdown
	// destroyed.
	int liveShipsNear(Vector p, float range) {
		int n = 0;
		for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip)
			if (s->shipState != SHIP_INACTIVE && (s->pos - p).magnitude() < range) n++;
		return n;
	}
};

}  // namespace

// Nodes 0, -1 and 11 get the same music and ship as node 1, and nodes 7 to 10 fly erisblue.ship.
TEST(CampaignRules, MusicAndShipByNode) {
	struct Case {
		int node;
		const char* music;
		const char* ship;
	} cases[] = {
		{1, "Music/Soar Among The Stars.ogg", "Ships/Fighter1.ship"},
		{2, "Music/Soar Among The Stars.ogg", "Ships/Fighter1.ship"},
		{3, "Music/Interstellar Conflict.ogg", "Ships/Fighter1.ship"},
		{4, "Music/Safeguard to Liberty.ogg", "Ships/Fighter1.ship"},
		{5, "Music/Soar Among The Stars.ogg", "Ships/Fighter1.ship"},
		{6, "Music/Space Station.ogg", "Ships/Fighter1.ship"},
		{7, "Music/Soar Among The Stars.ogg", "Ships/erisblue.ship"},
		{8, "Music/Safeguard to Liberty.ogg", "Ships/erisblue.ship"},
		{9, "Music/Interstellar Conflict.ogg", "Ships/erisblue.ship"},
		{10, "Music/Safeguard to Liberty.ogg", "Ships/erisblue.ship"},
		{11, "Music/Soar Among The Stars.ogg", "Ships/Fighter1.ship"},
		{0, "Music/Soar Among The Stars.ogg", "Ships/Fighter1.ship"},
		{-1, "Music/Soar Among The Stars.ogg", "Ships/Fighter1.ship"},
	};
	for (const Case& c : cases) {
		EXPECT_STREQ(c.music, Game::musicForNode(c.node)) << c.node;
		EXPECT_STREQ(c.ship, Game::shipForNode(c.node)) << c.node;
	}
}

// Four characters is the shortest label that launches: "abc" gives false, and null and the empty
// string give false as well.
TEST(CampaignRules, OnlyLabelsOfFourCharactersLaunch) {
	struct Case {
		const char* label;
		bool launches;
	} cases[] = {
		{nullptr, false}, {"", false}, {"a", false}, {"abc", false}, {"abcd", true}, {"Levels/m1.txt", true},
	};
	for (const Case& c : cases) EXPECT_EQ(c.launches, Game::isLaunchLabel(c.label)) << (c.label ? c.label : "null");
}

// The clock shows whole seconds at 30 frames a second, rounded down: -1799 is 59.97 seconds and
// shows 0:59, -29 shows 0: 0, and -36000 is 1200 seconds, 20: 0. Seconds below ten are padded with
// a blank rather than a zero.
TEST(CampaignRules, ClockPadsSecondsWithABlank) {
	struct Case {
		int state;
		const char* text;
	} cases[] = {
		{MISSION_COUNTDOWN, "Time Left: 1: 3"},			// 1900 frames: 63 seconds
		{MISSION_BOMB_COUNTDOWN, "Time Left: 0:16"},	// 500 frames
		{-1950, "Time Left: 1: 5"},						// 65 seconds
		{-1800, "Time Left: 1: 0"},
		{-1799, "Time Left: 0:59"},
		{-30, "Time Left: 0: 1"},
		{-29, "Time Left: 0: 0"},
		{-1, "Time Left: 0: 0"},
		{-36000, "Time Left: 20: 0"},
	};
	char text[40];
	for (const Case& c : cases) {
		Game::missionClockText(c.state, text, sizeof(text));
		EXPECT_STREQ(c.text, text) << c.state;
	}
	// A short buffer is cut, never overrun.
	char small[8];
	memset(small, 'x', sizeof(small));
	// With a size of 6 the output holds five characters and the terminator, so byte 6 keeps its
	// 'x' fill.
	Game::missionClockText(MISSION_COUNTDOWN, small, 6);
	EXPECT_STREQ("Time ", small);
	EXPECT_EQ('x', small[6]);
}

// Each case plays node 3 or the finale, node 7, and forces MISSION_OVER. frames counts steps from
// that state, including the first step taken below, so the loop expects frames minus one.
TEST_F(Campaign, EndScreensRunOutToTheMapOrTheCredits) {
	struct Case {
		const char* what;
		int node;
		bool shipLost;
		bool bodyDead;
		int frames;			// steps until the screen is left
		int leavesFor;		// MISSION_STEP_TO_MAP or _TO_CREDITS
		int modeAfter;
		bool unlocks;		// the finished node's neighbours open
	} cases[] = {
		{"success", 3, false, false, 399, MISSION_STEP_TO_MAP, MODE_MISSION_MAP, true},
		{"ship lost", 3, true, false, 9999, MISSION_STEP_TO_MAP, MODE_MISSION_MAP, false},
		{"body dead", 3, false, true, 9999, MISSION_STEP_TO_MAP, MODE_MISSION_MAP, false},
		{"finale won", 7, false, false, 399, MISSION_STEP_TO_CREDITS, MODE_CREDITS, false},
		{"finale lost", 7, true, false, 9999, MISSION_STEP_TO_MAP, MODE_MISSION_MAP, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		remove("cfg/mapProgress.txt");
		mode = MODE_MENU;
		game.solarSystem.destinationNodeID = c.node;
		game.loadMap();
		ASSERT_EQ(MODE_MISSION_MAP, mode);
		ASSERT_NE(nullptr, node(4));
		// The progress file was removed, so node 4 starts locked and a win's unlock can be seen;
		// node 6, further along the row, stays locked in every case.
		EXPECT_EQ(1, node(4)->locked);
		playNode(c.node);
		ASSERT_NE(nullptr, game.player.ship);
		if (c.shipLost) game.solarSystem.destroyShip(game.player.ship);
		if (c.bodyDead) game.player.body.health = -1;
		game.missionState = MISSION_OVER;

		// The first step turns MISSION_OVER into the screen's own count, MISSION_SUCCESS_FRAMES -
		// 1 or MISSION_FAILURE_FRAMES - 1, and fixes missionSuccess: a lost ship or a dead body
		// makes it a failure.
		EXPECT_EQ(MISSION_STEP_END_SCREEN, game.stepMission());
		EXPECT_EQ(c.shipLost || c.bodyDead ? MISSION_FAILURE_FRAMES - 1 : MISSION_SUCCESS_FRAMES - 1, game.missionState);
		EXPECT_EQ(!(c.shipLost || c.bodyDead), game.missionSuccess);
		EXPECT_EQ(475, game.solarSystem.cursorX);
		EXPECT_EQ(325, game.solarSystem.cursorY);
		// The decision stands while the world runs on.
		game.player.body.health = c.bodyDead ? 100 : -1;
		int left = steps(20000, c.leavesFor);
		EXPECT_EQ(c.frames - 1, left);
		EXPECT_EQ(c.modeAfter, mode);
		EXPECT_EQ(MISSION_IDLE, game.missionState);
		// Once the screen is left the counter is idle, and a further step does nothing.
		EXPECT_EQ(MISSION_STEP_NONE, game.stepMission());
		game.player.body.health = 100;
		// A won finale loads the credits text as a level rather than the map.
		if (c.leavesFor == MISSION_STEP_TO_CREDITS) {
			EXPECT_STREQ("Levels/credits.txt", game.solarSystem.levelPath);
			EXPECT_STREQ("Talvok-1", game.solarSystem.briefing[0]);
			continue;
		}
		EXPECT_STREQ("Levels/missionMap.mission", game.solarSystem.levelPath);
		EXPECT_EQ(PLAYER_MAP, game.player.mode);
		// Of these cases, the win on node 3 is the one that opens its neighbours 4 and 5, the fork
		// in the map fixture.
		EXPECT_EQ(c.unlocks ? 0 : 1, node(4)->locked);
		EXPECT_EQ(c.unlocks ? 0 : 1, node(5)->locked);
		EXPECT_EQ(1, node(6)->locked);
	}
}

TEST_F(Campaign, LevelWritesDuringTheScreenDoNotRestartIt) {
	// The world runs on under the screen: the last raider or the player's
	// wreck going writes MISSION_OVER again, and a failure count passes
	// 1000 on its own. The screen keeps its course and its verdict.
	mode = MODE_MENU;
	game.loadMap();
	playNode(3);
	game.solarSystem.destroyShip(game.player.ship);
	game.missionState = MISSION_OVER;
	game.stepMission();
	ASSERT_FALSE(game.missionSuccess);
	for (int i = 0; i < 5000; i++) game.stepMission();
	game.missionState = MISSION_OVER;	// written by the level
	game.player.ship->shipState = SHIP_FLYING;	// and the wreck respawned
	int left = steps(20000, MISSION_STEP_TO_MAP);
	// With the first step and the 5000 after it spent, the count left is MISSION_FAILURE_FRAMES -
	// 1 - 5001: neither the rewritten MISSION_OVER nor the respawned ship restarted the screen or
	// turned it into a win.
	EXPECT_EQ(MISSION_FAILURE_FRAMES - 1 - 5001, left);
	EXPECT_EQ(1, node(4)->locked);
}

TEST_F(Campaign, SuccessVoiceIsLeftOutAfterVoice66AndOnNode10) {
	struct Case {
		int node;
		int lastVoice;
		bool success;
		bool plays;
	} cases[] = {
		{3, -1, true, true}, {3, 66, true, false}, {10, -1, true, false}, {10, 66, false, true}, {3, 66, false, true},
	};
	mode = MODE_MENU;
	game.loadMap();
	for (const Case& c : cases) {
		playNode(c.node);
		if (!c.success) game.solarSystem.destroyShip(game.player.ship);
		game.sound.lastVoice = c.lastVoice;
		game.missionState = MISSION_OVER;
		game.stepMission();
		int v = game.sound.lastVoice;
		if (c.plays) {
			// A voice counts as played when lastVoice lands in the three voices that start at the
			// first success or failure voice; a skipped voice leaves lastVoice as it was set.
			int first = c.success ? VOICE_MISSION_SUCCESS : VOICE_MISSION_FAIL;
			EXPECT_GE(v, first) << c.node;
			EXPECT_LT(v, first + 3) << c.node;
		} else {
			EXPECT_EQ(c.lastVoice, v) << c.node;
		}
		game.missionState = MISSION_IDLE;
	}
}

TEST_F(Campaign, TriggerCountdownEndsTheMissionAndClearsItsZone) {
	mode = MODE_MENU;
	game.loadMap();
	playNode(2);
	Vector zone = game.solarSystem.triggerList->pos;
	game.solarSystem.timerTargetShip = nullptr;
	game.missionState = MISSION_COUNTDOWN;
	// A fixed seed makes any random choice the countdown makes the same on every run.
	srand(1);
	EXPECT_EQ(MISSION_STEP_COUNTDOWN, game.stepMission());
	// The countdown climbs toward zero by one each step; -1899 frames is still 63 seconds.
	EXPECT_EQ(MISSION_COUNTDOWN + 1, game.missionState);
	char clock[40];
	Game::missionClockText(game.missionState, clock, sizeof(clock));
	EXPECT_STREQ("Time Left: 1: 3", clock);
	// 1899 more steps, 1900 in all, reach the end. By then no ship within 500 of the trigger, the
	// zone the fixture marks, is left alive.
	int left = steps(5000, MISSION_STEP_END_SCREEN);
	EXPECT_EQ(1899, left);
	EXPECT_EQ(MISSION_OVER, game.missionState);
	EXPECT_EQ(0, liveShipsNear(zone, 500));
	// The far raider and the player are untouched: the end is a success.
	EXPECT_EQ(1, liveShipsNear(Vector(-9000, 0, 0), 50));
	// The player's ship survived the countdown, so the next step opens a success screen.
	EXPECT_EQ(MISSION_STEP_END_SCREEN, game.stepMission());
	EXPECT_TRUE(game.missionSuccess);
}

TEST_F(Campaign, BombCountdownDestroysThePlayersShip) {
	mode = MODE_MENU;
	game.loadMap();
	playNode(2);
	Ship* own = game.player.ship;
	game.missionState = MISSION_BOMB_COUNTDOWN;
	game.solarSystem.timerTargetShip = own;
	int zoneShips = liveShipsNear(game.solarSystem.triggerList->pos, 500);
	// 499 steps take MISSION_BOMB_COUNTDOWN to -1 without ending, and the timer's target ship
	// still stands; the 500th step destroys it and sets MISSION_OVER.
	EXPECT_EQ(-1, steps(499, MISSION_STEP_END_SCREEN));
	EXPECT_EQ(-1, game.missionState);
	EXPECT_NE(SHIP_INACTIVE, own->shipState);
	EXPECT_EQ(MISSION_STEP_END_SCREEN, game.stepMission());
	EXPECT_EQ(SHIP_INACTIVE, own->shipState);
	EXPECT_EQ(MISSION_OVER, game.missionState);
	// Only the bombed ship went: the zone is a trigger countdown's.
	EXPECT_EQ(zoneShips, liveShipsNear(game.solarSystem.triggerList->pos, 500));
	game.stepMission();
	// The player's own ship was the one destroyed, so the following step shows a failure screen.
	EXPECT_FALSE(game.missionSuccess);
	EXPECT_EQ(MISSION_FAILURE_FRAMES - 1, game.missionState);
}

TEST_F(Campaign, CountdownWithoutTriggersStillEnds) {
	mode = MODE_MENU;
	game.loadMap();
	game.solarSystem.destinationNodeID = 1;
	game.loadMission("Levels/credits.txt");
	ASSERT_EQ(nullptr, game.solarSystem.triggerList);
	// From -3, two steps count through -2 and -1, and the third ends the mission even though the
	// level has no trigger zone to clear.
	game.missionState = -3;
	EXPECT_EQ(MISSION_STEP_COUNTDOWN, game.stepMission());
	EXPECT_EQ(MISSION_STEP_COUNTDOWN, game.stepMission());
	EXPECT_EQ(MISSION_STEP_END_SCREEN, game.stepMission());
	EXPECT_EQ(MISSION_OVER, game.missionState);
}

TEST_F(Campaign, OnlineTheCounterDoesNotRun) {
	// When online, stepMission returns MISSION_STEP_NONE and leaves the state untouched, whether
	// it is an end, a positive screen count or a countdown.
	game.online = true;
	for (int state : {(int)MISSION_OVER, 5, (int)MISSION_COUNTDOWN}) {
		game.missionState = state;
		EXPECT_EQ(MISSION_STEP_NONE, game.stepMission());
		EXPECT_EQ(state, game.missionState);
	}
	game.online = false;
}

TEST_F(Campaign, ContinueFliesTheShipTheMissionGaveThePlayer) {
	// The player's ship has no carried ships: the level's last-but-one
	// ship is someone else's. Continue must take the player's own.
	for (int n : {2, 8}) {
		// Nodes 2 and 8 hand out different ships, Fighter1 and erisblue, so Continue has to
		// restore whichever ship the mission gave.
		SCOPED_TRACE(n);
		mode = MODE_MENU;
		game.loadMap();
		playNode(n);
		Ship* own = game.missionShip;
		ASSERT_NE(nullptr, own);
		EXPECT_EQ(own, game.player.ship);
		EXPECT_STREQ(Game::shipForNode(n), own->shipFile);
		// Lost in another ship, with triggers fired and the body hurt.
		Ship* other = game.solarSystem.shipList;
		game.player.SetShip(other);
		game.solarSystem.triggerList->fired = 1;
		game.player.body.health = -5;
		game.player.body.missionEvent = TRIG_EVENT_KEY_ITEM;
		game.solarSystem.destroyShip(other);
		game.missionState = MISSION_OVER;
		game.stepMission();
		ASSERT_FALSE(game.missionSuccess);

		// Continue puts the player back in missionShip as pilot, clears fired triggers, health and
		// the mission event, and reloads m1.txt; neither the own ship nor the destroyed other one
		// is left inactive.
		game.continueMission();
		EXPECT_EQ(own, game.player.ship);
		EXPECT_EQ(own, game.solarSystem.p1Ship);
		EXPECT_EQ(MISSION_IDLE, game.missionState);
		EXPECT_EQ(100, game.player.body.health);
		EXPECT_EQ(TRIG_EVENT_NONE, game.player.body.missionEvent);
		EXPECT_EQ(0, game.solarSystem.triggerList->fired);
		EXPECT_EQ(PLAYER_PILOTING, game.player.mode);
		EXPECT_NE(SHIP_INACTIVE, own->shipState);
		EXPECT_NE(SHIP_INACTIVE, other->shipState);
		EXPECT_STREQ("Levels/m1.txt", game.solarSystem.levelPath);
	}
}

TEST_F(Campaign, ContinueWithoutTheMissionShipKeepsThePlayersShip) {
	mode = MODE_MENU;
	game.loadMap();
	playNode(2);
	Ship* carrier = game.solarSystem.shipList;
	game.player.SetShip(carrier);
	// With missionShip deleted, Continue keeps the player in the ship they were flying, and the
	// counter still returns to idle.
	game.solarSystem.DeleteShip(game.missionShip);	// the editor took it away
	game.missionState = MISSION_FAILURE_FRAMES;
	game.continueMission();
	EXPECT_EQ(carrier, game.player.ship);
	EXPECT_EQ(MISSION_IDLE, game.missionState);
}

TEST_F(Campaign, LoadMapOnTheMapOnlyRecentresAndHidesTheMenu) {
	mode = MODE_MENU;
	game.loadMap();
	ASSERT_EQ(MODE_MISSION_MAP, mode);
	ASSERT_NE(nullptr, game.player.ship);
	EXPECT_STREQ("Ships/Talvok2.ship", game.player.ship->shipFile);
	Ship* marker = game.player.ship;
	EXPECT_EQ(node(1), game.solarSystem.currentNode);
	EXPECT_NEAR(0.0f, (marker->pos - node(1)->pos).magnitude(), 0.01f);
	// The map camera sits at the marker's position plus (0, 1700, -350).
	EXPECT_NEAR(0.0f, (game.player.mapCamera - (marker->pos + Vector(0, 1700, -350))).magnitude(), 0.01f);

	game.solarSystem.cursorX = 3;
	game.menuVisible = true;
	game.missionState = 17;
	// Calling loadMap again while on the map keeps the same marker ship, recentres the cursor and
	// hides the menu, but leaves missionState as it was, 17 here.
	game.loadMap();
	EXPECT_EQ(marker, game.player.ship);
	EXPECT_EQ(475, game.solarSystem.cursorX);
	EXPECT_FALSE(game.menuVisible);
	EXPECT_EQ(17, game.missionState);
	game.missionState = MISSION_IDLE;
}

TEST_F(Campaign, MapStartsOnTheDestinationNodeOrTheFirst) {
	struct Case {
		int destination;
		int expected;
	} cases[] = {{3, 3}, {7, 7}, {42, 1}, {-4, 1}};
	for (const Case& c : cases) {
		mode = MODE_PLAY;
		game.solarSystem.destinationNodeID = c.destination;
		game.loadMap();
		ASSERT_NE(nullptr, game.solarSystem.currentNode);
		EXPECT_EQ(c.expected, game.solarSystem.currentNode->nodeId) << c.destination;
		EXPECT_NEAR(0.0f, (game.player.ship->pos - node(c.expected)->pos).magnitude(), 0.01f);
	}
}

TEST_F(Campaign, BriefingLaunchStartsPlayWithTheNodesMusic) {
	for (int n : {3, 6, 8}) {
		mode = MODE_MENU;
		game.loadMap();
		game.solarSystem.destinationNodeID = n;
		game.loadMission("Levels/m1.txt");
		mode = MODE_BRIEFING;
		game.player.steeringSource = 1;
		game.player.body.missionEvent = TRIG_EVENT_BOMB_ARMED;
		game.player.body.lookOffset = Vector(0.3f, 0.2f, 0);
		game.player.ship->cursor = Vector(4, 5, 6);
		// Launching switches to play and starts the node's music. It also sets steeringSource to 2
		// and clears the mission event, the look offset and the ship's cursor x and y, whatever
		// they held before.
		game.launchBriefing();
		EXPECT_EQ(MODE_PLAY, mode);
		EXPECT_STREQ(Game::musicForNode(n), game.sound.trackPath);
		EXPECT_EQ(2, game.player.steeringSource);
		EXPECT_EQ(TRIG_EVENT_NONE, game.player.body.missionEvent);
		EXPECT_EQ(0.0f, game.player.body.lookOffset.magnitude());
		EXPECT_EQ(0.0f, game.player.ship->cursor.x);
		EXPECT_EQ(0.0f, game.player.ship->cursor.y);
	}
}

TEST(CampaignRules, DifficultyCyclesRookieVeteranAce) {
	// This plain TEST has no fixture to reset the global game, so the difficulty is saved and
	// restored by hand; nextDifficulty wraps from Ace back to Rookie.
	int saved = game.difficulty;
	game.difficulty = DIFF_ROOKIE;
	struct Case {
		int next;
		const char* name;
	} cases[] = {{DIFF_VETERAN, "Veteran"}, {DIFF_ACE, "Ace"}, {DIFF_ROOKIE, "Rookie"}};
	for (const Case& c : cases) {
		game.nextDifficulty();
		EXPECT_EQ(c.next, game.difficulty);
		EXPECT_STREQ(c.name, game.difficultyName());
	}
	game.difficulty = saved;
}

TEST_F(Campaign, NewGameEntersTheIntroFromTheMainMenuOnly) {
	game.solarSystem.briefingCounter = 900;
	mode = MODE_PLAY;
	// Outside MODE_MENU, New Game leaves both the mode and briefingCounter alone; from the menu it
	// enters the intro with the counter at zero.
	game.startNewGame();
	EXPECT_EQ(MODE_PLAY, mode);
	EXPECT_EQ(900, game.solarSystem.briefingCounter);
	mode = MODE_MENU;
	game.startNewGame();
	EXPECT_EQ(MODE_INTRO, mode);
	EXPECT_EQ(0, game.solarSystem.briefingCounter);
}

// The menu is open over the title from the start; New Game must not leave
// it open under the intro, where it would take Space as typing.
TEST_F(Campaign, NewGameClosesTheMenuSoSpaceSkipsTheIntro) {
	mode = MODE_MENU;
	game.menuVisible = true;
	game.startNewGame();
	ASSERT_EQ(MODE_INTRO, mode);
	EXPECT_FALSE(game.menuVisible);
	// With the menu closed, Space decodes as KA_SPACE and not as typed text.
	KeyContext keys;
	keys.menuVisible = game.menuVisible;
	KeyAction a = decodeKeyDown(KEYCODE_SPACE, keys);
	EXPECT_EQ(KA_SPACE, a.action);
	EXPECT_FALSE(a.type);
}

TEST_F(Campaign, IntroAndCreditsEndOnTheirOwn) {
	struct Case {
		int screen;
		int frames;
	} cases[] = {{MODE_INTRO, INTRO_FRAMES}, {MODE_CREDITS, CREDITS_FRAMES}};
	for (const Case& c : cases) {
		mode = c.screen;
		game.solarSystem.briefingCounter = 0;
		int n = 0;
		while (!game.stepTextScreen(c.frames) && n < 5000) n++;
		EXPECT_EQ(c.frames, n) << c.screen;
		EXPECT_EQ(MODE_MISSION_MAP, mode);
	}
}

TEST_F(Campaign, FromNewGameThroughAWinToTheUnlockedMap) {
	mode = MODE_MENU;
	game.startNewGame();
	ASSERT_EQ(MODE_INTRO, mode);
	// New Game has already written progress naming node 1 as the destination before the intro
	// plays.
	EXPECT_NE(std::string::npos, progress().find("destinationNodeID: 1"));
	game.loadMap();	// a skip key
	ASSERT_EQ(MODE_MISSION_MAP, mode);
	EXPECT_EQ(0, node(2)->locked);
	EXPECT_EQ(1, node(3)->locked);
	EXPECT_EQ(1, game.solarSystem.currentNode->nodeId);

	// Only the current node's own marker launches; hovering does nothing.
	game.checkForMapClick(10, 10, true);
	EXPECT_EQ(MODE_MISSION_MAP, mode);
	game.checkForMapClick(300, 350, false);
	EXPECT_EQ(MODE_MISSION_MAP, mode);
	// The progress file is removed so that finding it again shows the launch wrote it.
	remove("cfg/mapProgress.txt");
	clickCurrentNode();
	ASSERT_EQ(MODE_BRIEFING, mode);
	EXPECT_EQ(1, game.missionNode);
	EXPECT_STREQ("Levels/m1.txt", game.solarSystem.levelPath);
	EXPECT_NE(std::string::npos, progress().find("destinationNodeID: 1"));	// saved at the launch
	EXPECT_STREQ("Ships/Fighter1.ship", game.player.ship->shipFile);

	// "Launch" on the briefing.
	game.checkForMapClick(702, 650 - 36, true);
	ASSERT_EQ(MODE_PLAY, mode);
	EXPECT_STREQ(Game::musicForNode(1), game.sound.trackPath);

	// The objective: every raider destroyed through the level.
	for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip)
		if (s->allegiance == ALLEGIANCE_ALIEN && s->shipState != SHIP_INACTIVE) game.solarSystem.destroyShip(s);
	ASSERT_EQ(MISSION_OVER, game.missionState);
	// Starting from MISSION_OVER, the success screen leaves for the map on step
	// MISSION_SUCCESS_FRAMES - 1.
	EXPECT_EQ(MISSION_SUCCESS_FRAMES - 1, steps(MISSION_SUCCESS_FRAMES, MISSION_STEP_TO_MAP));
	EXPECT_EQ(MODE_MISSION_MAP, mode);
	EXPECT_EQ(0, node(2)->locked);
	EXPECT_EQ(1, node(3)->locked);	// node 1 links to node 2 only

	// The unlocks are on disk at once, not only at the next launch.
	std::string saved = progress();
	// Each node is saved as "node:", its id and its locked flag, separated by tabs: node 2 open,
	// node 3 still locked.
	EXPECT_NE(std::string::npos, saved.find("node:\t2\t0")) << saved;
	EXPECT_NE(std::string::npos, saved.find("node:\t3\t1")) << saved;
}

TEST_F(Campaign, BriefingExitReturnsToTheMap) {
	mode = MODE_MENU;
	game.loadMap();
	clickCurrentNode();
	ASSERT_EQ(MODE_BRIEFING, mode);
	// The briefing's Exit is at (824, 650 - 36); hovering over it does nothing, and pressing it
	// reloads the map file with the player back in map mode.
	game.checkForMapClick(824, 650 - 36, false);	// hover: nothing
	EXPECT_EQ(MODE_BRIEFING, mode);
	game.checkForMapClick(824, 650 - 36, true);
	EXPECT_EQ(MODE_MISSION_MAP, mode);
	EXPECT_STREQ("Levels/missionMap.mission", game.solarSystem.levelPath);
	EXPECT_EQ(PLAYER_MAP, game.player.mode);
}

// The end screen's words share a row at y 650 - 60. Continue and Exit act on a failure screen, but
// on a win they leave play and the screen as they were; Difficulty moves Veteran to Ace and leaves
// the screen running.
TEST_F(Campaign, FailureScreenWordsContinueExitAndDifficulty) {
	struct Case {
		const char* word;
		int x;
		bool success;	// the screen shown
		int modeAfter;
		int stateAfter;	// 0 idle, 1 still on the screen
		int difficultyAfter;
	} cases[] = {
		{"Continue", 700, false, MODE_PLAY, 0, DIFF_VETERAN},
		{"Exit", 830, false, MODE_MISSION_MAP, 0, DIFF_VETERAN},
		{"Difficulty", 300, false, MODE_PLAY, 1, DIFF_ACE},
		{"Continue on a win", 700, true, MODE_PLAY, 1, DIFF_VETERAN},
		{"Exit on a win", 830, true, MODE_PLAY, 1, DIFF_VETERAN},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.word);
		mode = MODE_MENU;
		game.loadMap();
		playNode(2);
		game.difficulty = DIFF_VETERAN;
		Ship* own = game.player.ship;
		if (!c.success) game.solarSystem.destroyShip(own);
		game.missionState = MISSION_OVER;
		game.stepMission();
		ASSERT_EQ(c.success, game.missionSuccess);
		game.checkForMapClick(c.x, 650 - 60, true);
		EXPECT_EQ(c.modeAfter, mode);
		EXPECT_EQ(c.stateAfter != 0, game.missionState > 0);
		EXPECT_EQ(c.difficultyAfter, game.difficulty);
		if (!strcmp(c.word, "Continue")) {
			EXPECT_EQ(own, game.player.ship);
			EXPECT_NE(SHIP_INACTIVE, own->shipState);
			// The restarted mission runs: no screen reopens.
			EXPECT_EQ(MISSION_STEP_NONE, game.stepMission());
		}
	}
}

TEST_F(Campaign, WinningTheFinaleRollsTheCreditsThenTheMap) {
	mode = MODE_MENU;
	game.solarSystem.destinationNodeID = 7;
	game.loadMap();
	playNode(7);
	EXPECT_STREQ("Ships/erisblue.ship", game.player.ship->shipFile);
	game.missionState = MISSION_OVER;
	// Winning node 7 leaves for the credits with briefingCounter at zero. After CREDITS_FRAMES
	// steps of the text screen the map returns, still on node 7.
	ASSERT_GT(steps(MISSION_SUCCESS_FRAMES, MISSION_STEP_TO_CREDITS), 0);
	ASSERT_EQ(MODE_CREDITS, mode);
	EXPECT_EQ(0, game.solarSystem.briefingCounter);
	int frames = 0;
	while (!game.stepTextScreen(CREDITS_FRAMES) && frames < 5000) frames++;
	EXPECT_EQ(CREDITS_FRAMES, frames);
	EXPECT_EQ(MODE_MISSION_MAP, mode);
	EXPECT_EQ(7, game.solarSystem.currentNode->nodeId);
}
