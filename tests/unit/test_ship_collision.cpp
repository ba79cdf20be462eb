// Ship tests against points, segments and rays, and the bounce of a flying
// ship in a level, on ships loaded from small files with meshes from text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "test_ship_util.h"

using namespace shiptest;

namespace {

class ShipCollision : public ShipTree {
protected:
	SolarSystem level;

	void SetUp() override {
		ShipTree::SetUp();
		// A cube for the shield "sphere": flat faces a probe of any step
		// length meets before it is inside.
		writeFile("Models/unitSphere.obj", boxObj(Vector(-1, -1, -1), Vector(1, 1, 1)));
		cacheModel(level, "Models/block.obj", boxObj(Vector(-10, -10, -10), Vector(10, 10, 10)));
		cacheModel(level, "Models/dart.obj", boxObj(Vector(-1, -1, -1), Vector(1, 1, 1)));
		cacheModel(level, "Models/hauler.obj", boxObj(Vector(-5, -5, -5), Vector(5, 5, 5)));
		writeFile("Ships/block.ship", "shipModel: Models/block.obj\n");
		writeFile("Ships/shielded.ship", "shipModel: Models/block.obj\nmaxShield: 50\n");
		writeFile("Ships/dart.ship", "shipModel: Models/dart.obj\n");
		writeFile("Ships/hauler.ship", "shipModel: Models/hauler.obj\ndockingStation: 0\t0\t0\t1\t1\t1\n");
	}
	Ship* add(const char* file, Vector at) { return level.AddShip(file, at); }
	// Flies the ship for up to n ticks; true when its velocity turned back.
	bool flyUntilBounce(Ship* s, int n) {
		float z = s->velocity.z;
		for (int i = 0; i < n; i++) {
			s->update();
			if ((s->velocity.z > 0) != (z > 0)) return true;
		}
		return false;
	}
};

}  // namespace

// Against bolts a ship up to 20 wide on x gets a box three times its size.
TEST(ShipProximity, SmallShipsGetATripledBoxForBolts) {
	struct Case {
		float halfX;
		float probeX;
		bool hit;
	} cases[] = {
		{20.0f, 55.0f, true},
		{20.0f, 61.0f, false},
		{20.5f, 55.0f, false},
		{20.5f, 20.0f, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.halfX * 1000 + c.probeX);
		Ship s;
		s.pos = Vector(100, 0, 0);
		s.bbMin = Vector(-c.halfX, -1, -1);
		s.bbMax = Vector(c.halfX, 1, 1);
		bool hit = s.inProximity(nullptr, Vector(100 + c.probeX - 1, 0, 0), Vector(1, 0, 0));
		EXPECT_EQ(c.hit, hit);
		EXPECT_EQ(c.hit, s.hullBoxHit != 0);
		EXPECT_EQ(0, s.shieldBoxHit);
	}
}

TEST(ShipProximity, ShieldBoxesByAllegiance) {
	Ship s;
	s.allegiance = 1;
	s.currentShield = 10;
	s.bbMin = Vector(-10, -10, -10);
	s.bbMax = Vector(10, 10, 10);
	s.shieldBoxMin = Vector(-14, -14, -14);
	s.shieldBoxMax = Vector(14, 14, 14);
	Ship friendOf, enemy;
	friendOf.allegiance = 1;
	enemy.allegiance = 3;
	struct Case {
		Ship* other;
		int shield;
		float z;
		bool hit, shieldHit, hullHit;
	} cases[] = {
		{&enemy, 10, -12, true, true, false},	// another side meets the shield first
		{&enemy, 10, -5, true, true, true},
		{&enemy, 10, -20, false, false, false},
		{&friendOf, 10, -12, false, false, false},	// one side passes through shields
		{&friendOf, 10, -5, true, false, true},
		{&enemy, 0, -12, false, false, false},	// no shield up: the hull box only
		{&enemy, 0, -5, true, false, true},
		// Bolts (no other ship) against a shielded small ship: the shield box
		// alone decides.
		{nullptr, 10, -12, true, true, false},
		{nullptr, 10, -20, false, false, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.z);
		s.currentShield = c.shield;
		bool hit = s.inProximity(c.other, Vector(0, 0, c.z - 1), Vector(0, 0, 1));
		EXPECT_EQ(c.hit, hit);
		EXPECT_EQ(c.shieldHit, s.shieldBoxHit != 0);
		EXPECT_EQ(c.hullHit, s.hullBoxHit != 0);
	}
	// A bolt that misses a shield smaller than the hull misses the ship.
	s.currentShield = 10;
	s.shieldBoxMin = Vector(-2, -2, -2);
	s.shieldBoxMax = Vector(2, 2, 2);
	EXPECT_FALSE(s.inProximity(nullptr, Vector(0, 0, -6), Vector(0, 0, 1)));
	// A capital ship is still tested on its hull behind its shield.
	s.AddDockingStation();
	EXPECT_TRUE(s.inProximity(nullptr, Vector(0, 0, -1), Vector(0, 0, 1)));
	EXPECT_EQ(1, s.hullBoxHit);
}

