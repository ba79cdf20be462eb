// The running points of the intro and credits backgrounds: they stay on
// the gaps of the grid, turn only at crossings, never straight back, and
// are sent back when pushed past the last row or column.
#include "particleEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

bool onGapLine(float v) {
	for (int i = 0; i < PARTICLE_GRID; i++)
		if (std::fabs(v - particleEffect::crossing(i, 0).x) < 0.02f) return true;
	return false;
}

particleEffect at(int i, int j, int direction) {
	particleEffect p;
	p.head = particleEffect::crossing(i, j);
	for (int k = 0; k < PARTICLE_TRAIL; k++) p.trail[k] = p.head;
	p.direction = direction;
	return p;
}

}  // namespace

TEST(ParticleEffect, StartsOnACrossingWithItsTrailCollapsed) {
	srand(11);
	for (int n = 0; n < 200; n++) {
		particleEffect p;
		EXPECT_GE(p.direction, PARTICLE_UP);
		EXPECT_LE(p.direction, PARTICLE_LEFT);
		EXPECT_TRUE(particleEffect::nearCrossing(p.head));
		EXPECT_EQ(0.0f, p.head.z);
		for (int k = 0; k < PARTICLE_TRAIL; k++) EXPECT_EQ(0.0f, (p.trail[k] - p.head).magnitude());
	}
}

TEST(ParticleEffect, TrailUnfoldsOverTenSteps) {
	particleEffect p = at(2, 2, PARTICLE_RIGHT);
	Vector start = p.head;
	for (int step = 1; step <= PARTICLE_TRAIL; step++) {
		p.update();
		// The newest trail point is the previous head; the points not yet
		// reached still sit on the start.
		EXPECT_NEAR(start.x + PARTICLE_SPEED * (step - 1), p.trail[0].x, 1e-4f);
		for (int k = step; k < PARTICLE_TRAIL; k++) EXPECT_NEAR(0.0f, (p.trail[k] - start).magnitude(), 1e-5f);
	}
	EXPECT_NEAR(0.0f, (p.trail[PARTICLE_TRAIL - 1] - start).magnitude(), 1e-5f);
	for (int k = 0; k + 1 < PARTICLE_TRAIL; k++) EXPECT_NEAR(PARTICLE_SPEED, (p.trail[k] - p.trail[k + 1]).magnitude(), 1e-4f);
}

TEST(ParticleEffect, ReachesTheNextCrossingAfterSixteenStepsAndNeverTurnsBack) {
	struct Case {
		int i, j, direction, ni, nj;
	} cases[] = {
		{3, 3, PARTICLE_UP, 3, 4},
		{3, 3, PARTICLE_DOWN, 3, 2},
		{3, 3, PARTICLE_RIGHT, 4, 3},
		{3, 3, PARTICLE_LEFT, 2, 3},
	};
	srand(5);
	for (const Case& c : cases) {
		for (int run = 0; run < 50; run++) {
			particleEffect p = at(c.i, c.j, c.direction);
			for (int s = 0; s < 15; s++) {
				p.update();
				EXPECT_EQ(c.direction, p.direction) << "turned between crossings";
			}
			p.update();
			Vector next = particleEffect::crossing(c.ni, c.nj);
			EXPECT_NEAR(0.0f, (p.head - next).magnitude(), 1e-4f);
			EXPECT_NE(particleEffect::reverseOf(c.direction), p.direction);
		}
	}
}

TEST(ParticleEffect, PushedPastTheGridIsSentBack) {
	// Each bound overrides the one before: x wins over y.
	struct Case {
		float x, y;
		int direction, expected;
	} cases[] = {
		{0.35f, 5.9f, PARTICLE_UP, PARTICLE_DOWN},
		{0.35f, -7.3f, PARTICLE_DOWN, PARTICLE_UP},
		{5.9f, 0.35f, PARTICLE_RIGHT, PARTICLE_LEFT},
		{-7.3f, 0.35f, PARTICLE_LEFT, PARTICLE_RIGHT},
		{5.9f, 5.9f, PARTICLE_UP, PARTICLE_LEFT},
		{-7.3f, -7.3f, PARTICLE_DOWN, PARTICLE_RIGHT},
		{0.35f, 0.35f, PARTICLE_UP, PARTICLE_UP},
	};
	for (const Case& c : cases) {
		particleEffect p;
		p.head = Vector(c.x, c.y, 0);
		p.direction = c.direction;
		p.update();
		EXPECT_EQ(c.expected, p.direction) << c.x << ", " << c.y;
	}
}

TEST(ParticleEffect, LongRunsStayOnTheGridLines) {
	// Many credits' worth of frames: the points keep to the gaps, inside
	// the grid, and keep turning at the crossings.
	srand(3);
	particleEffect points[PARTICLE_TRAIL];
	int turns = 0;
	for (int frame = 0; frame < 30000; frame++) {
		for (particleEffect& p : points) {
			int before = p.direction;
			p.update();
			if (p.direction != before) turns++;
			ASSERT_TRUE(onGapLine(p.head.x) || onGapLine(p.head.y)) << frame;
			ASSERT_GE(p.head.x, -7.05f - 0.11f);
			ASSERT_LE(p.head.x, 5.75f + 0.11f);
			ASSERT_GE(p.head.y, -7.05f - 0.11f);
			ASSERT_LE(p.head.y, 5.75f + 0.11f);
		}
	}
	EXPECT_GT(turns, 3000);
}
