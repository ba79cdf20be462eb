// The campaign's boarding mission on the real data tree, played headless
// with the game's own keys: the fighter docks in the raiders' tender, the
// pilot leaves it for her decks, arms the charge at her bomb site with the
// dock key, and the trigger the mission waits for fires. Walking back,
// boarding the fighter and undocking before the clock runs out is a win
// once the rest of the raiders go; staying aboard goes down with her.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <unistd.h>

#include "Game.h"
#include "Globals.h"
#include "MissionNode.h"
#include "ShipInterior.h"
#include "bomb_run.h"
#include "game_tree.h"

using namespace shiptest;

namespace {

const int BOMB_NODE = 5;
const float SITE_GUARD_REACH = 40.0f;	// the stairwell the site stands in

class BombMission : public GameTree {
protected:
	Ship* fighter = nullptr;
	Ship* tender = nullptr;
	BombRun run{game};

	void SetUp() override {
		GameTree::SetUp();
		// Boarders come from the enemy files (a second linkData would
		// clear the linked Models/).
		ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/Enemies").c_str(), "Enemies"));
		game.difficulty = DIFF_VETERAN;
		game.missionState = MISSION_IDLE;
		game.solarSystem.difficulty = &game.difficulty;
		game.solarSystem.missionEndTimer = &game.missionState;
		game.solarSystem.destinationNodeID = BOMB_NODE;
	}
	void TearDown() override {
		for (int k = 0; k < KEY_COUNT; k++) game.keyPress(k, false);
		game.missionState = MISSION_IDLE;
		game.endScreenOpen = false;
		game.solarSystem.timerTargetShip = nullptr;
		// A pilot who went down with the tender gets up again, as Continue does.
		game.player.body.health = 100;
		game.player.body.missionEvent = TRIG_EVENT_NONE;
		game.interior.Destroy();
		game.solarSystem.Destroy();
		game.player.ship = nullptr;
		GameTree::TearDown();
	}

	// The mission as the map launches it, the fighter docked in the tender's
	// bay and the pilot standing on her hangar deck beside it.
	void boardTheTender() {
		game.loadMission("Levels/Mission5.txt");
		fighter = game.player.ship;
		ASSERT_NE(nullptr, fighter);
		tender = BombRun::bombTarget(game.solarSystem);
		ASSERT_NE(nullptr, tender) << "no ship of the mission has a bomb site aboard";
		EXPECT_NE(ALLEGIANCE_SERVICE, tender->allegiance);
		// The guard is shot down first, as the briefing says (the campaign
		// pilot of the mission tests flies that fight).
		for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip)
			if (s->aiControlled != AI_CONTROL_NONE && s->shipState == SHIP_FLYING && s->allegiance != ALLEGIANCE_SERVICE &&
			    s->allegiance >= 0)
				game.solarSystem.destroyShip(s);
		ASSERT_TRUE(run.dockIn(tender));
		EXPECT_EQ(tender, fighter->carrier);
		ASSERT_TRUE(run.stepOut());
		ASSERT_EQ(tender, game.player.ship);
		ASSERT_EQ(PLAYER_WALKING, game.player.getMode());
	}
	const Trigger* bombTrigger() {
		for (const Trigger* t = game.solarSystem.triggerList; t; t = t->next)
			if (t->condition == TRIG_BOMB_ARMED) return t;
		return nullptr;
	}
	int parkedShips() {
		int n = 0;
		for (const Ship* s = game.solarSystem.shipList; s; s = s->nextShip) n += s->shipState == SHIP_PARKED;
		return n;
	}
};

TEST_F(BombMission, ArmingAboardFiresTheTriggerAndLeavingInTimeWins) {
	ASSERT_NO_FATAL_FAILURE(boardTheTender());
	const Trigger* armed = bombTrigger();
	ASSERT_NE(nullptr, armed);
	EXPECT_GT(game.interior.aliveEnemyCount(), 0) << "boarders guard her";
	EXPECT_GT(parkedShips(), 0) << "her reserve waits for the alarm";

	// The dock key far from the site does nothing but what it always does.
	pickUp* site = BombRun::bombSite(game.interior);
	ASSERT_NE(nullptr, site);
	run.tapDockKey();
	EXPECT_EQ(PICKUP_BOMB_SITE, site->pickupKind);
	EXPECT_EQ(MISSION_IDLE, game.missionState);

	EXPECT_GT(run.shootDownGuardsOfSite(SITE_GUARD_REACH), 0) << "no boarder stands by the bomb site";
	ASSERT_TRUE(run.armAtSite());
	EXPECT_EQ(PICKUP_BOMB, site->pickupKind);
	EXPECT_EQ(TRIG_EVENT_BOMB_ARMED, game.player.body.missionEvent);
	EXPECT_EQ(MISSION_BOMB_COUNTDOWN, game.missionState);
	EXPECT_EQ(tender, game.solarSystem.timerTargetShip);
	EXPECT_FALSE(armed->fired);
	run.tick(1);
	EXPECT_TRUE(armed->fired) << "the trigger the mission reads";
	EXPECT_EQ(0, parkedShips()) << "the alarm launched her reserve";

	// Back through the door and across the hangar on foot, at walking pace,
	// into the fighter's seat and undocked before the clock runs out.
	int walked = run.walkBackToFighter(fighter, BombRun::hangarDoor(game.interior), -MISSION_BOMB_COUNTDOWN);
	ASSERT_GT(walked, 0) << "the walk back did not reach the fighter: stopped at z " << game.player.body.pos.z
	                     << " with health " << game.player.body.health;
	EXPECT_GT(game.player.body.health, 0) << "the boarders behind the door let the pilot walk back";
	ASSERT_TRUE(run.takeOff(fighter));
	printf("[bomb] walked back to the fighter in %d ticks with health %d, launched with %d left on the clock\n",
	       walked, game.player.body.health, -game.missionState);
	EXPECT_LT(game.missionState, 0);
	// Full thrust out of her bay while the clock runs out.
	Vector bay = tender->modifyVector(tender->dockingStations->offset);
	game.keyPress(KEY_FORWARD, true);
	run.tick(-game.missionState + 1);
	game.keyPress(KEY_FORWARD, false);
	EXPECT_GT((fighter->pos - bay).magnitude(), 100.0f) << "still in her bay";
	EXPECT_EQ(SHIP_INACTIVE, tender->shipState) << "the charge went off";
	EXPECT_NE(SHIP_INACTIVE, fighter->shipState);
	EXPECT_EQ(fighter, game.player.ship);

	// She was the prize; the mission ends with the last raider.
	for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip)
		if (s->shipState != SHIP_INACTIVE && s->allegiance >= 0 && s->allegiance != ALLEGIANCE_SERVICE)
			game.solarSystem.destroyShip(s);
	EXPECT_EQ(MISSION_OVER, game.missionState);
	game.stepMission();
	EXPECT_TRUE(game.missionSuccess);
}

TEST_F(BombMission, StillAboardWhenSheBlowsLosesTheMission) {
	ASSERT_NO_FATAL_FAILURE(boardTheTender());
	ASSERT_TRUE(run.armAtSite());
	run.tick(-MISSION_BOMB_COUNTDOWN + 1);	// the clock, and the frame that opens the end screen
	EXPECT_EQ(SHIP_INACTIVE, tender->shipState);
	EXPECT_EQ(SHIP_INACTIVE, fighter->shipState) << "docked in her, it went with her";
	EXPECT_TRUE(game.endScreenOpen);
	EXPECT_FALSE(game.missionSuccess);
}

}  // namespace
