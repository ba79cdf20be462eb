// Missile launches, fuel and trails, headless: a ship with two launchers
// and a laser mount between them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Globals.h"
#include "Ship.h"
#include "SolarSystem.h"

namespace {

// Mounts: launcher 0, a laser, launcher 1. The missile sub-ships are made
// as the ship's own set-up makes them, without a model.
void arm(Ship& s, SolarSystem* level) {
	s.ownerLevel = level;
	s.gunCount = 3;
	s.gunPositions = new LevelMarker[3];
	const char* kinds[3] = {"missile", "Textures/laser.png", "missile"};
	for (int g = 0; g < 3; g++) {
		snprintf(s.gunPositions[g].laserColor, sizeof(s.gunPositions[g].laserColor), "%s", kinds[g]);
		s.gunPositions[g].offset = Vector(g == 0 ? 2.0f : -2.0f, -1.0f, (float)g);
	}
	s.launcherCount = 2;
	s.missiles = new Ship[2];
	for (int i = 0; i < 2; i++) {
		Ship& m = s.missiles[i];
		m.ownerLevel = level;
		m.makeIdleMissile();
	}
	s.missileAmmo = 4;
	s.pos = Vector(10, 0, 0);
	s.velocity = Vector(0, 0, 2);
}

}  // namespace

TEST(ShipMissiles, LaunchersAlternateFromTheirOwnMounts) {
	Ship s;
	arm(s, nullptr);
	s.nextMissile = 1;
	ASSERT_TRUE(s.fireMissile());
	// The second launcher is the third mount, past the laser.
	Vector expected = s.modifyVector(s.gunPositions[2].offset);
	EXPECT_NEAR(0.0f, (s.missiles[1].pos - expected).magnitude(), 1e-5f);
	EXPECT_EQ(0, s.nextMissile);
	EXPECT_EQ(3, s.missileAmmo);
	const Ship& m = s.missiles[1];
	EXPECT_EQ(SHIP_FLYING, m.shipState);
	EXPECT_EQ(500, m.gunCooldown);
	EXPECT_EQ(1, m.isTurret);
	EXPECT_EQ(&s, m.carrier);
	EXPECT_EQ(AI_MODE_MISSILE, m.aiMode);
	EXPECT_EQ(AI_CONTROL_ON, m.aiControlled);
	EXPECT_FLOAT_EQ(2.0f, m.velocity.z);
	for (int k = 0; k < 100; k++) ASSERT_EQ(0.0f, m.trailAlphas[k]);

	// The next launch uses launcher 0, whose missile is idle.
	ASSERT_TRUE(s.fireMissile());
	expected = s.modifyVector(s.gunPositions[0].offset);
	EXPECT_NEAR(0.0f, (s.missiles[0].pos - expected).magnitude(), 1e-5f);
	EXPECT_EQ(1, s.nextMissile);
	// Launcher 1's missile still flies: no launch, although nothing else
	// blocks it.
	EXPECT_FALSE(s.fireMissile());
	EXPECT_EQ(2, s.missileAmmo);
}

