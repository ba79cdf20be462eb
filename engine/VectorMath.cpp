#include "VectorMath.h"

#include <cmath>

Vector face_normal(Vector a, Vector b, Vector c) {
	Vector u = c - a;
	Vector v = b - a;
	Vector n = u.cross(u, v);
	// Divided without a zero guard on purpose: callers detect degenerate
	// triangles by the non-finite result.
	float m = n.magnitude();
	return Vector(n.x / m, n.y / m, n.z / m);
}

Vector VectorMath::face_normal(Vector a, Vector b, Vector c) const {
	return ::face_normal(a, b, c);
}

float VectorMath::plane_distance(Vector n, Vector p) const {
	return -n.dot(n, p);
}

Vector VectorMath::intersection_point(Vector n, Vector p1, Vector p2, float d) const {
	Vector dir = p2 - p1;
	dir.normalize();
	double numerator = (double)(-(n.dot(n, p1) + d));
	double denominator = (double)n.dot(n, dir);
	if (denominator == 0.0) return p1;
	double t = numerator / denominator;
	return Vector((float)(dir.x * t + p1.x), (float)(dir.y * t + p1.y), (float)(dir.z * t + p1.z));
}

double VectorMath::AngleBetweenVectors(Vector u, Vector v) const {
	double c = (double)u.dot(u, v) / ((double)u.magnitude() * (double)v.magnitude());
	// Rounding can push the cosine of (anti)parallel vectors just past +-1,
	// where acos gives NaN: a point on a triangle's edge would then miss
	// both triangles sharing it. A zero vector has no angle: 0.
	if (std::isnan(c)) return 0.0;
	if (c > 1.0) c = 1.0;
	if (c < -1.0) c = -1.0;
	return acos(c);
}

bool VectorMath::inside_polygon(Vector p, Vector a, Vector b, Vector c) const {
	// A point on a corner makes no angle there: it is on the triangle, or
	// every face sharing that corner would miss it and leave a hole.
	auto same = [](Vector u, Vector v) { return u.x == v.x && u.y == v.y && u.z == v.z; };
	if (same(p, a) || same(p, b) || same(p, c)) return true;
	double sum = AngleBetweenVectors(a - p, b - p);
	sum += AngleBetweenVectors(b - p, c - p);
	sum += AngleBetweenVectors(c - p, a - p);
	return sum >= 6.220353447;
}

bool VectorMath::intersect_plane(Vector a, Vector b, Vector c, Vector p1, Vector p2, Vector n, float d) const {
	float s1 = n.dot(n, p1) + d;
	float s2 = n.dot(n, p2) + d;
	return !(s1 * s2 >= 0.0f);
}

bool VectorMath::intersect_polygon(Vector a, Vector b, Vector c, Vector p1, Vector p2, Vector n, float d) {
	if (!intersect_plane(a, b, c, p1, p2, n, d)) return false;
	lastIntersection = intersection_point(n, p1, p2, d);
	return inside_polygon(lastIntersection, a, b, c);
}

bool VectorMath::threadSafe_intersect_polygon(Vector a, Vector b, Vector c, Vector p1, Vector p2, Vector n, float d) const {
	if (!intersect_plane(a, b, c, p1, p2, n, d)) return false;
	Vector point = intersection_point(n, p1, p2, d);
	return inside_polygon(point, a, b, c);
}
