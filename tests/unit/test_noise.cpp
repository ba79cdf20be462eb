// Gradient noise and nebula sprite generation, headless.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Nebulae.h"
#include "Noise.h"

namespace {

// The permutation 0..255 in order, for values worked out by hand.
void identityTables() {
	// Noise::init fills the gradient table G first. The loop then overwrites all 512 entries of P
	// with i & 255, so the second half repeats the first, as after a real init. Example: P[300] =
	// 300 & 255 = 44, the same as P[44].
	Noise::init();
	for (int i = 0; i < 512; i++) Noise::P[i] = i & 255;
}

// rand() / RAND_MAX lies in [0, 1], so results span lo to hi inclusive. Values follow whatever
// srand seed the calling test set, which keeps the sampled points repeatable run to run.
float randomIn(float lo, float hi) { return lo + (hi - lo) * (float)rand() / (float)RAND_MAX; }

TEST(Noise, GradientTable) {
	Noise::init();
	// The first twelve rows are the twelve edge directions of a cube. Rows 12 to 15 repeat rows
	// 11, 10, 2 and 0, padding the table to sixteen entries.
	const float expected[16][3] = {
		{0, -1, -1}, {0, 1, -1}, {0, -1, 1}, {0, 1, 1},
		{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1},
		{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
		{1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1},
	};
	for (int i = 0; i < 16; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(expected[i][0], Noise::G[i].x);
		EXPECT_EQ(expected[i][1], Noise::G[i].y);
		EXPECT_EQ(expected[i][2], Noise::G[i].z);
	}
}

TEST(Noise, PermutationIsShuffledCopiedAndRepeatable) {
	// init takes its shuffle from rand(), so reseeding with 7 before each init must reproduce the
	// table exactly; that is what the comparison further down relies on.
	srand(7);
	Noise::init();
	std::vector<int> first(Noise::P, Noise::P + 512);
	std::vector<int> seen(256, 0);
	// Every value in the first half must be in 0..255 and seen exactly once, so it is a
	// permutation, and each entry must be mirrored at index 256 + i.
	for (int i = 0; i < 256; i++) {
		ASSERT_GE(Noise::P[i], 0);
		ASSERT_LT(Noise::P[i], 256);
		seen[(size_t)Noise::P[i]]++;
		EXPECT_EQ(Noise::P[i], Noise::P[256 + i]);
	}
	for (int n : seen) EXPECT_EQ(1, n);
	int moved = 0;
	for (int i = 0; i < 256; i++) moved += Noise::P[i] != i;
	// Requiring more than half the entries off their identity place rules out a table that init
	// left in order.
	EXPECT_GT(moved, 128);

	srand(7);
	Noise::init();
	EXPECT_EQ(first, std::vector<int>(Noise::P, Noise::P + 512));
	// A different seed must give a different table, so the shuffle really depends on rand().
	srand(8);
	Noise::init();
	EXPECT_NE(first, std::vector<int>(Noise::P, Noise::P + 512));
}

TEST(Noise, FadeCurve) {
	// The fade curve is pinned at 0, 1/2 and 1 and checked to be non-decreasing over 100 steps of
	// 0.01.
	EXPECT_FLOAT_EQ(0.0f, Noise::nspline(0.0f));
	EXPECT_FLOAT_EQ(0.5f, Noise::nspline(0.5f));
	EXPECT_FLOAT_EQ(1.0f, Noise::nspline(1.0f));
	float prev = 0.0f;
	for (int i = 1; i <= 100; i++) {
		float v = Noise::nspline(i / 100.0f);
		EXPECT_GE(v, prev);
		prev = v;
	}
	// lerp(0.5, 2, 4) = 2 + 0.5 * (4 - 2) = 3, so its first argument is the weight between the
	// other two.
	EXPECT_FLOAT_EQ(3.0f, Noise::lerp(0.5f, 2.0f, 4.0f));
}

// Values of an independent implementation of the same noise, with the
// permutation in order.
TEST(Noise, KnownValues) {
	// With P in order, the expected values can be worked out away from this code; the 2e-5
	// tolerance absorbs float rounding.
	identityTables();
	struct { Vector p; float v; } cases[] = {
		{Vector(0.5f, 0.5f, 0.5f), -0.25f},
		{Vector(0.25f, 0.75f, 0.1f), -0.322204946f},
		{Vector(-1.3f, 2.7f, 0.45f), -0.059043692f},
		{Vector(10.1f, -3.9f, 7.77f), -0.285735454f},
		{Vector(100.5f, 200.25f, -300.125f), 0.092618361f},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.p.x << " " << c.p.y << " " << c.p.z);
		EXPECT_NEAR(c.v, Noise::noise(c.p), 2e-5f);
	}
	// Under the identity table, fold gives 0 for (0,0,0) and 3 for (1,1,1). Shifting each
	// coordinate by a multiple of 256, negative ones included, must give the same hash.
	EXPECT_EQ(0, Noise::fold(0, 0, 0));
	EXPECT_EQ(3, Noise::fold(1, 1, 1));
	EXPECT_EQ(Noise::fold(3, 4, 5), Noise::fold(3 + 256, 4 - 512, 5 + 1024));	// wraps every 256
}

TEST(Noise, ZeroAtLatticePointsAndBounded) {
	srand(11);
	Noise::init();
	// Every integer lattice point gives exactly 0. Strides 3, 5 and 7 spread the samples over
	// -20..20 on each axis.
	for (int i = -20; i <= 20; i += 3)
		for (int j = -20; j <= 20; j += 5)
			for (int k = -20; k <= 20; k += 7) EXPECT_EQ(0.0f, Noise::noise(Vector((float)i, (float)j, (float)k)));
	// lo and hi start at 0 because the noise takes both signs; the random points must all be
	// finite and stay within ±1.1.
	float lo = 0.0f, hi = 0.0f;
	for (int n = 0; n < 100000; n++) {
		float v = Noise::noise(Vector(randomIn(-60, 60), randomIn(-60, 60), randomIn(-60, 60)));
		ASSERT_TRUE(std::isfinite(v));
		if (v < lo) lo = v;
		if (v > hi) hi = v;
	}
	EXPECT_GE(lo, -1.1f);
	EXPECT_LE(hi, 1.1f);
	EXPECT_LT(lo, -0.5f);	// it does vary over most of the range
	EXPECT_GT(hi, 0.5f);
}

TEST(Noise, Continuous) {
	srand(12);
	Noise::init();
	// Points no more than 1e-3 apart on each axis may differ by at most 0.01.
	const float eps = 1e-3f;
	for (int n = 0; n < 20000; n++) {
		Vector p(randomIn(-30, 30), randomIn(-30, 30), randomIn(-30, 30));
		Vector q = p + Vector(randomIn(-eps, eps), randomIn(-eps, eps), randomIn(-eps, eps));
		ASSERT_LE(fabsf(Noise::noise(p) - Noise::noise(q)), 0.01f);
	}
	// Across cell walls as well: both sides of every wall agree.
	for (int k = -5; k <= 5; k++) {
		for (int axis = 0; axis < 3; axis++) {
			Vector a(0.3f, 0.6f, 0.2f), b(0.3f, 0.6f, 0.2f);
			// a and b sit 2e-4 apart on either side of the integer k on one axis, so the two sides
			// of a cell face are evaluated against each other.
			a[axis] = (float)k - 1e-4f;
			b[axis] = (float)k + 1e-4f;
			EXPECT_NEAR(Noise::noise(a), Noise::noise(b), 1e-3f);
		}
	}
}

TEST(Noise, FractalSums) {
	srand(13);
	Noise::init();
	Vector p(1.7f, -2.2f, 0.35f);
	// fBm with zero octaves sums nothing, and with one octave it equals noise(p) exactly. With two
	// octaves, the third argument scales the position and the fourth the amplitude: noise(p) + 0.5
	// * noise(2p).
	EXPECT_EQ(0.0f, Noise::fBm(p, 0, 2.0f, 0.5f));
	EXPECT_EQ(Noise::noise(p), Noise::fBm(p, 1, 2.0f, 0.5f));
	EXPECT_FLOAT_EQ(Noise::noise(p) + 0.5f * Noise::noise(p * 2.0f), Noise::fBm(p, 2, 2.0f, 0.5f));
	// turbulance sums the same octaves but of absolute values, so it can never be negative, as the
	// loop below checks over 1000 points.
	EXPECT_FLOAT_EQ(fabsf(Noise::noise(p)) + 0.5f * fabsf(Noise::noise(p * 2.0f)) +
	                    0.25f * fabsf(Noise::noise(p * 4.0f)),
	                Noise::turbulance(p, 3, 2.0f, 0.5f));
	for (int n = 0; n < 1000; n++) EXPECT_GE(Noise::turbulance(Vector(randomIn(-9, 9), randomIn(-9, 9), randomIn(-9, 9)), 3, 2, 0.5f), 0.0f);
}

TEST(Noise, PointsOutOfRangeGiveZero) {
	Noise::init();
	// NaN, the infinities, and magnitudes like 3e9 and -1e30 (whose floor does not fit an int)
	// must give 0 from both noise and fBm.
	Vector bad[] = {Vector(NAN, 0, 0), Vector(0, INFINITY, 0), Vector(0, 0, -INFINITY), Vector(3e9f, 0.5f, 0.5f),
	                Vector(0.5f, -1e30f, 0.5f)};
	for (const Vector& p : bad) {
		EXPECT_EQ(0.0f, Noise::noise(p));
		EXPECT_EQ(0.0f, Noise::fBm(p, 4, 2.0f, 0.5f));
	}
}

// ---- Nebula sprites ----------------------------------------------------------

void expectInsideCloud(const Nebulae& n) {
	const float reach = 2.3026f;	// ln 10: the largest radius factor
	for (int i = 0; i < n.spriteCount; i++) {
		Vector p = n.particlePos[i];
		// e is the squared ellipsoid radius, where 1 is the surface with radiusXZ across x and z
		// and radiusY along y. Sprites may lie up to reach times the radii out, with 0.01% slack
		// for rounding.
		float e = (p.x * p.x + p.z * p.z) / (n.radiusXZ * n.radiusXZ) + (p.y * p.y) / (n.radiusY * n.radiusY);
		ASSERT_LE(e, reach * reach * 1.0001f) << "sprite " << i;
		// Each sprite's alpha must be at least minAlpha, and its size must be finite.
		ASSERT_GE(n.particleAlpha[i], n.minAlpha) << "sprite " << i;
		ASSERT_TRUE(std::isfinite(n.particleSize[i]));
	}
}

TEST(Nebulae, BuildFillsTheCloud) {
	srand(21);
	Nebulae n;
	// A fresh cloud has baseCount 100, no sprites yet, and colour.y set to 1.
	EXPECT_EQ(100, n.baseCount);
	EXPECT_EQ(0, n.spriteCount);
	EXPECT_FLOAT_EQ(1, n.colour.y);
	// The arguments are count, sprite size, x-z radius and y radius. The box shows this: ±200
	// across x and z, ±50 along y.
	n.Build(100, 30.0f, 200.0f, 50.0f);
	EXPECT_EQ(100, n.baseCount);
	EXPECT_EQ(100, n.spriteCount);
	EXPECT_FLOAT_EQ(30, n.spriteSize);
	EXPECT_FLOAT_EQ(-200, n.bbMin.x);
	EXPECT_FLOAT_EQ(-50, n.bbMin.y);
	EXPECT_FLOAT_EQ(200, n.bbMax.z);
	EXPECT_EQ(0u, n.quadList);	// built headless; the list waits for Draw
	expectInsideCloud(n);
	// Sizes: 0.2 s plus 0.8 s times two octaves of noise.
	for (int i = 0; i < n.spriteCount; i++) {
		// With s = 30, the bounds are 6 ± 0.8 * 30 * 2.2 = 6 ± 52.8, which is -46.8 to 58.8.
		EXPECT_GE(n.particleSize[i], 0.2f * 30 - 0.8f * 30 * 2.2f);
		EXPECT_LE(n.particleSize[i], 0.2f * 30 + 0.8f * 30 * 2.2f);
	}
	// The same seed builds the same cloud.
	srand(21);
	Nebulae m;
	m.Build(100, 30.0f, 200.0f, 50.0f);
	for (int i = 0; i < 100; i++) {
		EXPECT_EQ(n.particlePos[i].x, m.particlePos[i].x);
		EXPECT_EQ(n.particleAlpha[i], m.particleAlpha[i]);
	}
}

TEST(Nebulae, RecalculateKeepsToTheArrays) {
	// spriteCount = detail × baseCount, cut down to a whole number and clamped to 0..baseCount.
	// For example, 0.999 × 100 gives 99, and NaN gives 0.
	struct { float detail; int count; } cases[] = {
		{1.0f, 100}, {0.5f, 50}, {0.6f, 60}, {0.0f, 0}, {0.999f, 99},
		// Out of range from a hand-edited settings file: clamped.
		{1.5f, 100}, {100.0f, 100}, {INFINITY, 100}, {-0.5f, 0}, {-INFINITY, 0}, {NAN, 0},
	};
	for (auto& c : cases) {
		SCOPED_TRACE(c.detail);
		srand(22);
		Nebulae n;
		n.Build(100, 10.0f, 40.0f, 40.0f);
		// minAlpha is raised before Recalculate, so expectInsideCloud checks that renewed sprites
		// respect the new floor.
		n.minAlpha = 0.3f;
		n.Recalculate(c.detail);
		EXPECT_EQ(c.count, n.spriteCount);
		expectInsideCloud(n);
	}
}

TEST(Nebulae, LowerDetailRenewsOnlyTheSpritesInUse) {
	srand(23);
	Nebulae n;
	n.Build(10, 10.0f, 40.0f, 40.0f);
	std::vector<Vector> before(n.particlePos, n.particlePos + 10);
	// Half of 10 is 5. Only the first five sprites are regenerated, and at least one of them must
	// move.
	n.Recalculate(0.5f);
	EXPECT_EQ(5, n.spriteCount);
	for (int i = 5; i < 10; i++) {
		EXPECT_EQ(before[(size_t)i].x, n.particlePos[i].x);	// beyond the count: kept, not drawn
		EXPECT_EQ(before[(size_t)i].z, n.particlePos[i].z);
	}
	int renewed = 0;
	for (int i = 0; i < 5; i++) renewed += before[(size_t)i].x != n.particlePos[i].x;
	EXPECT_GT(renewed, 0);
}

TEST(Nebulae, CountsOutOfRange) {
	// Negative or zero counts build nothing, and counts above NEBULA_MAX_SPRITES, up to 2e9, are
	// clamped to it. Recalculate(1) must then give back exactly what was built.
	struct { int count; int built; } cases[] = {{0, 0}, {-5, 0}, {1, 1}, {NEBULA_MAX_SPRITES, NEBULA_MAX_SPRITES},
	                                            {NEBULA_MAX_SPRITES + 1, NEBULA_MAX_SPRITES}, {2000000000, NEBULA_MAX_SPRITES}};
	for (auto& c : cases) {
		SCOPED_TRACE(c.count);
		Nebulae n;
		n.Build(c.count, 5.0f, 10.0f, 10.0f);
		EXPECT_EQ(c.built, n.baseCount);
		EXPECT_EQ(c.built, n.spriteCount);
		n.Recalculate(1.0f);
		EXPECT_EQ(c.built, n.spriteCount);
	}
	// A cloud rebuilt takes its new size; one never built has nothing to renew.
	Nebulae n;
	// A cloud never built stays empty. After Build(30) then Build(7), full detail yields 7, so
	// baseCount follows the latest Build.
	n.Recalculate(1.0f);
	EXPECT_EQ(0, n.spriteCount);
	n.Build(30, 5.0f, 10.0f, 10.0f);
	n.Build(7, 5.0f, 10.0f, 10.0f);
	n.Recalculate(1.0f);
	EXPECT_EQ(7, n.spriteCount);
}

}  // namespace
