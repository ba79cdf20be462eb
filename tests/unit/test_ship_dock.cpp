// Docking into carriers, riding docked, and turrets, headless.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "Ship.h"

namespace {

// Copies the name through snprintf with the buffer's own size, so a name too long for modelName is
// cut short and still terminated. Dock picks its face partly from text found in this name, as the
// first test shows.
void setModel(Ship& s, const char* name) { snprintf(s.modelName, sizeof(s.modelName), "%s", name); }

// A carrier turned a quarter about y and away from the origin.
void placeCarrier(Ship& c) {
	// The carrier sits away from the origin so that carrier-relative and world coordinates cannot
	// be confused. The convergence test expects the offset (0, -10, 20) to land at (120, 40, -20).
	c.pos = Vector(100, 50, -20);
	c.forward = Vector(1, 0, 0);
	c.sideAxis = Vector(0, 0, 1);	// (-side) x up = forward
	c.upAxis = Vector(0, 1, 0);
}

// Compares by the length of the difference, strictly below eps, so two equal vectors with eps 0
// would not count as near.
bool near(Vector a, Vector b, float eps) { return (a - b).magnitude() < eps; }

}  // namespace

// The expected face comes from the requested side together with the model name. The last rows
// check that the known model names override the request.
TEST(ShipDock, DockSideByRequestAndCarrierModel) {
	struct Case {
		const char* model;
		int side;
		int expected;
	} cases[] = {
		{"Models/carrier.obj", 0, DOCK_FACE_SIDE},
		{"Models/carrier.obj", 1, DOCK_FACE_OTHER_SIDE},
		{"Models/carrier.obj", 3, DOCK_FACE_BACK},
		{"Models/Talvok-1.obj", 1, DOCK_FACE_FORWARD},
		{"Models/eezo_station.obj", 0, DOCK_FACE_FORWARD},
		{"Models/Alien_hive.obj", 3, DOCK_FACE_FORWARD},
		{"Models/morena.obj", 2, DOCK_FACE_BACK},
		// "morena" is tested last and wins.
		{"Models/Talvok-1_morena.obj", 0, DOCK_FACE_BACK},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.model);
		Ship carrier;
		placeCarrier(carrier);
		setModel(carrier, c.model);
		Ship s;
		s.velocity = Vector(3, 0, 0);
		s.angularVelocity = Vector(0.1f, 0, 0);
		// Dock returns the docking ship itself. It also stops all linear and angular motion, which
		// is why velocity and angularVelocity start non-zero.
		EXPECT_EQ(&s, s.Dock(&carrier, c.side));
		EXPECT_EQ(c.expected, s.dockSide);
		EXPECT_EQ(SHIP_DOCKING, s.shipState);
		EXPECT_EQ(&carrier, s.carrier);
		// A docking timer of 100 matches the timeout test below, where docking ends on the 101st
		// tick after Dock.
		EXPECT_EQ(100, s.aiTimer);
		EXPECT_FLOAT_EQ(0, s.velocity.x);
		EXPECT_FLOAT_EQ(0, s.angularVelocity.x);
		Vector f, side;
		// dockAxes is the reference for the target forward and side. The target up is always the
		// carrier's up, whatever the face.
		dockAxes(&carrier, c.expected, &f, &side);
		EXPECT_TRUE(near(f, s.targetForward, 1e-6f));
		EXPECT_TRUE(near(side, s.targetSide, 1e-6f));
		EXPECT_TRUE(near(carrier.upAxis, s.targetUp, 1e-6f));
	}
}

