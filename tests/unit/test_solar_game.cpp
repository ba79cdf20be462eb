// The game's roads into the space level, headless on the real data tree:
// the free-play load with the player's fighter, spawning at the carriers'
// spawn points, "Creative" and the multiplayer area level.
#include <gtest/gtest.h>

#include <dirent.h>
#include <string>

#include "Game.h"
#include "Globals.h"
#include "game_tree.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

class SolarGame : public GameTree {
protected:
	void SetUp() override {
		GameTree::SetUp();
		game.solarSystem.destinationNodeID = 1;
	}
	void TearDown() override {
		game.solarSystem.Destroy();
		game.player.ship = nullptr;
		GameTree::TearDown();
	}
};

TEST_F(SolarGame, FreePlayLoadSpawnsThePlayersFighterInTheCarrier) {
	game.loadMission("Levels/Intro.txt");
	Ship* ship = game.player.ship;
	ASSERT_NE(nullptr, ship);
	EXPECT_STREQ("Ships/Fighter1.ship", ship->shipFile);
	EXPECT_EQ(ship, game.solarSystem.p1Ship);
	EXPECT_EQ(ALLEGIANCE_SERVICE, ship->allegiance);
	EXPECT_EQ(MODE_PLAY, mode);
	EXPECT_EQ(PLAYER_PILOTING, game.player.mode);
	// Spawn point 0 is the carrier's hangar: the fighter sits docked in it.
	Ship* carrier = game.solarSystem.shipList;
	ASSERT_TRUE(carrier->isCapitalShip());
	EXPECT_EQ(carrier, ship->carrier);
	EXPECT_EQ(SHIP_DOCKED, ship->shipState);
	EXPECT_EQ(carrier, game.solarSystem.nearestCollider);
	Vector station = carrier->pos + carrier->getRotationMatrix() * carrier->dockingStations->offset -
	                 carrier->upAxis * 5.5f - carrier->forward * 5.0f;
	EXPECT_NEAR(0.0f, (ship->pos - station).magnitude(), 0.01f);

	// "Creative" puts the ships back and spawns the player again.
	ship->Dock(nullptr, 0);
	ship->pos = Vector(500, 0, 0);
	game.playStarted = false;
	game.menuVisible = true;
	game.Initialize(2);
	EXPECT_EQ(carrier, ship->carrier);
	EXPECT_NEAR(0.0f, (ship->pos - station).magnitude(), 0.01f);
	EXPECT_FALSE(game.menuVisible);
	EXPECT_TRUE(game.isInitialized(2));
	for (int i = 0; i < 30; i++) game.Update();
	EXPECT_TRUE(finite(ship->pos));
}

TEST_F(SolarGame, SpawnPointsAreTheTallDockingStations) {
	struct Case {
		const char* h1;
		const char* h2;
		int index;
		float z;	// station the ship ends at, in carrier coordinates
	} cases[] = {
		{"4", "4", 0, 10},	// first spawn point
		{"4", "4", 1, -10},	// second
		{"4", "1", 0, 10},	// a lower station after the chosen one does not move it again
		{"1", "4", 0, -10},	// a lower station is no spawn point
		{"1", "1", 0, 10},	// none: the docking stations count in order
		{"1", "1", 1, -10},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.h1) + " " + c.h2 + " " + std::to_string(c.index));
		game.solarSystem.Destroy();
		Ship* carrier = game.solarSystem.AddShip("Fighter1.ship", Vector());
		ASSERT_NE(nullptr, carrier);
		carrier->AddDockingStation(Vector(0, 0, 10), Vector(5, (float)atof(c.h1), 5));
		carrier->AddDockingStation(Vector(0, 0, -10), Vector(5, (float)atof(c.h2), 5));
		Ship* ship = game.solarSystem.AddShip("erisblue.ship", Vector(300, 0, 0));
		game.player.SetShip(ship);
		int chosen = game.spawnShip(ship->shipID, c.index);
		EXPECT_EQ(c.index, chosen);
		EXPECT_EQ(carrier, ship->carrier);
		EXPECT_NEAR(c.z - 5.0f, ship->pos.z, 0.01f);
		EXPECT_NEAR(-5.5f, ship->pos.y, 0.01f);
	}
}

TEST_F(SolarGame, AreaLevelCreatesNoShipForThePlayer) {
	game.loadMission("Levels/empty.txt");
	EXPECT_EQ(nullptr, game.player.ship);
	EXPECT_EQ(nullptr, game.solarSystem.shipList);
	EXPECT_NE(MODE_PLAY, mode);
}

}  // namespace
