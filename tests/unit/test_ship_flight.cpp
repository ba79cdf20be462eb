// The flight model: controls, transforms and the per-tick step, headless.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Light.h"
#include "Ship.h"

namespace {

// Returns the worst of six errors: how far each axis's length is from 1, and how far each pair's
// dot product is from 0. An exact orthonormal frame gives 0.
float orthoError(const Ship& s) {
	float e = 0.0f;
	e = fmaxf(e, fabsf(s.forward.magnitude() - 1.0f));
	e = fmaxf(e, fabsf(s.upAxis.magnitude() - 1.0f));
	e = fmaxf(e, fabsf(s.sideAxis.magnitude() - 1.0f));
	e = fmaxf(e, fabsf(s.forward.dot(s.forward, s.upAxis)));
	e = fmaxf(e, fabsf(s.forward.dot(s.forward, s.sideAxis)));
	e = fmaxf(e, fabsf(s.upAxis.dot(s.upAxis, s.sideAxis)));
	return e;
}

// The frame (-side, up, forward) stays right-handed.
float handedness(const Ship& s) {
	// Crossing -side with up and dotting the result with forward gives +1 for a right-handed frame
	// and -1 for a mirrored one. At the start, side is (-1, 0, 0), so -side x up = (1,0,0) x
	// (0,1,0) = (0,0,1), which is forward.
	Vector minusSide = s.sideAxis * -1.0f;
	Vector c = minusSide.cross(minusSide, s.upAxis);
	return c.dot(c, s.forward);
}

}  // namespace

// The speed v = (v + thrust) / friction settles where v = thrust / (friction - 1). For example
// 0.06 / 0.01 = 6, 0.1 / 0.05 = 2 and 0.06 / 0.2 = 0.3. After 5000 ticks the leftover gap is far
// below the 0.1% tolerance.
TEST(ShipFlight, FullThrustReachesTerminalSpeed) {
	struct Case {
		float thrust, friction, terminal;
	} cases[] = {
		{0.06f, 1.01f, 6.0f},	// the defaults: v = (v + 0.06) / 1.01
		{0.1f, 1.05f, 2.0f},
		{0.06f, 1.2f, 0.3f},
	};
	for (const Case& c : cases) {
		Ship s;
		s.primaryThrust = c.thrust;
		s.spaceFriction = c.friction;
		for (int i = 0; i < 5000; i++) {
			// A tick uses up the acceleration, so thrust has to be asked for again before each
			// update.
			s.move_forward();
			s.update();
		}
		EXPECT_NEAR(c.terminal, s.velocity.magnitude(), c.terminal * 1e-3);
		EXPECT_NEAR(c.terminal, s.velocity.z, c.terminal * 1e-3);
		EXPECT_FLOAT_EQ(2.0f, s.engineGlowTarget);
	}
}

// Each tick divides linear velocity by 1.01 and angular velocity by 1.03. After 2001 ticks, 10 /
// 1.01^2001 is about 2e-8.
TEST(ShipFlight, FrictionSlowsALoneShipEachTick) {
	Ship s;
	s.velocity = Vector(0, 0, 10);
	s.angularVelocity = Vector(0.1f, 0, 0);
	s.update();
	EXPECT_NEAR(10.0f / 1.01f, s.velocity.z, 1e-5);
	EXPECT_NEAR(10.0f, s.pos.z, 1e-5);	// moved before the friction
	EXPECT_NEAR(0.1f / 1.03f, s.angularVelocity.x, 1e-6);
	for (int i = 0; i < 2000; i++) s.update();
	EXPECT_LT(s.velocity.magnitude(), 1e-3f);
	EXPECT_LT(s.angularVelocity.magnitude(), 1e-6f);
}

TEST(ShipFlight, RotForceSpinsAtItsSteadyRate) {
	Ship s;
	s.rotForce = Vector(0, 0.003f, 0);
	// The angular velocity climbs toward 0.1 over a few hundred ticks. The axis check then shows
	// that turning the frame by a steady spin does not stretch or skew it.
	for (int i = 0; i < 3000; i++) s.update();
	// w = (w + f) / 1.03 settles at f / 0.03.
	EXPECT_NEAR(0.003f / 0.03f, s.angularVelocity.y, 1e-4);
	EXPECT_LT(orthoError(s), 1e-4f);
}

