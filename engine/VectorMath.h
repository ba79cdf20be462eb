#ifndef TALVOK_VECTORMATH_H
#define TALVOK_VECTORMATH_H

#include "Vector.h"

// Segment, plane and triangle tests behind every collision query. A plane
// is a normal n and an offset d: the points x with n . x + d = 0.
class VectorMath {
public:
	Vector lastIntersection;	// plane crossing of the last intersect_polygon call

	VectorMath() {}

	Vector face_normal(Vector a, Vector b, Vector c) const;
	float plane_distance(Vector n, Vector p) const;
	Vector intersection_point(Vector n, Vector p1, Vector p2, float d) const;
	double AngleBetweenVectors(Vector u, Vector v) const;
	bool inside_polygon(Vector p, Vector a, Vector b, Vector c) const;
	bool intersect_plane(Vector a, Vector b, Vector c, Vector p1, Vector p2, Vector n, float d) const;
	bool intersect_polygon(Vector a, Vector b, Vector c, Vector p1, Vector p2, Vector n, float d);
	// Same test, but the crossing point stays local so the object is never
	// written (line-of-sight tests share one object).
	bool threadSafe_intersect_polygon(Vector a, Vector b, Vector c, Vector p1, Vector p2, Vector n, float d) const;
};

// normalize((c - a) x (b - a)); non-finite for collinear corners.
Vector face_normal(Vector a, Vector b, Vector c);

#endif
