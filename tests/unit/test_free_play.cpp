// Free play as a new player meets it, on the real free-play level at each
// difficulty: undock, thrust for a second, then leave the controls alone
// near the carrier for two minutes of game time. The player's own side
// never destroys it, and every death of the player's ship has a cause the
// game names in its message log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DeathCause.h"
#include "Game.h"
#include "Globals.h"
#include "game_tree.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

const int TWO_MINUTES = 120 * 1000 / 30;	// ticks of 30 ms

class FreePlay : public GameTree, public ::testing::WithParamInterface<int> {
protected:
	void SetUp() override {
		GameTree::SetUp();
		game.solarSystem.destinationNodeID = 1;
		// What Game::Init hands the level: the difficulty the pilots read.
		savedDifficulty = game.solarSystem.difficulty;
		game.solarSystem.difficulty = &game.difficulty;
	}
	void TearDown() override {
		for (int k = 0; k < KEY_COUNT; k++) game.keyPress(k, false);
		game.solarSystem.Destroy();
		game.player.ship = nullptr;
		game.solarSystem.difficulty = savedDifficulty;
		game.difficulty = DIFF_VETERAN;
		GameTree::TearDown();
	}
	int* savedDifficulty = nullptr;
	void tick() {
		game.CheckForInput();
		game.Update();
	}
	// Creative, Shift to undock, W for a second.
	void launch() {
		game.loadMission("Levels/Intro.txt");
		ASSERT_NE(nullptr, game.player.ship);
		game.contextAction();
		game.keyPress(KEY_BOOST, false);
		ASSERT_EQ(SHIP_FLYING, game.player.ship->shipState);
		game.keyPress(KEY_FORWARD, true);
		for (int i = 0; i < 33; i++) tick();
		game.keyPress(KEY_FORWARD, false);
	}
	bool logHolds(const char* text) {
		for (int i = 0; i < game.messageCount && i < MESSAGE_LINES; i++)
			if (strcmp(game.messageLines[i], text) == 0) return true;
		return false;
	}
};

TEST_P(FreePlay, AnIdlePlayerIsNeverShotByItsOwnSideAndEveryDeathIsNamed) {
	game.difficulty = GetParam();
	for (unsigned seed = 1; seed <= 3; seed++) {
		srand(seed);
		launch();
		int deaths = 0;
		std::string causes;
		for (int t = 0; t < TWO_MINUTES; t++) {
			int before = game.solarSystem.playerDeaths;
			tick();
			if (game.solarSystem.playerDeaths == before) continue;
			deaths++;
			const DeathCause& cause = game.solarSystem.playerDeath;
			char line[MESSAGE_LENGTH];
			describeDeath(cause, ALLEGIANCE_SERVICE, line, sizeof(line));
			std::string where = std::string("seed ") + std::to_string(seed) + ", tick " + std::to_string(t) + ": " + line;
			causes += where + "\n";
			SCOPED_TRACE(where);
			EXPECT_NE(HARM_NONE, cause.kind);
			EXPECT_NE(ALLEGIANCE_SERVICE, cause.allegiance) << "destroyed by its own side";
			EXPECT_TRUE(logHolds(line)) << "the log does not name the cause";
			// Back in the hangar, as Continue does, for the rest of the run.
			launch();
		}
		EXPECT_EQ(0, deaths) << "an idle player near the carrier was destroyed:\n" << causes;
	}
}

INSTANTIATE_TEST_SUITE_P(EachDifficulty, FreePlay, ::testing::Values(DIFF_ROOKIE, DIFF_VETERAN, DIFF_ACE));

// The notice names the weapon, the attacker and its side, and calls a hit
// by the player's own side friendly fire.
TEST(DeathNotice, NamesWeaponAttackerAndSide) {
	struct Case {
		int kind;
		const char* by;
		signed char side;
		bool turret;
		const char* text;
	} cases[] = {
		{HARM_BOLT, "Cobra", ALLEGIANCE_PIRATE, false, "Destroyed by laser fire from a Pirate Cobra"},
		{HARM_MISSILE, "Xel Raider", ALLEGIANCE_ALIEN, false, "Destroyed by a missile from an Alien Xel Raider"},
		{HARM_BOLT, "Talvok-1", ALLEGIANCE_SERVICE, true,
		 "Friendly fire! Destroyed by laser fire from a Service Talvok-1 turret"},
		{HARM_CARRIER, "Talvok-1", ALLEGIANCE_SERVICE, false, "Destroyed with the Talvok-1, still docked on it"},
		{HARM_MISSION_CLOCK, "", -1, false, "Destroyed when the mission clock ran out"},
		{HARM_SERVER, "pilot2", -1, false, "Destroyed by pilot2"},
		{HARM_NONE, "", -1, false, "Your ship was destroyed"},
	};
	for (const Case& c : cases) {
		DeathCause d;
		d.set(c.kind, c.by, c.side, c.turret);
		char out[MESSAGE_LENGTH];
		describeDeath(d, ALLEGIANCE_SERVICE, out, sizeof(out));
		EXPECT_STREQ(c.text, out);
	}
	// A short buffer gets a cut, terminated line.
	DeathCause d;
	d.set(HARM_BOLT, "Cobra", ALLEGIANCE_PIRATE, false);
	char tiny[8];
	EXPECT_EQ(7, describeDeath(d, ALLEGIANCE_SERVICE, tiny, sizeof(tiny)));
	EXPECT_STREQ("Destroy", tiny);
}

}  // namespace