TEST(ShipFlight, TurnDirections) {
	struct Case {
		int control;
		Vector towards;	// where the nose or the up axis turns
		bool upAxis;
	} cases[] = {
		{0, Vector(1, 0, 0), false},	// rotate_left: nose toward -side
		{1, Vector(-1, 0, 0), false},	// rotate_right
		{2, Vector(0, 1, 0), false},	// pitch_down: nose toward up
		{3, Vector(0, -1, 0), false},	// pitch_up
		{4, Vector(-1, 0, 0), true},	// tilt_right: up toward side
		{5, Vector(1, 0, 0), true},	// tilt_left
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.control);
		Ship s;
		switch (c.control) {
		case 0: s.rotate_left(1); break;
		case 1: s.rotate_right(1); break;
		case 2: s.pitch_down(1); break;
		case 3: s.pitch_up(1); break;
		case 4: s.tilt_right(1); break;
		case 5: s.tilt_left(1); break;
		}
		s.update();
		Vector moved = c.upAxis ? s.upAxis : s.forward;
		EXPECT_GT(moved.dot(moved, c.towards), 0.004f);
		// One unit of any turn control gives an impulse of 0.005. After the tick's 1.03 friction
		// the rate is 0.005 / 1.03, whichever axis it lies on.
		EXPECT_NEAR(0.005f / 1.03f, s.angularVelocity.magnitude(), 1e-6);
	}
}

TEST(ShipFlight, MovesAssignAndTurnsAccumulate) {
	Ship s;
	s.move_left();
	s.move_forward();
	EXPECT_FLOAT_EQ(0.0f, s.acceleration.x);
	EXPECT_FLOAT_EQ(0.06f, s.acceleration.z);
	s.move_right();
	// move_right thrusts 0.03 along sideAxis, so the x value is negative.
	EXPECT_FLOAT_EQ(-0.03f, s.acceleration.x);	// sideAxis is (-1, 0, 0)
	s.move_backward();
	EXPECT_FLOAT_EQ(-0.03f, s.acceleration.z);
	EXPECT_FLOAT_EQ(0.0f, s.acceleration.x);
	s.rotate_left(1);
	s.rotate_left(0.5f);
	// Turns add up: 0.005 * 1 + 0.005 * 0.5 = 0.0075. The move controls instead overwrite the last
	// move.
	EXPECT_FLOAT_EQ(0.0075f, s.angularImpulse.y);
	s.update();
	EXPECT_FLOAT_EQ(0.0f, s.acceleration.z);	// used up by the tick
	EXPECT_FLOAT_EQ(0.0f, s.angularImpulse.y);
}

// Only flying ships take the controls; turrets turn in any state.
TEST(ShipFlight, ControlsByState) {
	struct Case {
		int state, turret;
		bool moves, tilts, turns;
	} cases[] = {
		{SHIP_FLYING, 0, true, true, true},
		{SHIP_DOCKED, 0, false, false, false},
		{SHIP_DOCKING, 0, false, false, false},
		{SHIP_PARKED, 0, false, false, false},
		{SHIP_INACTIVE, 0, false, false, false},
		{SHIP_DOCKED, 1, false, false, true},
		{SHIP_INACTIVE, 1, false, false, true},
	};
	for (const Case& c : cases) {
		// Packs state and turret into one number, so a failure shows which case it came from.
		SCOPED_TRACE(c.state * 10 + c.turret);
		Ship s;
		s.shipState = (unsigned char)c.state;
		s.isTurret = c.turret;
		s.move_forward();
		s.tilt_left(1);
		s.rotate_left(1);
		s.pitch_up(1);
		// move_forward shows in acceleration.z, tilt in angularImpulse.z, rotate in
		// angularImpulse.y and pitch in angularImpulse.x.
		EXPECT_EQ(c.moves, s.acceleration.z != 0.0f);
		EXPECT_EQ(c.tilts, s.angularImpulse.z != 0.0f);
		EXPECT_EQ(c.turns, s.angularImpulse.y != 0.0f);
		EXPECT_EQ(c.turns, s.angularImpulse.x != 0.0f);
	}
}

