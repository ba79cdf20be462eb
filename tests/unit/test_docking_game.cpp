// Docking with the dock key on the real free-play level: the player's
// fighter starts docked in the carrier's hangar, undocks, docks again in
// the same bay and settles, and boosts once out of the bay.
#include <gtest/gtest.h>

#include <string>

#include "Game.h"
#include "Globals.h"
#include "game_tree.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

class DockingGame : public GameTree {
protected:
	void SetUp() override {
		GameTree::SetUp();
		game.solarSystem.destinationNodeID = 1;
	}
	void TearDown() override {
		for (int k = 0; k < KEY_COUNT; k++) game.keyPress(k, false);
		game.solarSystem.Destroy();
		game.player.ship = nullptr;
		GameTree::TearDown();
	}
	// Shift down and up, as the key layer sends them.
	void tapDockKey() {
		game.contextAction();
		game.keyPress(KEY_BOOST, false);
	}
};

TEST_F(DockingGame, UndockDockAgainAndBoostOutside) {
	game.loadMission("Levels/Intro.txt");
	Ship* ship = game.player.ship;
	ASSERT_NE(nullptr, ship);
	Ship* carrier = ship->carrier;
	ASSERT_NE(nullptr, carrier);
	ASSERT_EQ(SHIP_DOCKED, ship->shipState);
	EXPECT_EQ(&game.player.body, ship->viewer);	// the seat's view steers the mouse

	tapDockKey();
	EXPECT_EQ(SHIP_FLYING, ship->shipState);
	EXPECT_EQ(nullptr, ship->carrier);
	EXPECT_EQ(0, game.player.keys[KEY_BOOST]);

	// Still in the hangar: the key docks again, once.
	ASSERT_TRUE(game.solarSystem.dockingProximity(ship->pos));
	game.contextAction();
	EXPECT_EQ(SHIP_DOCKING, ship->shipState);
	EXPECT_EQ(carrier, ship->carrier);
	game.contextAction();	// held
	EXPECT_EQ(SHIP_DOCKING, ship->shipState);
	game.keyPress(KEY_BOOST, false);
	int ticks = 0;
	while (ship->shipState != SHIP_DOCKED && ticks < 400) {
		game.CheckForInput();
		game.Update();
		ticks++;
	}
	EXPECT_EQ(SHIP_DOCKED, ship->shipState);
	EXPECT_NEAR(0.0f, (ship->pos - carrier->modifyVector(ship->dockOffset)).magnitude(), 0.5f);

	// Out of the bay and flying: Shift is boost, spent while thrusting.
	tapDockKey();
	ASSERT_EQ(SHIP_FLYING, ship->shipState);
	ship->pos = carrier->pos + carrier->upAxis * 3000.0f;
	ASSERT_FALSE(game.solarSystem.dockingProximity(ship->pos));
	short before = ship->boost;
	game.contextAction();
	EXPECT_EQ(1, game.player.keys[KEY_BOOST]);
	game.keyPress(KEY_FORWARD, true);
	for (int i = 0; i < 5; i++) {
		game.CheckForInput();
		game.Update();
	}
	EXPECT_EQ(before - 5, ship->boost);
	EXPECT_GT(game.player.enginePitch, 0.5f);
}

}  // namespace

namespace {
// After docking again in the bay, undocking and thrust fly the fighter out
// of it, whatever the carrier's drift and however long the ship floated
// before it docked again.
TEST_F(DockingGame, AfterDockingAgainThrustLeavesTheBay) {
	for (int drift : {0, 5, 15, 30}) {
		for (float speed : {0.0f, 1.0f, 2.0f}) {
			SCOPED_TRACE("drift " + std::to_string(drift) + " speed " + std::to_string(speed));
			game.loadMission("Levels/Intro.txt");
			Ship* ship = game.player.ship;
			ASSERT_NE(nullptr, ship);
			Ship* carrier = ship->carrier;
			ASSERT_NE(nullptr, carrier);
			carrier->velocity = Vector(0, 0, speed);
			tapDockKey();
			for (int i = 0; i < drift; i++) {
				game.CheckForInput();
				game.Update();
			}
			game.contextAction();
			game.keyPress(KEY_BOOST, false);
			for (int i = 0; i < 400 && ship->shipState != SHIP_DOCKED; i++) {
				game.CheckForInput();
				game.Update();
			}
			ASSERT_EQ(SHIP_DOCKED, ship->shipState);
			for (int i = 0; i < 30; i++) {
				game.CheckForInput();
				game.Update();
			}
			Vector start = carrier->modifyInverseVector(ship->pos - carrier->pos);
			tapDockKey();
			ASSERT_EQ(SHIP_FLYING, ship->shipState);
			game.keyPress(KEY_FORWARD, true);
			for (int i = 0; i < 45; i++) {
				game.CheckForInput();
				game.Update();
			}
			game.keyPress(KEY_FORWARD, false);
			Vector now = carrier->modifyInverseVector(ship->pos - carrier->pos);
			EXPECT_GT((now - start).magnitude(), 20.0f);
		}
	}
}
}  // namespace

// On foot aboard the carrier, the dock key arms a bomb site within reach:
// the site becomes the planted bomb, the campaign's trigger event is
// raised, and the countdown runs for the ship the player stands in. Out of
// reach, the key does nothing.
TEST_F(DockingGame, DockKeyArmsABombSiteWithinReach) {
	game.loadMission("Levels/Intro.txt");
	Ship* fighter = game.player.ship;
	ASSERT_NE(nullptr, fighter);
	Ship* carrier = fighter->carrier;
	ASSERT_NE(nullptr, carrier);
	// Stand up in the fighter and leave it through its hatch.
	game.pilotSwitch();
	ASSERT_EQ(fighter, game.player.ship);
	game.player.body.pos = game.interior.exitMarker.pos;
	game.contextAction();
	game.keyPress(KEY_BOOST, false);
	ASSERT_EQ(carrier, game.player.ship);
	ASSERT_EQ(PLAYER_WALKING, game.player.getMode());
	Body& body = game.player.body;
	pickUp* site = game.interior.AddPickup("Models/pickup_keycard.obj");
	site->pickupKind = PICKUP_BOMB_SITE;
	struct Case {
		const char* what;
		float distance;
		bool arms;
	} cases[] = {{"five units away", 5.0f, false}, {"4.9 units away", 4.9f, true}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		site->setPos(body.pos + Vector(c.distance, 0, 0));
		game.contextAction();
		game.keyPress(KEY_BOOST, false);
		EXPECT_EQ(c.arms ? (int)PICKUP_BOMB : (int)PICKUP_BOMB_SITE, site->pickupKind);
		EXPECT_EQ(c.arms ? TRIG_EVENT_BOMB_ARMED : TRIG_EVENT_NONE, body.missionEvent);
		EXPECT_EQ(c.arms ? (int)MISSION_BOMB_COUNTDOWN : (int)MISSION_IDLE, game.missionState);
		EXPECT_EQ(c.arms ? carrier : nullptr, game.solarSystem.timerTargetShip);
	}
	game.missionState = MISSION_IDLE;
	game.solarSystem.timerTargetShip = nullptr;
}
