// Dead reckoning of a ship's network copy and the blending toward it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Body.h"
#include "Ship.h"

namespace {

Vector rotY(float angle) { return Vector(sinf(angle), 0, cosf(angle)); }

bool same(const Vector& a, const Vector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The frame (-side, up, forward) is right-handed.
float handedness(const Vector& side, const Vector& up, const Vector& forward) {
	Vector minusSide = side * -1.0f;
	Vector c = minusSide.cross(minusSide, up);
	return c.dot(c, forward);
}

// A docked turret on a carrier that stays put.
struct TurretRig {
	Ship carrier;
	Ship turret;
	TurretRig() {
		turret.shipState = SHIP_DOCKED;
		turret.isTurret = 1;
		turret.carrier = &carrier;
		turret.minTurretAngle = -0.2f;
	}
};

}  // namespace

TEST(ShipNet, PositionGapIsEasedBySizeAndSnappedWhenLarge) {
	struct Case {
		float gap, left;	// gap before, gap after one blend
	} cases[] = {
		{101.0f, 0.0f},				// snap
		{100.5f, 0.0f},
		{100.0f, 100.0f / 4.2f},	// not above 100: eased fast
		{60.0f, 60.0f / 4.2f},		// about 14.3
		{50.5f, 50.5f / 4.2f},
		{50.0f, 50.0f / 1.05f},		// not above 50: eased slowly
		{40.0f, 40.0f / 1.05f},		// about 38.1
		{0.0f, 0.0f},
	};
	for (const Case& c : cases) {
		Ship s;
		s.pos = Vector(10, 20, 30);
		s.netPosition = s.pos + Vector(0.6f, 0, 0.8f) * c.gap;
		s.netForward = s.forward;
		s.netUp = s.upAxis;
		s.netSide = s.sideAxis;
		s.netBlend();
		EXPECT_NEAR(c.left, (s.netPosition - s.pos).magnitude(), 1e-3f) << "gap " << c.gap;
	}
}

TEST(ShipNet, VelocitiesEaseSlowlyTowardTheCopy) {
	Ship s;
	s.velocity = Vector(1, 0, 0);
	s.netVelocity = Vector(1, 0, 2.1f);
	s.angularVelocity = Vector(0, 0.021f, 0);
	s.netBlend();
	EXPECT_NEAR(2.1f - 2.1f / 1.05f, s.velocity.z, 1e-6f);
	EXPECT_NEAR(0.021f / 1.05f, s.angularVelocity.y, 1e-7f);
}

TEST(ShipNet, AttitudeSnapsBeyondNinetyDegreesAndEasesOtherwise) {
	struct Case {
		float degrees;
		float factor;	// 0: snapped
	} cases[] = {
		{100.0f, 0.0f},		// facing away: all three axes taken over
		{179.0f, 0.0f},
		{70.0f, 4.2f},		// cos 70 = 0.34: fast
		{61.0f, 4.2f},		// cos 61 = 0.48
		{59.0f, 1.05f},		// cos 59 = 0.52: slow
		{30.0f, 1.05f},
		{0.0f, 1.05f},
	};
	for (const Case& c : cases) {
		float a = c.degrees * 3.14159265f / 180.0f;
		Ship s;
		s.netForward = rotY(a);
		s.netUp = Vector(0, 1, 0);
		s.netSide = s.netForward.cross(s.netForward, s.netUp);
		Vector f0 = s.forward, u0 = s.upAxis, s0 = s.sideAxis;
		s.netBlend();
		if (c.factor == 0.0f) {
			EXPECT_TRUE(same(s.forward, s.netForward)) << c.degrees;
			EXPECT_TRUE(same(s.upAxis, s.netUp)) << c.degrees;
			EXPECT_TRUE(same(s.sideAxis, s.netSide)) << c.degrees;
			continue;
		}
		Vector f = f0 + (s.netForward - f0) * (1.0f - 1.0f / c.factor);
		Vector sd = s0 + (s.netSide - s0) * (1.0f - 1.0f / c.factor);
		EXPECT_NEAR(f.x, s.forward.x, 1e-5f) << c.degrees;
		EXPECT_NEAR(f.z, s.forward.z, 1e-5f) << c.degrees;
		EXPECT_NEAR(sd.x, s.sideAxis.x, 1e-5f) << c.degrees;
		EXPECT_NEAR(sd.z, s.sideAxis.z, 1e-5f) << c.degrees;
		EXPECT_TRUE(same(s.upAxis, u0)) << c.degrees;
	}
}

// The flight step blends a remote-piloted ship and leaves others alone.
TEST(ShipNet, OnlyRemotePilotedShipsFollowTheirCopy) {
	for (int remote = 0; remote <= 1; remote++) {
		Ship s;
		s.remotePiloted = (unsigned char)remote;
		s.netPosition = Vector(60, 0, 0);
		s.update();
		if (remote)
			EXPECT_GT(s.pos.x, 40.0f);
		else
			EXPECT_EQ(0.0f, s.pos.x);
	}
}

TEST(ShipNet, StepAdvancesTheCopyLikeTheFlightModel) {
	Ship s;
	s.acceleration = Vector(0, 0, 0.06f);
	s.netVelocity = Vector(0, 0, 1);
	s.netStep();
	EXPECT_NEAR(1.06f, s.netPosition.z, 1e-6f);
	EXPECT_NEAR(1.06f / 1.01f, s.netVelocity.z, 1e-6f);
	// A yaw turns forward and side about up; rotForce stays out of the copy.
	Ship t;
	t.rotForce = Vector(0, 0.5f, 0);
	t.netAngularVelocity = Vector(0, 0.1f, 0);
	t.netStep();
	EXPECT_NEAR(1.0f, t.netForward.magnitude(), 1e-5f);
	EXPECT_NEAR(cosf(0.1f), t.netForward.z, 1e-5f);
	EXPECT_NEAR(0.1f / 1.03f, t.netAngularVelocity.y, 1e-6f);
	EXPECT_NEAR(1.0f, handedness(t.netSide, t.netUp, t.netForward), 1e-5f);
}

TEST(ShipNet, PredictionCountsAreClamped) {
	struct Case {
		int ticks, steps;
	} cases[] = {
		{-3, 0}, {0, 0}, {1, 1}, {59, 59}, {60, 60}, {61, 60}, {100000, 60}, {INT_MAX, 60}, {INT_MIN, 0},
	};
	for (const Case& c : cases) {
		Ship s;
		s.netVelocity = Vector(0, 0, 1);
		s.spaceFriction = 1.0f;
		s.netPredict(c.ticks);
		EXPECT_FLOAT_EQ((float)c.steps, s.netPosition.z) << c.ticks;
	}
}

TEST(ShipNet, DegenerateAxesGetASoundFrame) {
	struct Case {
		Vector up, forward, side;
		Vector wantUp, wantForward, wantSide;
	} cases[] = {
		// A lost side axis is rebuilt from up and forward, never mirrored.
		{{0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
		{{0, 1, 0}, {0, 0, -1}, {0, 0.001f, 0}, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}},
		{{0, 0, 1}, {0, -1, 0}, {0, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
		// Lost up and forward take the defaults.
		{{0, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
		{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
		// Up and forward parallel: no cross product to take; the default side.
		{{0, 1, 0}, {0, 2, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {-1, 0, 0}},
		// Long axes are only normalised.
		{{0, 3, 0}, {0, 0, 2}, {-5, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},
	};
	for (const Case& c : cases) {
		Ship s;
		s.netUp = c.up;
		s.netForward = c.forward;
		s.netSide = c.side;
		s.netStep();
		const Vector* got[3] = {&s.netUp, &s.netForward, &s.netSide};
		const Vector* want[3] = {&c.wantUp, &c.wantForward, &c.wantSide};
		for (int i = 0; i < 3; i++) {
			EXPECT_NEAR(want[i]->x, got[i]->x, 1e-6f);
			EXPECT_NEAR(want[i]->y, got[i]->y, 1e-6f);
			EXPECT_NEAR(want[i]->z, got[i]->z, 1e-6f);
		}
	}
}

TEST(ShipNet, TurretCopyPitchIsClampedEachStep) {
	struct Case {
		float speed;	// pitch speed of the copy
		float pitch;	// pitch after the step
	} cases[] = {
		{0.5f, 0.5f}, {2.0f, TURRET_MAX_PITCH}, {-0.1f, -0.1f}, {-1.0f, -0.2f},
	};
	for (const Case& c : cases) {
		TurretRig rig;
		rig.turret.netAngularVelocity = Vector(c.speed, 0.3f, 0);
		rig.turret.netStep();
		EXPECT_FLOAT_EQ(c.pitch, rig.turret.netTurretAngles.x) << c.speed;
		EXPECT_FLOAT_EQ(0.3f, rig.turret.netTurretAngles.y);
		// The speed itself is not zeroed at the limit.
		EXPECT_FLOAT_EQ(c.speed / 1.03f, rig.turret.netAngularVelocity.x);
	}
	// Held at the top over many steps.
	TurretRig rig;
	rig.turret.netAngularVelocity = Vector(0.2f, 0, 0);
	rig.turret.spaceRotationFriction = 1.0f;
	rig.turret.netPredict(40);
	EXPECT_FLOAT_EQ(TURRET_MAX_PITCH, rig.turret.netTurretAngles.x);
}

TEST(ShipNet, ShipsThatAreNotFlyingOrTurretsKeepTheirCopy) {
	const unsigned char states[] = {SHIP_DOCKED, SHIP_DOCKING, SHIP_PARKED, SHIP_INACTIVE};
	for (unsigned char st : states) {
		Ship s;
		s.shipState = st;
		s.netVelocity = Vector(1, 2, 3);
		s.netAngularVelocity = Vector(0.1f, 0.1f, 0.1f);
		s.netPredict(5);
		EXPECT_TRUE(same(s.netPosition, Vector())) << (int)st;
		EXPECT_TRUE(same(s.netForward, Vector(0, 0, 1))) << (int)st;
	}
}

// A NaN or infinity that got into the copy is replaced by the ship's own
// state: the ship never takes it over.
TEST(ShipNet, NonFiniteCopyNeverReachesTheShip) {
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	Vector Ship::*fields[] = {&Ship::netPosition, &Ship::netVelocity, &Ship::netAngularVelocity,
	                          &Ship::netForward,  &Ship::netUp,       &Ship::netSide};
	for (Vector Ship::*field : fields) {
		for (float bad : {nan, inf, -inf}) {
			Ship s;
			s.remotePiloted = 1;
			s.pos = Vector(5, 6, 7);
			(s.*field).y = bad;
			EXPECT_FALSE(s.netCopyFinite());
			for (int i = 0; i < 3; i++) s.update();
			EXPECT_TRUE(s.netCopyFinite());
			EXPECT_TRUE(std::isfinite(s.pos.x) && std::isfinite(s.pos.y) && std::isfinite(s.pos.z));
			EXPECT_TRUE(std::isfinite(s.forward.x) && std::isfinite(s.upAxis.y) && std::isfinite(s.sideAxis.z));
			EXPECT_NEAR(5.0f, s.pos.x, 1e-4f);
		}
	}
	TurretRig rig;
	rig.turret.netTurretAngles.x = nan;
	rig.turret.netPredict(2);
	EXPECT_TRUE(rig.turret.netCopyFinite());
}

// One participant flies a curving course; another client receives its state
// every 100 ms (every third or fourth tick), 90 ms after it was taken, and
// replays the last received keys in between, blending toward the predicted
// copy. The remote ship stays close to the true path.
TEST(ShipNet, RemoteShipStaysCloseToTheTruePathWithStatesEvery100ms) {
	enum { K_FORWARD = 1, K_LEFT = 2, K_RIGHT = 4, K_UP = 8, K_ROLL = 16 };
	struct Record {
		Vector pos, vel, angVel, forward, up, side;
		int keys, tick;
	};
	auto apply = [](Ship& s, int keys) {
		if (keys & K_FORWARD) s.move_forward();
		if (keys & K_LEFT) s.rotate_left(1.0f);
		if (keys & K_RIGHT) s.rotate_right(1.0f);
		if (keys & K_UP) s.pitch_up(1.0f);
		if (keys & K_ROLL) s.tilt_left(1.0f);
	};
	// The pilot's keys over 40 s: full thrust, turning one way then the other,
	// climbing and rolling in between.
	auto pilotKeys = [](int tick) {
		int phase = (tick / 45) % 6;
		const int pattern[6] = {K_LEFT, K_LEFT | K_UP, 0, K_RIGHT, K_RIGHT | K_ROLL, K_UP};
		return K_FORWARD | pattern[phase];
	};
	struct Case {
		const char* name;
		float thrust, turn;
		float maxBound, meanBound;	// units
	} cases[] = {
		{"default fighter, hard turns", 0.06f, 0.005f, 15.0f, 6.0f},
		{"default fighter, gentle turns", 0.06f, 0.001f, 6.0f, 4.0f},
		{"fast, agile ship", 0.2f, 0.01f, 30.0f, 13.0f},
	};
	for (const Case& c : cases) {
		const int latency = 3;		// ticks between taking a state and its arrival
		const int ticks = 1333;		// 40 s
		Ship truth, remote;
		remote.remotePiloted = 1;
		truth.primaryThrust = remote.primaryThrust = c.thrust;
		truth.rotationSpeed = remote.rotationSpeed = c.turn;
		Record inFlight[8];
		int queued = 0;
		int keys = 0;
		float worst = 0, sum = 0;
		int measured = 0;
		for (int t = 0; t < ticks; t++) {
			// The pilot's own tick.
			apply(truth, pilotKeys(t));
			truth.update();
			// Every 100 ms its state goes out.
			if ((t * 30) / 100 != ((t + 1) * 30) / 100) {
				ASSERT_LT(queued, 8);
				inFlight[queued++] = Record{truth.pos,     truth.velocity, truth.angularVelocity, truth.forward,
				                            truth.upAxis,  truth.sideAxis, pilotKeys(t),          t + 1};
			}
			// States that arrive before the receiver's tick t + 1.
			while (queued > 0 && inFlight[0].tick + latency <= t + 1) {
				const Record& r = inFlight[0];
				remote.netPosition = r.pos;
				remote.netVelocity = r.vel;
				remote.netAngularVelocity = r.angVel;
				remote.netForward = r.forward;
				remote.netUp = r.up;
				remote.netSide = r.side;
				keys = r.keys;
				apply(remote, keys);	// the received keys act at once
				remote.netPredict(t + 1 - r.tick);
				for (int i = 1; i < queued; i++) inFlight[i - 1] = inFlight[i];
				queued--;
			}
			// The receiver's tick t + 1 replays the last keys.
			apply(remote, keys);
			remote.update();
			if (t < 30) continue;	// the first states are on their way
			float d = (remote.pos - truth.pos).magnitude();
			sum += d;
			measured++;
			if (d > worst) worst = d;
		}
		printf("%s: remote ship vs true path over %d ticks: max %.2f, mean %.2f units (speed %.2f per tick)\n",
		       c.name, measured, worst, sum / measured, truth.velocity.magnitude());
		EXPECT_LT(worst, c.maxBound) << c.name;
		EXPECT_LT(sum / measured, c.meanBound) << c.name;
	}
}

// A remote body's copy: the replayed impulses without gravity, the walking
// friction, the same cap on the age.
TEST(BodyNet, StepAndPrediction) {
	Body b;
	b.acceleration = Vector(0.15f, 0, 0);
	b.netVel = Vector(0, 1.212f, 1.44f);
	b.netStep();
	EXPECT_NEAR(0.15f, b.netPos.x, 1e-6f);
	EXPECT_NEAR(1.212f, b.netPos.y, 1e-6f);
	EXPECT_NEAR(1.44f, b.netPos.z, 1e-6f);
	EXPECT_NEAR(0.15f / 1.44f, b.netVel.x, 1e-6f);
	EXPECT_NEAR(1.0f, b.netVel.y, 1e-6f);
	EXPECT_NEAR(1.0f, b.netVel.z, 1e-6f);
	struct Case {
		int ticks;
		float x;	// walking at 0.15 per tick from rest: x after the steps
	} cases[] = {{-3, 0}, {0, 0}, {1, 0.15f}, {60, 0}, {1000000, 0}, {INT_MAX, 0}};
	float at60 = 0;
	{
		Body r;
		r.acceleration = Vector(0.15f, 0, 0);
		r.netPredict(60);
		at60 = r.netPos.x;
	}
	for (const Case& c : cases) {
		Body r;
		r.acceleration = Vector(0.15f, 0, 0);
		r.netPredict(c.ticks);
		EXPECT_FLOAT_EQ(c.ticks >= 60 ? at60 : c.x, r.netPos.x) << c.ticks;
	}
	EXPECT_GT(at60, 10.0f);
}

TEST(BodyNet, NonFiniteCopyRestartsFromTheBody) {
	const float nan = std::numeric_limits<float>::quiet_NaN();
	Body b;
	b.pos = Vector(1, 2, 3);
	b.yaw = 0.5f;
	b.netPos = Vector(nan, 0, 0);
	b.netYaw = std::numeric_limits<float>::infinity();
	b.netPitch = nan;
	b.netPredict(2);
	EXPECT_FLOAT_EQ(1.0f, b.netPos.x);
	EXPECT_FLOAT_EQ(0.5f, b.netYaw);
	EXPECT_FLOAT_EQ(0.0f, b.netPitch);
}