TEST(ShipFlight, AxesStayOrthonormalOver10kTicks) {
	Ship s;
	s.rotForce = Vector(0.0002f, -0.0001f, 0.0003f);
	// The fixed seed makes the run repeat exactly. Each of a, b and c falls in [-1, 0.99], and its
	// sign picks which of the two opposite controls gets a strength of up to 3.
	srand(7);
	float worst = 0.0f;
	for (int i = 0; i < 10000; i++) {
		float a = (float)(rand() % 200 - 100) / 100.0f;
		float b = (float)(rand() % 200 - 100) / 100.0f;
		float c = (float)(rand() % 200 - 100) / 100.0f;
		if (a > 0) s.rotate_left(a * 3); else s.rotate_right(-a * 3);
		if (b > 0) s.pitch_down(b * 3); else s.pitch_up(-b * 3);
		if (c > 0) s.tilt_right(c * 3); else s.tilt_left(-c * 3);
		if (i % 3 == 0) s.move_forward();
		s.update();
		// Takes the worst error over every tick, not only the last one, so drift that is corrected
		// later still fails.
		worst = fmaxf(worst, orthoError(s));
	}
	EXPECT_LT(worst, 1e-3f);
	EXPECT_NEAR(1.0f, handedness(s), 1e-3);
}

TEST(ShipFlight, TransformsAreInverse) {
	Ship s;
	s.pos = Vector(10, -4, 7);
	// Forty ticks of mixed turning leave an orientation with no zero terms, so a swapped or
	// transposed axis would show.
	for (int i = 0; i < 40; i++) {
		s.rotate_left(2);
		s.pitch_down(1);
		s.tilt_left(3);
		s.update();
	}
	Vector local(3, -2, 5);
	Vector world = s.modifyVector(local);
	Vector back = s.modifyInverseVector(world - s.pos);
	EXPECT_NEAR(local.x, back.x, 1e-4);
	EXPECT_NEAR(local.y, back.y, 1e-4);
	EXPECT_NEAR(local.z, back.z, 1e-4);
	// A point (a, b, c) lies at pos - a side + b up + c forward.
	Vector expect = s.pos - s.sideAxis * 3 + s.upAxis * -2 + s.forward * 5;
	EXPECT_NEAR(expect.x, world.x, 1e-4);
	Matrix r = s.getRotationMatrix();
	Vector rotated = r * local + s.pos;
	EXPECT_NEAR(world.z, rotated.z, 1e-4);
	s.queryPoint = world;
	s.queryDirection = s.forward;
	s.modifyIncomingVectors();
	// modifyIncomingVectors turns the query back into ship axes around pos, without moving it to
	// the origin. Local x = 3 comes out as pos.x + 3, and the forward direction becomes (0, 0, 1).
	EXPECT_NEAR(s.pos.x + 3, s.queryPoint.x, 1e-4);
	EXPECT_NEAR(1.0f, s.queryDirection.z, 1e-5);
}

TEST(ShipFlight, LightsAndStationsFollowTheShip) {
	Ship s;
	Light l;
	l.attachOffset = Vector(0, 2, 4);
	s.AddLight(&l);
	s.AddDockingStation(Vector(1, 0, 0), Vector(2, 2, 2));
	s.pos = Vector(100, 0, 0);
	s.velocity = Vector(1, 0, 0);
	s.update();
	// The light is placed at pos + attachOffset = (100, 2, 4) from the position before the move.
	EXPECT_NEAR(100, l.pos.x, 1e-5);	// placed before the move
	EXPECT_NEAR(2, l.pos.y, 1e-5);
	EXPECT_NEAR(4, l.pos.z, 1e-5);
	EXPECT_FLOAT_EQ(l.pos.x, l.homePos.x);
	// The station is at offset (1, 0, 0) plus the moved pos (101, 0, 0), which gives 102.
	EXPECT_NEAR(102, s.dockingStations->pos.x, 1e-5);	// offset + the new pos, not turned
}

TEST(ShipFlight, ShieldRegeneratesAfterAHundredQuietTicks) {
	Ship s;
	s.maxShield = 20;
	s.currentShield = 10;
	s.ticksSinceHit = 0;
	// For the first 100 quiet ticks the shield does not regenerate. After that it gains 1 per tick
	// and stops at maxShield: ten more ticks fill it, and the other 41 change nothing.
	for (int i = 0; i < 100; i++) s.update();
	EXPECT_EQ(10, s.currentShield);
	s.update();
	EXPECT_EQ(11, s.currentShield);
	for (int i = 0; i < 50; i++) s.update();
	EXPECT_EQ(20, s.currentShield);
}

