// Segment, plane and triangle tests.
#include <gtest/gtest.h>
#include <ostream>

#include <cmath>

#include "VectorMath.h"

namespace {

// Triangle in the plane z = 0; its plane comes from face_normal(a, c, b)
// as the meshes compute it.
const Vector A(0, 0, 0), B(0, 4, 0), C(4, 0, 0);

struct SegmentCase {
	const char* what;
	Vector p1, p2;
	bool hits;
};

// Test names show the case, not the struct's raw bytes.
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.what; }

class SegmentTriangle : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTriangle, CrossesWhereExpected) {
	const SegmentCase& c = GetParam();
	VectorMath vm;
	Vector n = face_normal(A, C, B);
	float d = vm.plane_distance(n, A);
	EXPECT_EQ(c.hits, vm.intersect_polygon(A, B, C, c.p1, c.p2, n, d)) << c.what;
	EXPECT_EQ(c.hits, vm.threadSafe_intersect_polygon(A, B, C, c.p1, c.p2, n, d)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, SegmentTriangle, ::testing::Values(
	SegmentCase{"straight through the middle", Vector(1, 1, 1), Vector(1, 1, -1), true},
	SegmentCase{"reverse direction", Vector(1, 1, -1), Vector(1, 1, 1), true},
	SegmentCase{"slanted through", Vector(0, 0, 2), Vector(2, 2, -2), true},
	SegmentCase{"both ends above", Vector(1, 1, 1), Vector(1, 1, 3), false},
	SegmentCase{"ends exactly on the plane", Vector(1, 1, 1), Vector(1, 1, 0), false},
	SegmentCase{"starts exactly on the plane", Vector(1, 1, 0), Vector(1, 1, -1), false},
	SegmentCase{"crosses the plane outside the triangle", Vector(5, 5, 1), Vector(5, 5, -1), false},
	SegmentCase{"crosses beyond the hypotenuse", Vector(3, 3, 1), Vector(3, 3, -1), false},
	SegmentCase{"within the 1% angle tolerance just outside an edge", Vector(2, -0.01f, 1), Vector(2, -0.01f, -1), true},
	// Faces meeting at a corner must not leave a hole at it: a body on the
	// corner of four floor plates stands, it does not drop through.
	SegmentCase{"through a corner", Vector(0, 0, 1), Vector(0, 0, -1), true},
	SegmentCase{"through the corner across the hypotenuse", Vector(4, 0, 1), Vector(4, 0, -1), true},
	SegmentCase{"on an edge", Vector(2, 0, 1), Vector(2, 0, -1), true},
	SegmentCase{"parallel inside the plane", Vector(1, 1, 0), Vector(2, 1, 0), false},
	SegmentCase{"parallel above the plane", Vector(1, 1, 1), Vector(2, 1, 1), false}));

TEST(VectorMath, FaceNormalAndPlaneDistance) {
	VectorMath vm;
	Vector n = face_normal(A, C, B);
	EXPECT_FLOAT_EQ(0.0f, n.x);
	EXPECT_FLOAT_EQ(0.0f, n.y);
	EXPECT_FLOAT_EQ(-1.0f, n.z);	// (B - A) x (C - A) points down
	Vector m = vm.face_normal(A, B, C);
	EXPECT_FLOAT_EQ(1.0f, m.z);
	EXPECT_FLOAT_EQ(-3.0f, vm.plane_distance(Vector(0, 0, 1), Vector(5, 5, 3)));
	// A plane through p never reports a crossing for a segment starting at p.
	Vector p(2, 7, -1);
	Vector nn(0.6f, 0.8f, 0);
	EXPECT_FALSE(vm.intersect_plane(A, B, C, p, p + Vector(3, 3, 3), nn, vm.plane_distance(nn, p)));
}

TEST(VectorMath, DegenerateTriangleGivesNonFiniteNormal) {
	Vector n = face_normal(Vector(0, 0, 0), Vector(1, 1, 1), Vector(2, 2, 2));
	EXPECT_FALSE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
	// A non-finite plane must not produce a reported hit.
	VectorMath vm;
	EXPECT_FALSE(vm.intersect_polygon(Vector(0, 0, 0), Vector(1, 1, 1), Vector(2, 2, 2),
	                                  Vector(1, 1, 5), Vector(1, 1, -5), n, 0.0f));
}

TEST(VectorMath, IntersectionPointAndParallelLine) {
	VectorMath vm;
	Vector n(0, 0, 1);
	Vector p = vm.intersection_point(n, Vector(1, 2, 5), Vector(1, 2, -5), 0.0f);
	EXPECT_FLOAT_EQ(1.0f, p.x);
	EXPECT_FLOAT_EQ(2.0f, p.y);
	EXPECT_NEAR(0.0f, p.z, 1e-6);
	// Parallel: the start comes back.
	Vector q = vm.intersection_point(n, Vector(1, 2, 5), Vector(3, 2, 5), 0.0f);
	EXPECT_FLOAT_EQ(1.0f, q.x);
	EXPECT_FLOAT_EQ(5.0f, q.z);
}

TEST(VectorMath, AngleBetweenVectors) {
	VectorMath vm;
	EXPECT_NEAR(M_PI / 2, vm.AngleBetweenVectors(Vector(1, 0, 0), Vector(0, 1, 0)), 1e-6);
	EXPECT_EQ(0.0, vm.AngleBetweenVectors(Vector(0, 0, 0), Vector(0, 1, 0)));
	EXPECT_NEAR(M_PI, vm.AngleBetweenVectors(Vector(1, 0, 0), Vector(-2, 0, 0)), 1e-6);
	// Rounding pushes the cosine of many (anti)parallel pairs past +-1; they
	// still measure 0 and pi, so a point on a shared edge stays inside.
	for (int i = 1; i < 2000; i++) {
		Vector u(i * 0.37f, i * 0.011f + 1.3f, 0.73f / i);
		EXPECT_NEAR(M_PI, vm.AngleBetweenVectors(u, u * -3.1f), 1e-3) << i;
		EXPECT_NEAR(0.0, vm.AngleBetweenVectors(u, u * 0.7f), 1e-3) << i;
	}
}

TEST(VectorMath, LastIntersectionOnlyChangesWhenThePlaneIsCrossed) {
	VectorMath vm;
	Vector n = face_normal(A, C, B);
	float d = vm.plane_distance(n, A);
	ASSERT_TRUE(vm.intersect_polygon(A, B, C, Vector(1, 1, 1), Vector(1, 1, -1), n, d));
	EXPECT_FLOAT_EQ(1.0f, vm.lastIntersection.x);
	// Same side: no crossing, point kept.
	EXPECT_FALSE(vm.intersect_polygon(A, B, C, Vector(3, 3, 1), Vector(3, 3, 2), n, d));
	EXPECT_FLOAT_EQ(1.0f, vm.lastIntersection.x);
	// Crossing outside the triangle: a miss, but the crossing is recorded.
	EXPECT_FALSE(vm.intersect_polygon(A, B, C, Vector(9, 8, 1), Vector(9, 8, -1), n, d));
	EXPECT_FLOAT_EQ(9.0f, vm.lastIntersection.x);
	EXPECT_FLOAT_EQ(8.0f, vm.lastIntersection.y);
	// The thread-safe form never writes the object.
	Vector before = vm.lastIntersection;
	EXPECT_TRUE(vm.threadSafe_intersect_polygon(A, B, C, Vector(1, 1, 1), Vector(1, 1, -1), n, d));
	EXPECT_EQ(before.x, vm.lastIntersection.x);
	EXPECT_EQ(before.y, vm.lastIntersection.y);
}

}  // namespace
