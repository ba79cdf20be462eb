#include "CurveValue.h"
#include "Matrix.h"
#include "Vector.h"

#include <gtest/gtest.h>
#include <cmath>

static void expectNear(Vector a, Vector b, float eps = 1e-5f) {
	EXPECT_NEAR(a.x, b.x, eps);
	EXPECT_NEAR(a.y, b.y, eps);
	EXPECT_NEAR(a.z, b.z, eps);
}

TEST(VectorTest, ArithmeticDotCrossAndIndex) {
	Vector a(1, 2, 3), b(4, -5, 6);
	expectNear(a + b, Vector(5, -3, 9));
	expectNear(a - b, Vector(-3, 7, -3));
	expectNear(a * 2, Vector(2, 4, 6));
	expectNear(b / 2, Vector(2, -2.5f, 3));
	EXPECT_FLOAT_EQ(a.dot(a, b), 4 - 10 + 18);
	Vector x(1, 0, 0), y(0, 1, 0);
	expectNear(x.cross(x, y), Vector(0, 0, 1));
	expectNear(a.cross(a, b), a.cross(b, a) * -1);
	Vector c;
	EXPECT_EQ(c.x, 0.0f);
	EXPECT_EQ(c.y, 0.0f);
	EXPECT_EQ(c.z, 0.0f);
	c[0] = 7; c[1] = 8; c[2] = 9;
	expectNear(c, Vector(7, 8, 9));
	c(1, 1, 1);
	c += Vector(1, 2, 3);
	c -= Vector(0, 1, 0);
	c /= 2;
	expectNear(c, Vector(1, 1, 2));
}

TEST(VectorTest, NormalizeKeepsZeroVectorFinite) {
	Vector v(3, 0, 4);
	v.normalize();
	expectNear(v, Vector(0.6f, 0, 0.8f));
	EXPECT_NEAR(v.magnitude(), 1.0f, 1e-6f);
	Vector zero;
	zero.normalize();
	EXPECT_TRUE(std::isfinite(zero.x) && std::isfinite(zero.y) && std::isfinite(zero.z));
	expectNear(zero, Vector(0, 0, 0));
}

TEST(MatrixTest, ConvertFloatArrayTransposesColumnMajor) {
	// GL's column-major translation by (5, 6, 7).
	float gl[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
	Matrix m;
	m.convertFloatArray(gl);
	EXPECT_FLOAT_EQ(m(0, 3), 5);
	EXPECT_FLOAT_EQ(m(1, 3), 6);
	EXPECT_FLOAT_EQ(m(2, 3), 7);
	// Turning a vector ignores the translation.
	expectNear(m * Vector(1, 2, 3), Vector(1, 2, 3));
}

TEST(MatrixTest, RotationAndProducts) {
	const float pi = 3.14159265f;
	Matrix r;
	r = r.rotation_matrix(pi / 2, Vector(0, 0, 1));
	expectNear(r * Vector(1, 0, 0), Vector(0, 1, 0));
	// Two quarter turns make a half turn.
	Matrix half = r * r;
	expectNear(half * Vector(1, 0, 0), Vector(-1, 0, 0));
	// The identity a new matrix starts with leaves vectors alone.
	Matrix id;
	expectNear(id * Vector(3, -2, 1), Vector(3, -2, 1));
	Matrix twice = id * 2.0f;
	EXPECT_FLOAT_EQ(twice(1, 1), 2.0f);
	EXPECT_FLOAT_EQ(twice(1, 2), 0.0f);
	// Rotation about x by a quarter turn: y goes to z.
	Matrix rx = id.rotation_matrix(pi / 2, Vector(1, 0, 0));
	expectNear(rx * Vector(0, 1, 0), Vector(0, 0, 1));
}

struct CurveCase {
	float current, target, k, expected;
};

TEST(CurveValueTest, TableOfSteps) {
	const CurveCase cases[] = {
		{0, 10, 2, 5},        // half the gap is left
		{0, 10, 1, 0},        // k = 1 leaves the whole gap: no movement
		{10, 0, 2, 5},        // downward
		{5, 5, 1.1f, 5},      // already there
		{-4, 4, 4, 2},        // a quarter of the gap left
		{0, 1, 1.1f, 1 - 1 / 1.1f},
	};
	for (const CurveCase& c : cases) {
		EXPECT_NEAR(curveValue(c.current, c.target, c.k), c.expected, 1e-5f)
			<< c.current << " -> " << c.target << " k " << c.k;
		Vector v = curveValue(Vector(c.current, c.current, c.current), Vector(c.target, 0, c.target), c.k);
		EXPECT_NEAR(v.x, c.expected, 1e-5f);
		EXPECT_NEAR(v.z, c.expected, 1e-5f);
	}
	// n steps leave (1/k)^n of the gap.
	float x = 0;
	for (int i = 0; i < 10; i++) x = curveValue(x, 1.0f, 1.1f);
	EXPECT_NEAR(1.0f - x, powf(1 / 1.1f, 10), 1e-5f);
}

TEST(CurveValueTest, OwnMinMaxReturnSecondOnTies) {
	EXPECT_EQ(tk::fmin(1.0f, 2.0f), 1.0f);
	EXPECT_EQ(tk::fmax(1.0f, 2.0f), 2.0f);
	EXPECT_EQ(tk::min(3, -3), -3);
	EXPECT_EQ(tk::max(3, -3), 3);
	// -0.0 and +0.0 compare equal: the second argument comes back.
	EXPECT_FALSE(std::signbit(tk::fmin(-0.0f, 0.0f)));
	EXPECT_TRUE(std::signbit(tk::fmax(0.0f, -0.0f)));
	EXPECT_TRUE(std::isnan(tk::fmin(1.0f, NAN)));
	EXPECT_TRUE(std::isnan(tk::fmax(1.0f, NAN)));
}