TEST(ShipFlight, DeathSequence) {
	playerBase viewer;
	Ship capital;
	// The docking station makes this a capital ship. With the slow build-up and the tick-250 blast
	// below, the small ship further down has neither.
	capital.AddDockingStation();
	capital.viewer = &viewer;
	capital.pos = Vector(0, 0, 1000);
	capital.destroy();
	float radius = capital.explosionRadius;
	for (int t = 1; t <= 249; t++) capital.update();
	// Until the blast, the shake is 0.1 scaled by distance, and the explosion radius grows by 0.01
	// each tick.
	EXPECT_NEAR(0.1f * 0.5f, viewer.shakeAmount, 1e-5);	// 1000 away: half strength
	capital.update();	// tick 250: the blast
	EXPECT_NEAR(radius + 250 * 0.01f, capital.explosionRadius, 1e-3);
	EXPECT_FLOAT_EQ(2.0f, capital.explosionGrowth);
	EXPECT_NEAR(0.6f * 0.5f, viewer.shakeAmount, 1e-5);
	capital.update();
	EXPECT_NEAR(radius + 2.5f + 2.0f, capital.explosionRadius, 1e-3);
	viewer.shakeAmount = 0;
	while (capital.deathTimer <= 448) capital.update();
	EXPECT_GT(viewer.shakeAmount, 0.0f);
	viewer.shakeAmount = 0;
	capital.update();
	EXPECT_EQ(0.0f, viewer.shakeAmount);
	for (int i = 0; i < 1000; i++) capital.update();
	EXPECT_EQ(1450, capital.deathTimer);	// counts on for ever

	viewer.shakeAmount = 0;
	Ship far;
	far.AddDockingStation();
	far.viewer = &viewer;
	far.pos = Vector(0, 0, 3000);
	far.destroy();
	// At a distance of 3000 the viewer gets no shake at all.
	for (int i = 0; i < 300; i++) far.update();
	EXPECT_EQ(0.0f, viewer.shakeAmount);

	Ship small;
	small.velocity = Vector(1, 0, 0);
	small.destroy();
	small.update();
	EXPECT_FLOAT_EQ(0.1f, small.explosionRadius);
	EXPECT_FLOAT_EQ(0.099f, small.explosionGrowth);
	EXPECT_FLOAT_EQ(0.0f, small.pos.x);	// a dying ship does not fly
}

TEST(ShipFlight, ParkedAiShipCountsIdleTicksOnly) {
	Ship s;
	s.aiControlled = AI_CONTROL_DORMANT;
	// respawn puts a dormant AI ship in the parked state. While parked it only counts idle ticks
	// and does not apply its velocity.
	s.respawn();
	ASSERT_EQ(SHIP_PARKED, s.shipState);
	s.velocity = Vector(1, 0, 0);
	s.update();
	s.update();
	EXPECT_EQ(2, s.idleTicks);
	EXPECT_FLOAT_EQ(0.0f, s.pos.x);
}

TEST(ShipFlight, MapUpdateIntegratesAndEasesTheGlow) {
	Ship s;
	s.engineGlowTarget = 2.0f;
	s.acceleration = Vector(0, 0, 1);
	s.rotForce = Vector(0, 0.01f, 0);
	// mapUpdate adds the acceleration to the velocity, moves by the result and only then applies
	// friction, so pos.z = 1. The glow starts at 0.1 and closes 1 - 1/1.2 of the gap to its target
	// each call.
	s.mapUpdate();
	EXPECT_NEAR(1.0f, s.pos.z, 1e-6);
	EXPECT_NEAR(1.0f / 1.01f, s.velocity.z, 1e-6);
	EXPECT_FLOAT_EQ(0.0f, s.acceleration.z);
	EXPECT_NEAR(0.1f + 1.9f * (1 - 1 / 1.2f), s.engineGlow, 1e-5);
	EXPECT_NEAR(0.01f / 1.03f, s.angularVelocity.y, 1e-6);
	EXPECT_GT(s.forward.x, 0.0f);
	EXPECT_EQ(0, s.frameTicks);	// no tick bookkeeping on the map
}