TEST_F(ShipCollision, PreciseTestsNormalsAndPoints) {
	Ship* b = add("shielded.ship", Vector(0, 0, 100));
	ASSERT_EQ(12, b->mesh->model.numFaces);
	ASSERT_EQ(50, b->currentShield);
	Ship dart;
	dart.allegiance = 3;
	// Through the shield: the shield sphere is struck, the normal points out.
	ASSERT_TRUE(b->inProximity(&dart, Vector(1, 2, 80), Vector(0, 0, 8)));
	EXPECT_EQ(1, b->shieldBoxHit);
	EXPECT_EQ(0, b->hullBoxHit);
	ASSERT_TRUE(b->collision_test());
	EXPECT_EQ(1, b->shieldMeshHit);
	EXPECT_EQ(0, b->hullMeshHit);
	EXPECT_NEAR(-1, b->getCollisionNormal().z, 1e-5);
	// Inside the shield, into the hull: its face at z = 90.
	ASSERT_TRUE(b->inProximity(&dart, Vector(1, 2, 89.5f), Vector(0, 0, 3)));
	ASSERT_TRUE(b->collision_test());
	EXPECT_EQ(0, b->shieldMeshHit);
	EXPECT_EQ(1, b->hullMeshHit);
	Vector p = b->getCollisionPoint();
	EXPECT_NEAR(90, p.z, 1e-3);
	EXPECT_NEAR(2, p.y, 1e-3);
	EXPECT_NEAR(-1, b->getCollisionNormal().z, 1e-5);
	// A shield-only hit leaves the model's point as it was.
	ASSERT_TRUE(b->inProximity(&dart, Vector(1, 2, 80), Vector(0, 0, 8)));
	ASSERT_TRUE(b->collision_test());
	EXPECT_EQ(0, b->hullMeshHit);
	EXPECT_NEAR(p.z, b->getCollisionPoint().z, 1e-5);
	// A wreck lets everything through and keeps its flags.
	b->deathTimer = 5;
	EXPECT_FALSE(b->collision_test());
	EXPECT_EQ(1, b->shieldMeshHit);
}

// The distance is to the first face the mesh test accepts in face order,
// the near or the far side of the hull.
TEST_F(ShipCollision, RayTestGivesTheDistanceToTheHull) {
	Ship* b = add("block.ship", Vector(50, 0, 0));
	struct Case {
		Vector a, b;
		bool hit;
	} cases[] = {
		{Vector(10, 1, 2), Vector(200, 1, 2), true},
		{Vector(10, 50, 2), Vector(200, 50, 2), false},
		// The ray reaches past its end to the hull behind the box face.
		{Vector(10, 1, 2), Vector(45, 1, 2), true},
		{Vector(10, 1, 2), Vector(30, 1, 2), false},
	};
	for (const Case& c : cases) {
		float d = b->checkForRayCollision(c.a, c.b);
		if (!c.hit) {
			EXPECT_EQ(0.0f, d);
			continue;
		}
		EXPECT_TRUE(fabsf(d - 30.0f) < 1e-3f || fabsf(d - 50.0f) < 1e-3f) << d;
	}
}

TEST_F(ShipCollision, ASlowShipStartsNoCollision) {
	Ship* b = add("block.ship", Vector(0, 0, 0));
	Ship* d = add("dart.ship", Vector(0, 0, 0));	// resting inside the block
	d->velocity = Vector(0, 0, 0.009f);
	Vector at = d->pos;
	d->update();
	EXPECT_NEAR(at.z + 0.009f, d->pos.z, 1e-6);
	EXPECT_FLOAT_EQ(0.009f / 1.01f, d->velocity.z);
	EXPECT_FLOAT_EQ(0.0f, b->pos.z);
}

