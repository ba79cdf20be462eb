#ifndef TALVOK_MATRIX_H
#define TALVOK_MATRIX_H

#include "Vector.h"

// 4 x 4 matrix, row-major: element (r, c) is m[r * 4 + c]. Acts on column
// vectors. Starts as the identity so that a matrix read before it is
// filled gives a harmless result.
class Matrix {
public:
	float m[16];	// row-major elements

	Matrix();

	float& operator()(int r, int c) { return m[(r & 3) * 4 + (c & 3)]; }
	float operator()(int r, int c) const { return m[(r & 3) * 4 + (c & 3)]; }

	Matrix operator*(const Matrix& b) const;
	// Upper 3 x 3 block only: translation and projection are ignored.
	Vector operator*(const Vector& v) const;
	Matrix operator*(float s) const;

	// Loads a float[16] in OpenGL's column-major order.
	void convertFloatArray(const float* a);
	// Axis-angle rotation (radians); the axis is not normalised.
	Matrix rotation_matrix(float angle, Vector axis) const;
};

#endif
