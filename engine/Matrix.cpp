/*
 * Implements the row-major 4 x 4 matrix arithmetic: identity construction, matrix and scalar
 * products, the upper-block vector product, loading from column-major arrays and axis-angle
 * rotations.
 */
#include "Matrix.h"

#include <cmath>

Matrix::Matrix() {
	// i % 5 == 0 holds for 0, 5, 10 and 15, the diagonal of a row-major 4 x 4.
	for (int i = 0; i < 16; i++) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Matrix Matrix::operator*(const Matrix& b) const {
	Matrix r;
	for (int i = 0; i < 4; i++) {
		for (int j = 0; j < 4; j++) {
			float s = 0.0f;
			// Row i of this times column j of b, so (A * B) * v applies B first.
			for (int k = 0; k < 4; k++) s += m[i * 4 + k] * b.m[k * 4 + j];
			r.m[i * 4 + j] = s;
		}
	}
	return r;
}

Vector Matrix::operator*(const Vector& v) const {
	return Vector(v.x * m[0] + v.y * m[1] + v.z * m[2],
	              v.x * m[4] + v.y * m[5] + v.z * m[6],
	              v.x * m[8] + v.y * m[9] + v.z * m[10]);
}

Matrix Matrix::operator*(float s) const {
	Matrix r;
	for (int i = 0; i < 16; i++) r.m[i] = m[i] * s;
	return r;
}

void Matrix::convertFloatArray(const float* a) {
	for (int r = 0; r < 4; r++)
		for (int c = 0; c < 4; c++) m[r * 4 + c] = a[r + 4 * c];
}

Matrix Matrix::rotation_matrix(float angle, Vector axis) const {
	float c = (float)cos((double)angle);
	float s = (float)sin((double)angle);
	float t = 1.0f - c;
	float x = axis.x, y = axis.y, z = axis.z;
	Matrix r;
	// With angle 0, c = 1 and t = 0, so this gives the identity whatever the axis.
	r.m[0] = t * x * x + c;     r.m[1] = t * x * y - z * s; r.m[2] = t * x * z + y * s;  r.m[3] = 0;
	r.m[4] = t * x * y + z * s; r.m[5] = t * y * y + c;     r.m[6] = t * y * z - x * s;  r.m[7] = 0;
	r.m[8] = t * x * z - y * s; r.m[9] = t * y * z + x * s; r.m[10] = t * z * z + c;     r.m[11] = 0;
	r.m[12] = 0; r.m[13] = 0; r.m[14] = 0; r.m[15] = 1;
	return r;
}
