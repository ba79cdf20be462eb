// Which faces of a flashing shield may be lit per vertex: the interpolated
// corner light must stay within the tolerance of the per-pixel light
// everywhere on the face, including a peak that no corner sees.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ShieldFlash.h"

namespace {

// Light 7 as the game sets it (5 ambient and diffuse) on the shield's
// material ambient of 0.2.
FlashLight gameLight(Vector pos, float quadratic) {
	FlashLight l;
	l.pos = pos;
	l.quadratic = quadratic;
	for (int c = 0; c < 3; c++) {
		l.ambient[c] = 5.0f * 0.2f;
		l.diffuse[c] = 5.0f;
	}
	return l;
}

const float STEP = 1.0f / 255.0f;

}  // namespace

TEST(ShieldFlash, LightFollowsTheProgramsSums) {
	FlashLight l = gameLight(Vector(0, 0, 10), 0.01f);
	float out[3];
	// Facing the light at distance 10: att = 1 / (1 + 0.01 x 100) = 0.5.
	flashLightAt(l, Vector(0, 0, 0), Vector(0, 0, 1), out);
	EXPECT_NEAR(0.5f * (1.0f + 5.0f), out[0], 1e-5f);
	// Turned away: the ambient part alone.
	flashLightAt(l, Vector(0, 0, 0), Vector(0, 0, -1), out);
	EXPECT_NEAR(0.5f, out[1], 1e-5f);
	// Edge-on at 45 degrees.
	flashLightAt(l, Vector(10, 0, 0), Vector(0, 0, 1), out);
	float att = 1.0f / (1.0f + 0.01f * 200.0f);
	EXPECT_NEAR(att * (1.0f + 5.0f * sqrtf(0.5f)), out[2], 1e-5f);
}

TEST(ShieldFlash, FacesJudgedByTheLightAcrossThem) {
	const Vector up(0, 0, 1);
	const Vector flat[3] = {up, up, up};
	// A small flat face in the plane z = 0 round the origin.
	const Vector small[3] = {Vector(-1, -1, 0), Vector(1, -1, 0), Vector(0, 1, 0)};
	// A big one, the size of a carrier shield's facet.
	const Vector big[3] = {Vector(-100, -100, 0), Vector(100, -100, 0), Vector(0, 100, 0)};
	// The same big face far to the side.
	const Vector far[3] = {Vector(2900, -100, 0), Vector(3100, -100, 0), Vector(3000, 100, 0)};
	// Corners on a sphere of radius 50 round the origin, normals outwards.
	Vector bent[3] = {Vector(50, 0, 0), Vector(0, 50, 0), Vector(0, 0, 50)};
	Vector bentNormals[3] = {Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)};
	struct Case {
		const char* what;
		FlashLight light;
		const Vector* v;
		const Vector* n;
		bool needsPixels;
	} cases[] = {
	    // A fighter's tight flash one unit above the middle of a big face:
	    // every corner is dark, the peak is not.
	    {"tight flash inside a big face", gameLight(Vector(0, 0, 1), 1.0f), big, flat, true},
	    {"tight flash over a small face", gameLight(Vector(0, 0, 1), 1.0f), small, flat, true},
	    // A carrier's wide flash: smooth far away, steep near the hit.
	    {"wide flash far away", gameLight(Vector(0, 0, 1), 0.0001f), far, flat, false},
	    {"wide flash at the hit", gameLight(Vector(0, 0, 1), 0.0001f), big, flat, true},
	    // Without attenuation a flat face far from the light is smooth.
	    {"far light, no attenuation", gameLight(Vector(0, 0, 1e6f), 0.0f), big, flat, false},
	    // Interpolated normals shrink between the corners: a curved face
	    // lit head on needs the per-pixel normalisation.
	    {"curved face under a bright light", gameLight(Vector(100, 100, 100), 0.0f), bent, bentNormals, true},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.needsPixels, flashFaceNeedsPixels(c.light, c.v, c.n, 0.25f * STEP)) << c.what;
}

TEST(ShieldFlash, BadCornersKeepThePerPixelLight) {
	FlashLight l = gameLight(Vector(0, 0, 1e6f), 0.0f);
	const Vector up(0, 0, 1);
	float nan = std::numeric_limits<float>::quiet_NaN();
	float inf = std::numeric_limits<float>::infinity();
	Vector good[3] = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0)};
	Vector normals[3] = {up, up, up};
	ASSERT_FALSE(flashFaceNeedsPixels(l, good, normals, 0.25f * STEP));
	const Vector badCorners[] = {Vector(nan, 0, 0), Vector(0, inf, 0)};
	for (const Vector& b : badCorners) {
		Vector v[3] = {good[0], b, good[2]};
		EXPECT_TRUE(flashFaceNeedsPixels(l, v, normals, 0.25f * STEP));
	}
	// A normal that cannot be normalised.
	const Vector badNormals[] = {Vector(nan, 0, 0), Vector(0, inf, 0), Vector(0, 0, 0)};
	for (const Vector& b : badNormals) {
		Vector n[3] = {up, b, up};
		EXPECT_TRUE(flashFaceNeedsPixels(l, good, n, 0.25f * STEP));
	}
}
