// Space dust without a display: spreading, ageing and respawning the specks,
// and the streak placement for ships moving, at rest and on odd lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GameBase.h"
#include "Model.h"
#include "SpaceDust.h"

namespace {

// Counts texture handles given out by fakeLoad minus those freed by fakeRelease. The first test
// expects 1 after two inits and 0 once the dust is destroyed.
int liveHandles = 0;
std::string lastRequest;

// Stands in for the texture loader. It records the requested path for the test to check and
// returns a new heap handle. The mode is ignored.
unsigned int* fakeLoad(const char* path, int mode) {
	lastRequest = path;
	liveHandles++;
	return new unsigned int(42);
}

void fakeRelease(unsigned int* h) {
	liveHandles--;
	delete h;
}

// A helper that is true only if none of the three components is NaN or infinite.
bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Coordinates of p - eye in the ship's frame (up, side, velocity direction).
struct Local {
	float up, side, along;
};
// The up and side values are plain dot products with the given axes. The along value is divided by
// the squared speed, so it counts frames of flight. For example, with velocity (0,0,2) and d =
// (0,0,6), along is 12 / 4 = 3. A ship at rest gives 0.
Local local(Vector p, Vector eye, Vector up, Vector side, Vector velocity) {
	Vector d = p - eye;
	Local l;
	l.up = d.dot(d, up);
	l.side = d.dot(d, side);
	float speed = velocity.magnitude();
	l.along = speed > 0 ? d.dot(d, velocity) / (speed * speed) : 0.0f;	// in frames of flight
	return l;
}

class SpaceDustTest : public ::testing::Test {
protected:
	ModelTextureLoader savedLoad;
	ModelTextureRelease savedRelease;
	GameModel ship;
	playerBase viewer;