TEST_F(ShipCollision, AShipBouncesOffAHullAndOnlyItMoves) {
	Ship* b = add("block.ship", Vector(0, 0, 0));
	Ship* d = add("dart.ship", Vector(0.5f, 1.5f, -40));
	d->velocity = Vector(0, 0, 3);
	ASSERT_TRUE(flyUntilBounce(d, 40));
	EXPECT_LT(d->pos.z, -10.0f);	// never inside the hull
	EXPECT_LT(d->velocity.z, 0.0f);
	EXPECT_FLOAT_EQ(0.0f, b->pos.z);
	EXPECT_FLOAT_EQ(0.0f, b->velocity.magnitude());
	EXPECT_NEAR(0, level.getCollisionNormal().z + 1, 1e-5);	// the face toward the dart
	// (v + n q) / 1.2 with q = |n . step| x 1.4: 3 / 1.01 back as 2.8 x 3 / 1.01 ...
	EXPECT_LT(d->velocity.z, -0.5f);
}

TEST_F(ShipCollision, ShieldsOfOtherSidesPushOutAtLeastFour) {
	struct Case {
		int allegiance;
		float stopsBefore;	// the z the dart stays below
		float normal;		// length of the stored normal
	} cases[] = {
		{3, -14.0f, 1.2f},	// another side: stopped at the shield
		{1, -10.0f, 1.0f},	// its own side: through the shield, stopped at the hull
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.allegiance);
		Ship* b = add("shielded.ship", Vector(0, 0, 0));
		b->allegiance = 1;
		Ship* d = add("dart.ship", Vector(1, 2, -40));
		d->allegiance = (signed char)c.allegiance;
		d->velocity = Vector(0, 0, 1.5f);
		bool bounced = false;
		for (int i = 0; i < 60 && !bounced; i++) {
			float v = d->velocity.z;
			d->update();
			EXPECT_LT(d->pos.z, c.stopsBefore);
			if (d->velocity.z >= 0) continue;
			bounced = true;
			EXPECT_NEAR(c.normal, level.getCollisionNormal().magnitude(), 1e-4);
			// The lengthened normal makes the bounce step at least 4 long;
			// a plain contact uses the step itself.
			float q = c.normal * (c.normal > 1 ? 4.0f : v) * 1.4f;
			EXPECT_NEAR((v - c.normal * q) / 1.2f, d->velocity.z * d->spaceFriction, 1e-4);
		}
		EXPECT_TRUE(bounced);
		level.deleteShips();
	}
}

TEST_F(ShipCollision, CapitalShipsLeaveAContactAtTenAtMost) {
	struct Case {
		const char* mover;
		float speed;
		bool capped;
	} cases[] = {
		{"hauler.ship", 40.0f, true},
		{"hauler.ship", 3.0f, true},
		{"dart.ship", 40.0f, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.mover);
		add("block.ship", Vector(0, 0, 200));
		Ship* m = add(c.mover, Vector(0.5f, 1.5f, 0));
		m->velocity = Vector(0, 0, c.speed);
		bool bounced = false;
		float after = 0;
		for (int i = 0; i < 200 && !bounced; i++) {
			m->update();
			if (m->velocity.z < 0) {
				bounced = true;
				after = m->velocity.magnitude() * m->spaceFriction;	// before this tick's friction
			}
		}
		ASSERT_TRUE(bounced);
		if (c.capped) {
			EXPECT_LE(after, 10.0f + 1e-3f);
		} else {
			EXPECT_GT(after, 10.0f);
		}
		EXPECT_LT(m->pos.z, 190.0f);
		level.deleteShips();
	}
}

// Acceleration exactly cancelling the velocity leaves a zero bounce step:
// nothing to normalise, and everything stays finite.
TEST_F(ShipCollision, AZeroBounceStepStaysFinite) {
	const char* movers[] = {"dart.ship", "hauler.ship"};
	const char* targets[] = {"block.ship", "shielded.ship"};
	for (const char* mover : movers)
		for (const char* target : targets) {
			SCOPED_TRACE(std::string(mover) + " " + target);
			Ship* b = add(target, Vector(0, 0, 0));
			b->allegiance = 2;
			// Just outside the shield, or the hull.
			float z = std::string(target) == "shielded.ship" ? -14.5f : -10.5f;
			Ship* m = add(mover, Vector(0.5f, 1.5f, z));
			m->velocity = Vector(0, 0, 1);
			m->acceleration = Vector(0, 0, -1);
			level.lastCollisionNormal = Vector();
			m->collisionCheck();
			EXPECT_GT(level.getCollisionNormal().magnitude(), 0.9f);	// a contact was made
			EXPECT_TRUE(finite(m->pos));
			EXPECT_TRUE(finite(m->velocity));
			level.deleteShips();
		}
}
