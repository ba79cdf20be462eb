#ifndef TALVOK_VECTOR_H
#define TALVOK_VECTOR_H

#include <cmath>

// Three floats used for every position, direction, velocity, colour and
// rotation triple. Passed and returned by value everywhere.
class Vector {
public:
	float x, y, z;

	Vector() : x(0.0f), y(0.0f), z(0.0f) {}
	Vector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

	Vector operator+(const Vector& v) const { return Vector(x + v.x, y + v.y, z + v.z); }
	Vector operator-(const Vector& v) const { return Vector(x - v.x, y - v.y, z - v.z); }
	Vector operator*(float s) const { return Vector(x * s, y * s, z * s); }
	Vector operator/(float s) const { return Vector(x / s, y / s, z / s); }
	Vector& operator+=(const Vector& v) { x += v.x; y += v.y; z += v.z; return *this; }
	Vector& operator-=(const Vector& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
	Vector& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

	// Index 0 is x, 1 is y, 2 is z; anything else is clamped to z rather
	// than reading past the object.
	float& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : z); }
	float operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : z); }

	void operator()(float ax, float ay, float az) { x = ax; y = ay; z = az; }

	// dot and cross use only their arguments; they are members so that any
	// vector at hand can be used to call them.
	float dot(const Vector& a, const Vector& b) const { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
	Vector cross(const Vector& a, const Vector& b) const {
		return Vector(a.y * b.z - b.y * a.z, a.z * b.x - a.x * b.z, a.x * b.y - b.x * a.y);
	}

	float magnitude() const { return sqrtf(x * x + y * y + z * z); }

	// A zero vector has no direction: it is left as it is instead of
	// turning into NaNs.
	void normalize() {
		float m = magnitude();
		if (m > 0.0f) { x /= m; y /= m; z /= m; }
	}
};

// All three parts are numbers (a peer's frame may carry NaNs).
inline bool finite3(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

#endif