	// Swaps the texture hooks for the fakes so no image file is read. TearDown puts the saved
	// hooks back for other tests.
	void SetUp() override {
		savedLoad = modelTextureLoader;
		savedRelease = modelTextureRelease;
		modelTextureLoader = fakeLoad;
		modelTextureRelease = fakeRelease;
		liveHandles = 0;
		ship.upAxis = Vector(0, 1, 0);
		ship.sideAxis = Vector(1, 0, 0);
		ship.velocity = Vector(0, 0, 2);
		// The eye sits away from the origin, so a placement measured from the origin instead of
		// the eye would fail the bounds.
		viewer.worldEyePos = Vector(100, -50, 30);
	}
	void TearDown() override {
		modelTextureLoader = savedLoad;
		modelTextureRelease = savedRelease;
	}
};

TEST_F(SpaceDustTest, InitSpreadsTheSpecksAhead) {
	{
		// Seeding rand makes the spread the same on every run.
		srand(1);
		SpaceDust dust;
		dust.init(&ship, &viewer);
		EXPECT_EQ("Textures/spaceDust.png", lastRequest);
		ASSERT_NE(dust.dustTexture, nullptr);
		EXPECT_EQ(&ship, dust.dustShip);
		EXPECT_EQ(&viewer, dust.dustViewer);
		for (const SpaceParticle& p : dust.particles) {
			Local l = local(p.position, viewer.worldEyePos, ship.upAxis, ship.sideAxis, ship.velocity);
			EXPECT_GE(l.up, -5.0f); EXPECT_LT(l.up, 5.0f);
			EXPECT_GE(l.side, -5.0f); EXPECT_LT(l.side, 5.0f);
			// With speed 2, 15 frames ahead is 30 world units.
			EXPECT_GE(l.along, 0.0f); EXPECT_LT(l.along, 15.0f);
			EXPECT_GE(p.life, 0); EXPECT_LT(p.life, 30);
		}
		dust.init(&ship, &viewer);	// a second init keeps the one texture
		EXPECT_EQ(1, liveHandles);
	}
	// Checked after the block ends, so the dust's destructor must release its texture.
	EXPECT_EQ(0, liveHandles);	// freed with the dust
}

TEST_F(SpaceDustTest, EverySpeckRespawnsWithinThirtyFramesAhead) {
	srand(2);
	SpaceDust dust;
	dust.init(&ship, &viewer);
	Vector first[DUST_PARTICLE_COUNT];
	int firstLife[DUST_PARTICLE_COUNT];
	for (int i = 0; i < DUST_PARTICLE_COUNT; i++) {
		first[i] = dust.particles[i].position;
		firstLife[i] = dust.particles[i].life;
	}
	int respawnedAt[DUST_PARTICLE_COUNT];
	for (int i = 0; i < DUST_PARTICLE_COUNT; i++) respawnedAt[i] = -1;
	for (int frame = 1; frame <= 200; frame++) {
		// The viewer flies on; respawns land ahead of where it is now.
		viewer.worldEyePos += ship.velocity;
		Vector before[DUST_PARTICLE_COUNT];
		for (int i = 0; i < DUST_PARTICLE_COUNT; i++) before[i] = dust.particles[i].position;
		dust.update();
		for (int i = 0; i < DUST_PARTICLE_COUNT; i++) {
			const SpaceParticle& p = dust.particles[i];
			ASSERT_GE(p.life, 0);	// never left dead
			// Any change of position counts as a respawn. The test therefore assumes update leaves
			// a living speck where it is.
			bool moved = p.position.x != before[i].x || p.position.y != before[i].y || p.position.z != before[i].z;
			if (!moved) continue;
			if (respawnedAt[i] < 0) respawnedAt[i] = frame;
			EXPECT_GE(p.life, 20);
			EXPECT_LE(p.life, 29);
			Local l = local(p.position, viewer.worldEyePos, ship.upAxis, ship.sideAxis, ship.velocity);
			EXPECT_GE(l.up, -8.0f); EXPECT_LT(l.up, 8.0f);
			EXPECT_GE(l.side, -8.0f); EXPECT_LT(l.side, 8.0f);
			// Respawns land 12 to 14.85 frames ahead, which is 24 to 29.7 units at speed 2. The
			// 1e-4 margin absorbs float rounding.
			EXPECT_GE(l.along, 12.0f - 1e-4f); EXPECT_LE(l.along, 14.85f + 1e-4f);
		}
	}
	for (int i = 0; i < DUST_PARTICLE_COUNT; i++) {
		SCOPED_TRACE(i);
		// life counts down to -1: a speck with life L respawns on update L + 1.
		EXPECT_EQ(firstLife[i] + 1, respawnedAt[i]);
		// Initial lives are below 30, so the first respawn comes by update 30 at the latest.
		EXPECT_LE(respawnedAt[i], 30);
	}
}

TEST_F(SpaceDustTest, ShipAtRestStaysFiniteAndDrawsNoStreaks) {
	ship.velocity = Vector(0, 0, 0);
	srand(3);
	SpaceDust dust;
	dust.init(&ship, &viewer);
	for (int frame = 0; frame < 40; frame++) dust.update();
	for (const SpaceParticle& p : dust.particles) {
		ASSERT_TRUE(finite(p.position));
		// At the eye, offset only across up and side.
		EXPECT_FLOAT_EQ(viewer.worldEyePos.z, p.position.z);
		// The side axis is x here, so x carries the sideways spread.
		EXPECT_LE(fabsf(p.position.x - viewer.worldEyePos.x), 8.0f);
		float m[16];
		// Even when it reports no streak, streakMatrix must fill m with finite values.
		EXPECT_FALSE(SpaceDust::streakMatrix(viewer.worldEyePos, ship.velocity, p.position, m));
		for (float v : m) ASSERT_TRUE(std::isfinite(v));
	}
}

TEST_F(SpaceDustTest, FollowsTheShipItIsGiven) {
	GameModel carrier;
	carrier.upAxis = Vector(0, 0, 1);
	carrier.sideAxis = Vector(0, 1, 0);
	carrier.velocity = Vector(-3, 0, 0);
	srand(4);
	SpaceDust dust;
	dust.init(&ship, &viewer);
	dust.setShip(&carrier);
	EXPECT_EQ(&carrier, dust.dustShip);
	// Every initial life is below 30, so after 31 updates each speck has respawned in the
	// carrier's frame. With velocity (-3,0,0), 12 frames ahead means 36 units along -x.
	for (int frame = 0; frame < 31; frame++) dust.update();	// every speck has respawned
	for (const SpaceParticle& p : dust.particles) {
		Local l = local(p.position, viewer.worldEyePos, carrier.upAxis, carrier.sideAxis, carrier.velocity);
		EXPECT_GE(l.along, 12.0f - 1e-4f);
		EXPECT_LE(l.along, 14.85f + 1e-4f);
	}
}

TEST_F(SpaceDustTest, WithoutShipOrViewerItWaits) {
	SpaceDust dust;
	dust.init(nullptr, nullptr);
	for (int frame = 0; frame < 50; frame++) dust.update();
	for (const SpaceParticle& p : dust.particles) {
		// With no ship or viewer, update leaves every speck untouched, with life 0 at the origin.
		EXPECT_EQ(0, p.life);
		EXPECT_EQ(0.0f, p.position.magnitude());
	}
	dust.setShip(&ship);
	dust.update();	// still no viewer
	EXPECT_EQ(0, dust.particles[0].life);
	dust.setViewer(&viewer);
	dust.update();
	// A single update after both are set respawns speck 0 with a fresh life of at least 20.
	EXPECT_GE(dust.particles[0].life, 20);
}

// Reads m as column-major. Columns 0 to 2 are the streak's side, normal and velocity axes: the
// side axis has length 0.2 and is orthogonal to the other two. m[15] is the homogeneous 1.
void expectStreak(const float* m, Vector velocity) {
	Vector s(m[0], m[1], m[2]), n(m[4], m[5], m[6]), v(m[8], m[9], m[10]);
	EXPECT_NEAR(0.2f, s.magnitude(), 1e-5f);
	EXPECT_NEAR(1.0f, n.magnitude(), 1e-5f);
	EXPECT_NEAR(0.0f, s.dot(s, v), 1e-4f);
	EXPECT_NEAR(0.0f, s.dot(s, n), 1e-5f);
	EXPECT_FLOAT_EQ(velocity.x, v.x);
	EXPECT_FLOAT_EQ(velocity.z, v.z);
	EXPECT_FLOAT_EQ(1.0f, m[15]);
}

TEST(SpaceDust, StreakPlacement) {
	struct Case {
		const char* name;
		Vector eye, velocity, speck;
		bool drawn;
	} cases[] = {
		{"speck off the flight line", Vector(0, 0, 0), Vector(0, 0, 1), Vector(0, 3, 10), true},
		{"fast diagonal flight", Vector(5, 5, 5), Vector(3, -4, 12), Vector(-20, 7, 40), true},
		{"speck on the flight line ahead", Vector(0, 0, 0), Vector(0, 0, 1), Vector(0, 0, 10), true},
		{"speck on the line, unit-speed flight", Vector(1, 2, 3), Vector(0.6f, 0.8f, 0), Vector(4, 6, 3), true},
		{"speck at the eye", Vector(1, 2, 3), Vector(0, 2, 0), Vector(1, 2, 3), true},
		{"flight along x", Vector(0, 0, 0), Vector(5, 0, 0), Vector(50, 0, 0), true},
		{"ship at rest", Vector(0, 0, 0), Vector(0, 0, 0), Vector(1, 1, 1), false},
		{"ship at rest, speck at the eye", Vector(0, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0), false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		float m[16];
		// The return value says whether a streak is drawn. Either way m must hold finite values.
		EXPECT_EQ(c.drawn, SpaceDust::streakMatrix(c.eye, c.velocity, c.speck, m));
		for (float v : m) ASSERT_TRUE(std::isfinite(v));
		// m[12] and m[14] are the translation column, so the streak sits at the speck's x and z.
		EXPECT_FLOAT_EQ(c.speck.x, m[12]);
		EXPECT_FLOAT_EQ(c.speck.z, m[14]);
		if (c.drawn) expectStreak(m, c.velocity);
	}
	// Off the line, the streak's y axis points from the viewer to the speck
	// across the flight.
	float m[16];
	SpaceDust::streakMatrix(Vector(0, 0, 0), Vector(0, 0, 1), Vector(0, 3, 10), m);
	// For the speck (0,3,10) with flight along z, the direction across the flight from the eye is
	// +y, so m[5] is 1.
	EXPECT_NEAR(1.0f, m[5], 1e-5f);
	// Values that are not numbers give an identity and no streak.
	EXPECT_FALSE(SpaceDust::streakMatrix(Vector(0, 0, 0), Vector(NAN, 0, 1), Vector(0, 3, 10), m));
	// The condition i % 5 == 0 holds for 0, 5, 10 and 15, the diagonal of an identity matrix.
	for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(i % 5 == 0 ? 1.0f : 0.0f, m[i]);
	// An infinite velocity component is also refused.
	EXPECT_FALSE(SpaceDust::streakMatrix(Vector(0, 0, 0), Vector(INFINITY, 0, 1), Vector(0, 3, 10), m));
}

}  // namespace
