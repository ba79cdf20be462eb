// Walking aboard on the real free-play level, headless, through the same
// calls the pilot key (Tab) and the dock key (Shift) make: stand up in the
// docked fighter, walk to its hatch and leave into the carrier's hangar
// deck; sit down again and undock; board a turret from inside the carrier
// and come back where one stood; and no walk or jump leaves the cockpit.
#include <gtest/gtest.h>

#include <cmath>

#include "BodyCamera.h"
#include "Game.h"
#include "Globals.h"
#include "ShipInterior.h"
#include "game_tree.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {


class WalkAboard : public GameTree {
protected:
	Ship* fighter = nullptr;
	Ship* carrier = nullptr;

	void SetUp() override {
		GameTree::SetUp();
		game.solarSystem.destinationNodeID = 1;
		game.loadMission("Levels/Intro.txt");
		fighter = game.player.ship;
		ASSERT_NE(nullptr, fighter);
		carrier = fighter->carrier;
		ASSERT_NE(nullptr, carrier);
		ASSERT_EQ(SHIP_DOCKED, fighter->shipState);
		ASSERT_TRUE(fighter->hasInterior);
		tick(30);
	}
	void TearDown() override {
		for (int k = 0; k < KEY_COUNT; k++) game.keyPress(k, false);
		game.solarSystem.Destroy();
		game.player.ship = nullptr;
		GameTree::TearDown();
	}
	Body& body() { return game.player.body; }
	void tick(int n = 1) {
		for (int i = 0; i < n; i++) {
			game.CheckForInput();
			game.Update();
		}
	}
	// Holds a key slot until done() holds, at most 'limit' ticks; true once
	// it held.
	template <class Done>
	bool holdUntil(int slot, Done done, int limit = 300) {
		game.keyPress(slot, true);
		int t = 0;
		while (!done() && t++ < limit) tick();
		game.keyPress(slot, false);
		return done();
	}
	void tapDockKey() {
		game.contextAction();
		game.keyPress(KEY_BOOST, false);
	}
	bool at(const GameBase& marker) { return SolarSystem::proximityCheck(body().pos, &marker); }
	// Stands up and walks back (the view faces the nose) to the hatch.
	void walkToTheHatch() {
		game.pilotSwitch();
		ASSERT_EQ(PLAYER_WALKING, game.player.mode);
		ASSERT_TRUE(holdUntil(KEY_BACK, [&] { return at(game.interior.exitMarker); }));
		tick(30);
	}
};

}  // namespace

TEST_F(WalkAboard, TheHatchOfTheDockedFighterLeadsOntoTheCarriersHangarDeck) {
	walkToTheHatch();
	ASSERT_TRUE(at(game.interior.exitMarker));
	EXPECT_EQ(fighter, game.player.ship);

	tapDockKey();
	EXPECT_EQ(carrier, game.player.ship);
	EXPECT_EQ(PLAYER_WALKING, game.player.mode);
	tick(30);
	// Beside the fighter's spot (13 across from its dock offset), down on
	// the deck, between the hangar's walls.
	Body& b = body();
	Vector beside = fighter->dockOffset + Vector(fighter->dockSide == 1 ? -13.0f : 13.0f, 0, 0);
	EXPECT_TRUE(b.grounded);
	EXPECT_NEAR(beside.x, b.pos.x, 0.01f);
	EXPECT_NEAR(-23.0f + standY, b.pos.y, 0.06f);	// the deck's top is -23
	EXPECT_NEAR(beside.z, b.pos.z, 0.01f);
	EXPECT_GT(b.pos.x, -39.0f);
	EXPECT_LT(b.pos.x, 39.0f);
	EXPECT_GT(b.pos.z, 73.0f);
	EXPECT_LT(b.pos.z, 219.0f);
	// Its docking area draws the hull around the hangar deck.
	ASSERT_NE(nullptr, game.interior.dockingAreas);
	EXPECT_EQ(0, game.interior.getNearestDockingIndex(b.pos));

	// A few steps back towards the fighter, the pilot key boards it again,
	// at its hatch. (The eye is the one the frame's view leaves.)
	ASSERT_TRUE(holdUntil(KEY_BACK, [&] {
		bodyWindowView(&b, carrier, carrier->bbMin, carrier->bbMax);
		return game.solarSystem.getNearestBoardingShip(b.worldEyePos) == fighter;
	}, 60));
	game.pilotSwitch();
	EXPECT_EQ(fighter, game.player.ship);
	EXPECT_EQ(PLAYER_WALKING, game.player.mode);
	tick(10);
	EXPECT_TRUE(at(game.interior.exitMarker));
}