TEST(ShipDock, StateChanges) {
	Ship carrier;
	placeCarrier(carrier);
	struct Case {
		int from;
		int side;
		bool withCarrier;
		int to;
		bool keepsCarrier;
	} cases[] = {
		{SHIP_FLYING, 0, true, SHIP_DOCKING, true},
		{SHIP_DOCKING, 0, true, SHIP_FLYING, false},	// a second call aborts
		{SHIP_DOCKED, 1, true, SHIP_FLYING, false},	// undocks
		{SHIP_PARKED, 0, true, SHIP_FLYING, false},
		{SHIP_DOCKED, 0, false, SHIP_FLYING, false},
		{SHIP_DOCKING, -1, false, SHIP_FLYING, false},
		// A negative side changes nothing but the carrier...
		{SHIP_FLYING, -1, true, SHIP_FLYING, false},
		{SHIP_DOCKING, -1, true, SHIP_DOCKING, true},
		// ...and a docked ship left without one flies free.
		{SHIP_DOCKED, -1, true, SHIP_FLYING, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.from * 100 + c.side * 10 + c.withCarrier);
		Ship other;
		Ship s;
		s.shipState = (unsigned char)c.from;
		// A different carrier is preset so each row shows whether Dock replaces it with the given
		// one or clears it.
		s.carrier = &other;
		s.pos = Vector(1, 2, 3);
		s.Dock(c.withCarrier ? &carrier : nullptr, c.side);
		EXPECT_EQ(c.to, s.shipState);
		EXPECT_EQ(c.keepsCarrier ? &carrier : nullptr, s.carrier);
		EXPECT_FLOAT_EQ(2, s.pos.y);	// docking never moves the ship itself
		if (s.shipState == SHIP_DOCKED) {
			EXPECT_NE(nullptr, s.carrier);
		}
		// One update after each change must keep the position finite, including rows where the
		// ship is left with no carrier.
		s.update();
		EXPECT_TRUE(std::isfinite(s.pos.x));
	}
}

TEST(ShipDock, DockingConvergesAndRidesTheCarrier) {
	Ship carrier;
	placeCarrier(carrier);
	Ship s;
	s.pos = Vector(0, 0, 0);
	s.dockOffset = Vector(0, -10, 20);
	// Seeding the last target with the current one means the first tick sees no carrier movement
	// to carry along.
	s.lastDockTarget = carrier.modifyVector(s.dockOffset);
	s.Dock(&carrier, DOCK_FACE_FORWARD);
	int ticks = 0;
	while (s.shipState == SHIP_DOCKING && ticks < 200) {
		s.update();
		ticks++;
	}
	EXPECT_EQ(SHIP_DOCKED, s.shipState);
	// Convergence must finish before the 100-tick docking timer would end it.
	EXPECT_LT(ticks, 101);
	Vector place = carrier.modifyVector(s.dockOffset);
	EXPECT_TRUE(near(place, Vector(120, 40, -20), 1e-4f));
	// Docking eases toward the spot rather than snapping, so only closeness within 0.05 is
	// required.
	EXPECT_LT((s.pos - place).magnitude(), 0.05f);
	// Docked, it follows the carrier's moves and turns exactly.
	carrier.pos += Vector(0, 0, 500);
	// The carrier is turned a quarter about up. (-side) x up is still forward: (1, 0, 0) x (0, 1,
	// 0) = (0, 0, 1).
	carrier.forward = Vector(0, 0, 1);
	carrier.sideAxis = Vector(-1, 0, 0);
	s.update();
	EXPECT_TRUE(near(s.pos, carrier.modifyVector(s.dockOffset), 1e-4f));
	EXPECT_TRUE(near(s.forward, carrier.forward, 1e-6f));
	EXPECT_TRUE(near(s.sideAxis, carrier.sideAxis, 1e-6f));
	// Thrust does nothing while docked.
	s.move_forward();
	s.update();
	EXPECT_TRUE(near(s.pos, carrier.modifyVector(s.dockOffset), 1e-4f));
	// Undocking leaves it where it is, at rest.
	s.Dock(&carrier, 2);
	EXPECT_EQ(SHIP_FLYING, s.shipState);
	EXPECT_TRUE(near(s.pos, carrier.modifyVector(s.dockOffset), 1e-4f));
	EXPECT_FLOAT_EQ(0, s.velocity.magnitude());
}