TEST(ShipMissiles, LaunchRefusals) {
	struct Case {
		const char* what;
		int ammo;
		int state;
		int missileState;
		int missileDeath;
		bool fires;
	} cases[] = {
		{"ready", 4, SHIP_FLYING, SHIP_INACTIVE, 200, true},
		{"no ammunition", 0, SHIP_FLYING, SHIP_INACTIVE, 200, false},
		{"launcher destroyed", 4, SHIP_INACTIVE, SHIP_INACTIVE, 200, false},
		{"missile in flight", 4, SHIP_FLYING, SHIP_FLYING, 0, false},
		{"explosion in its first 99 ticks", 4, SHIP_FLYING, SHIP_INACTIVE, 99, false},
		{"explosion past 99 ticks", 4, SHIP_FLYING, SHIP_INACTIVE, 100, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Ship s;
		arm(s, nullptr);
		s.missileAmmo = c.ammo;
		s.shipState = c.state;
		s.missiles[0].shipState = c.missileState;
		s.missiles[0].deathTimer = c.missileDeath;
		EXPECT_EQ(c.fires, s.fireMissile());
		EXPECT_EQ(c.fires ? c.ammo - 1 : c.ammo, s.missileAmmo);
	}
	// No launchers at all (the bonus key can give any ship ammunition), or a
	// launcher count without missiles (a mount added in the editor).
	Ship bare;
	bare.missileAmmo = 5;
	EXPECT_FALSE(bare.fireMissile());
	bare.launcherCount = 2;
	EXPECT_FALSE(bare.fireMissile());
	Ship stale;
	arm(stale, nullptr);
	stale.nextMissile = 7;	// out of range: starts again at 0
	EXPECT_TRUE(stale.fireMissile());
	EXPECT_EQ(1, stale.nextMissile);
}

TEST(ShipMissiles, TargetByLockAndPilot) {
	Ship target, neutralCarrier, turret;
	neutralCarrier.allegiance = ALLEGIANCE_NEUTRAL;
	turret.isTurret = 1;
	turret.carrier = &neutralCarrier;
	struct Case {
		const char* what;
		int lock;
		int ai;
		Ship* target;
		Ship* expected;
	} cases[] = {
		{"player unlocked flies straight", 45, AI_CONTROL_NONE, &target, nullptr},
		{"player locked", 46, AI_CONTROL_NONE, &target, &target},
		{"AI always homes", 0, AI_CONTROL_ON, &target, &target},
		{"turret on a neutral carrier: the carrier", 46, AI_CONTROL_NONE, &turret, &neutralCarrier},
		{"no target", 46, AI_CONTROL_NONE, nullptr, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Ship s;
		arm(s, nullptr);
		s.lockCounter = c.lock;
		s.aiControlled = c.ai;
		s.targetShip = c.target;
		ASSERT_TRUE(s.fireMissile());
		EXPECT_EQ(c.expected, s.missiles[0].targetShip);
	}
	turret.carrier = nullptr;
}

TEST(ShipMissiles, ThrustAndTurnTable) {
	struct Case {
		float thrust, turn;
		int difficulty;
		bool ai;
		float expectThrust, expectTurn;
	} cases[] = {
		{0.06f, 0.005f, DIFF_ACE, false, 0.12f, 0.6f * 0.005f},
		{0.06f, 0.005f, DIFF_ROOKIE, false, 0.12f, 0.7f * 0.005f},
		{0.06f, 0.005f, DIFF_VETERAN, false, 0.12f, 0.7f * 0.005f},
		{0.06f, 0.005f, DIFF_ROOKIE, true, 0.12f, 0.3f * 0.005f},
		{0.06f, 0.005f, DIFF_ACE, true, 0.12f, 0.3f * 0.005f},
		{0.02f, 0.005f, DIFF_ROOKIE, false, 0.12f, 0.0021f},
		{0.02f, 0.005f, DIFF_ACE, false, 0.12f, 0.0018f},
		{0.02f, 0.005f, DIFF_ACE, true, 0.12f, 0.0009f},
		// 0.03 as a float lies below the double 0.03: the slow row.
		{0.03f, 0.005f, DIFF_ROOKIE, false, 0.12f, 0.0021f},
		{0.031f, 0.005f, DIFF_ROOKIE, false, 0.062f, 0.7f * 0.005f},
	};
	for (const Case& c : cases) {
		float thrust = 0, turn = 0;
		missileDrive(c.thrust, c.turn, c.difficulty, c.ai, &thrust, &turn);
		EXPECT_FLOAT_EQ(c.expectThrust, thrust) << c.thrust << " " << c.difficulty << " " << c.ai;
		EXPECT_FLOAT_EQ(c.expectTurn, turn) << c.thrust << " " << c.difficulty << " " << c.ai;
	}
}

TEST(ShipMissiles, FuelLastsFiveHundredAndOneTicksAndTheTrailFades) {
	srand(7);
	SolarSystem level;
	Ship s;
	arm(s, &level);
	ASSERT_TRUE(s.fireMissile());
	Ship& m = s.missiles[0];
	m.aiControlled = AI_CONTROL_NONE;	// fly straight: the pilot is not under test
	int ticks = 0;
	while (m.shipState != SHIP_INACTIVE && ticks < 1000) {
		s.missileStep();
		ticks++;
		ASSERT_TRUE(std::isfinite(m.pos.x) && std::isfinite(m.pos.z));
	}
	EXPECT_EQ(501, ticks);
	EXPECT_EQ(200, m.deathTimer);	// idle, no explosion
	// Every point laid in flight; the newest at alpha 1 - 0.01 a tick older.
	int laid = 0;
	for (int k = 0; k < 100; k++) {
		EXPECT_GE(m.trailAlphas[k], 0.0f);
		EXPECT_LE(m.trailSizes[k], 0.99f + 0.05f * 501);
		if (m.trailAlphas[k] > 0.0f) laid++;
	}
	EXPECT_GT(laid, 90);
	// An idle missile is no longer stepped: its trail stands still.
	float before = m.trailAlphas[0];
	s.missileStep();
	EXPECT_EQ(before, m.trailAlphas[0]);
	level.shipList = nullptr;
}

// A smoke puff right by the camera (a missile just launched from the
// viewer's own ship) would cover much of the view, white with additive
// blending: it is faded out there, and drawn at full strength once small.
TEST(ShipMissiles, SmokeNearTheCameraFadesOut) {
	const float h = 2.0f;	// a new puff's half-size
	EXPECT_FLOAT_EQ(0.0f, smokeNearFade(-5.0f, h));	// behind the camera
	EXPECT_FLOAT_EQ(0.0f, smokeNearFade(3.0f, h));		// filling the view
	EXPECT_FLOAT_EQ(0.0f, smokeNearFade(8.0f, h));
	float mid = smokeNearFade(16.0f, h);
	EXPECT_GT(mid, 0.0f);
	EXPECT_LT(mid, 1.0f);
	EXPECT_FLOAT_EQ(1.0f, smokeNearFade(24.0f, h));
	EXPECT_FLOAT_EQ(1.0f, smokeNearFade(500.0f, h));
	// A grown puff fades from farther out; a size of 0 is drawn as it is.
	EXPECT_LT(smokeNearFade(24.0f, 12.0f), 1.0f);
	EXPECT_FLOAT_EQ(1.0f, smokeNearFade(1.0f, 0.0f));
}