TEST_F(WalkAboard, BackAtTheSeatThePilotKeySitsDownAndTheDockKeyUndocks) {
	walkToTheHatch();
	game.pilotSwitch();	// away from the seat: nothing
	EXPECT_EQ(PLAYER_WALKING, game.player.mode);

	// Back up the aisle, off its middle: the seat's back stands there.
	Body& b = body();
	ASSERT_TRUE(holdUntil(KEY_STRAFE_LEFT, [&] { return fabsf(b.pos.z) > 1.2f; }, 60));
	ASSERT_TRUE(holdUntil(KEY_FORWARD, [&] { return at(game.interior.pilotMarker); }));
	game.pilotSwitch();
	EXPECT_EQ(PLAYER_PILOTING, game.player.mode);
	EXPECT_EQ(fighter, game.player.ship);
	tapDockKey();
	EXPECT_EQ(SHIP_FLYING, fighter->shipState);
	game.keyPress(KEY_FORWARD, true);
	tick(30);
	game.keyPress(KEY_FORWARD, false);
	EXPECT_GT((fighter->pos - carrier->modifyVector(fighter->dockOffset)).magnitude(), 5.0f);
}

// Every heading, walking and jumping, from wherever the last leg ended:
// the body stays on the cockpit's floor or what stands on it, between its
// walls and canopy panes, and never inside the lockers.
TEST_F(WalkAboard, NoWalkOrJumpLeavesTheCockpit) {
	game.pilotSwitch();
	Body& b = body();
	for (int h = 0; h < 32; h++) {
		b.yaw = h * 6.2831853f * 7.0f / 32.0f;
		game.keyPress(KEY_FORWARD, true);
		for (int t = 0; t < 90; t++) {
			game.keyPress(KEY_FIRE, t % 12 < 2);	// jumps
			tick();
			SCOPED_TRACE(testing::Message() << "heading " << h << " tick " << t << " at " << b.pos.x << ", "
			                                << b.pos.y << ", " << b.pos.z);
			ASSERT_GE(b.pos.y, standY - 0.1f);
			ASSERT_LT(b.pos.y, 6.5f);	// under the cabin's ceiling and the canopy's roof
			ASSERT_GE(b.pos.x, -10.2f - 0.01f);
			ASSERT_LE(b.pos.x, 3.7f + 0.01f);
			ASSERT_LE(fabsf(b.pos.z), 3.0f + 0.01f);
			bool inLocker = b.pos.x > -9.8f && b.pos.x < -6.0f && fabsf(b.pos.z) > 2.6f;
			ASSERT_FALSE(inLocker);
		}
		game.keyPress(KEY_FORWARD, false);
		game.keyPress(KEY_FIRE, false);
		tick(30);
		EXPECT_TRUE(b.grounded) << "heading " << h;
	}
}

TEST_F(WalkAboard, ATurretBoardedFromTheCarrierReturnsThePlayerWhereTheyStood) {
	walkToTheHatch();
	tapDockKey();
	ASSERT_EQ(carrier, game.player.ship);
	// Up in the room under the dorsal turret over the stairwell.
	Body& b = body();
	b.pos = b.prevPos = Vector(0, 42.5f, 36.0f);
	tick(10);
	ASSERT_TRUE(b.grounded);
	Vector stood = b.pos;
	bodyWindowView(&b, carrier, carrier->bbMin, carrier->bbMax);	// the eye the frame's view leaves

	game.pilotSwitch();
	Ship* turret = game.player.ship;
	ASSERT_NE(carrier, turret);
	EXPECT_TRUE(turret->isTurret);
	EXPECT_EQ(carrier, turret->carrier);
	EXPECT_EQ(PLAYER_PILOTING, game.player.mode);
	tick(10);

	game.pilotSwitch();
	EXPECT_EQ(carrier, game.player.ship);
	EXPECT_EQ(PLAYER_WALKING, game.player.mode);
	tick(10);
	EXPECT_NEAR(0.0f, (b.pos - stood).magnitude(), 0.01f);
	EXPECT_TRUE(b.grounded);
}