TEST(ShipDock, AMovingCarrierIsFollowedAndTheTimeoutEndsDocking) {
	Ship carrier;
	placeCarrier(carrier);
	Ship s;
	s.pos = Vector(0, 0, 0);
	s.dockOffset = Vector(0, 0, 0);
	s.lastDockTarget = carrier.modifyVector(s.dockOffset);
	s.Dock(&carrier, DOCK_FACE_SIDE);
	// The gap is taken right after Dock, before any update, so the ease check below compares
	// against the untouched distance.
	float gap = (s.pos - carrier.pos).magnitude();
	carrier.pos += Vector(0, 0, 30);
	s.update();
	// Carried by the carrier's move, then eased: 1/1.1 of the gap is left.
	EXPECT_NEAR(gap / 1.1f, (s.pos - carrier.pos).magnitude(), 1e-3);
	// A carrier that keeps running away: docking ends by the timer on the
	// 101st tick after Dock.
	int ticks = 1;
	while (s.shipState == SHIP_DOCKING) {
		carrier.pos += Vector(0, 0, 30);
		// A spinning carrier: the attitude never settles.
		Matrix spin = Matrix().rotation_matrix(0.5f, carrier.upAxis);
		carrier.forward = spin * carrier.forward;
		carrier.sideAxis = spin * carrier.sideAxis;
		s.update();
		ticks++;
		ASSERT_LT(ticks, 500);
	}
	// The timeout ends docking as docked, not as flying.
	EXPECT_EQ(101, ticks);
	EXPECT_EQ(SHIP_DOCKED, s.shipState);
}

TEST(ShipDock, DockedAxesBySideAndNegativeSideKeepsOwnAxes) {
	Ship carrier;
	placeCarrier(carrier);
	// Sides up to 5 include values past the named faces. dockAxes gives the expected axes for each
	// of them.
	for (int side = -1; side <= 5; side++) {
		SCOPED_TRACE(side);
		Ship s;
		s.carrier = &carrier;
		s.shipState = SHIP_DOCKED;
		s.dockSide = (signed char)side;
		s.forward = Vector(0, 1, 0);
		s.upAxis = Vector(0, 0, 1);
		s.sideAxis = Vector(1, 0, 0);
		s.update();
		if (side < 0) {
			EXPECT_TRUE(near(s.forward, Vector(0, 1, 0), 1e-6f));
			continue;
		}
		Vector f, sd;
		dockAxes(&carrier, side, &f, &sd);
		EXPECT_TRUE(near(s.forward, f, 1e-6f));
		EXPECT_TRUE(near(s.sideAxis, sd, 1e-6f));
		EXPECT_TRUE(near(s.upAxis, carrier.upAxis, 1e-6f));
	}
}

TEST(ShipDock, TurretPitchLimitsAndFreeYaw) {
	Ship carrier;
	placeCarrier(carrier);
	Ship t;
	t.isTurret = 1;
	t.carrier = &carrier;
	t.shipState = SHIP_DOCKED;
	t.minTurretAngle = -0.3f;
	t.dockOffset = Vector(0, 5, 0);
	// 300 ticks at rate 4 are far more than needed to reach the limit. The turret must stop
	// exactly at minTurretAngle with its pitch rate zeroed.
	for (int i = 0; i < 300; i++) {
		t.pitch_up(4);	// pitch down the mount: negative rate
		t.update();
	}
	EXPECT_FLOAT_EQ(-0.3f, t.rotation.x);
	EXPECT_FLOAT_EQ(0.0f, t.angularVelocity.x);
	for (int i = 0; i < 600; i++) {
		t.pitch_down(4);
		t.update();
	}
	EXPECT_FLOAT_EQ(TURRET_MAX_PITCH, t.rotation.x);
	EXPECT_FLOAT_EQ(0.0f, t.angularVelocity.x);
	// 600 ticks of yaw pass 6.3, above 2π, so yaw is neither clamped nor wrapped.
	for (int i = 0; i < 600; i++) {
		t.rotate_left(4);
		t.update();
	}
	EXPECT_GT(t.rotation.y, 6.3f);	// yaw is not limited
	// However it is aimed, the turret stays on its mount at dockOffset in carrier space.
	EXPECT_TRUE(near(t.pos, carrier.modifyVector(t.dockOffset), 1e-4f));
	EXPECT_NEAR(1.0f, t.forward.magnitude(), 1e-5);
	// Tilting and thrust do nothing to a turret.
	t.tilt_left(5);
	t.move_forward();
	EXPECT_FLOAT_EQ(0, t.angularImpulse.z);
	EXPECT_FLOAT_EQ(0, t.acceleration.z);
}

// An unknown side such as 9 falls back to the top mount's axes.
TEST(ShipDock, TurretBaseAxesBySide) {
	Ship carrier;
	placeCarrier(carrier);
	struct Case {
		int side;
		Vector up, sideAxis;
	} cases[] = {
		{TURRET_TOP, carrier.upAxis, carrier.sideAxis},
		{TURRET_BOTTOM, carrier.upAxis * -1.0f, carrier.sideAxis},
		{TURRET_SIDE, carrier.sideAxis, carrier.upAxis},
		{TURRET_OTHER_SIDE, carrier.sideAxis * -1.0f, carrier.upAxis},
		{9, carrier.upAxis, carrier.sideAxis},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.side);
		Ship t;
		t.isTurret = 1;
		t.carrier = &carrier;
		t.shipState = SHIP_DOCKED;
		t.turretSide = c.side;
		t.update();	// zero angles: the base axes themselves
		EXPECT_TRUE(near(t.upAxis, c.up, 1e-6f));
		EXPECT_TRUE(near(t.sideAxis, c.sideAxis, 1e-6f));
		EXPECT_TRUE(near(t.forward, carrier.forward, 1e-6f));
	}
	// With a yaw the nose turns about the base up axis.
	Ship t;
	t.isTurret = 1;
	t.carrier = &carrier;
	t.shipState = SHIP_DOCKED;
	// A quarter yaw about the top base's up axis swings the nose from the carrier's forward to
	// minus its side axis.
	t.rotation = Vector(0, (float)M_PI / 2, 0);
	t.update();
	EXPECT_TRUE(near(t.forward, carrier.sideAxis * -1.0f, 1e-5f));
}

TEST(ShipDock, AShipNeverDocksInItself) {
	Ship s;
	s.pos = Vector(1, 2, 3);
	// Docking into itself is refused and leaves the ship flying without a carrier. Respawn with
	// itself as carrier likewise, yet still moves it to the new position.
	s.Dock(&s, 0);
	EXPECT_EQ(SHIP_FLYING, s.shipState);
	EXPECT_EQ(nullptr, s.carrier);
	s.respawn(Vector(4, 5, 6), &s);
	EXPECT_EQ(SHIP_FLYING, s.shipState);
	EXPECT_EQ(nullptr, s.carrier);
	EXPECT_FLOAT_EQ(4, s.pos.x);
}

TEST(ShipDock, DestinationOnlyWithACarrier) {
	Ship s;
	s.destination = Vector(7, 7, 7);
	s.dockOffset = Vector(1, 2, 3);
	// Without a carrier the destination is left as set. With one, it becomes the dock offset
	// mapped through the carrier.
	s.calculateDestinationPosition();
	EXPECT_FLOAT_EQ(7, s.destination.x);
	Ship carrier;
	placeCarrier(carrier);
	s.carrier = &carrier;
	s.calculateDestinationPosition();
	EXPECT_TRUE(near(s.destination, carrier.modifyVector(s.dockOffset), 1e-5f));
}
