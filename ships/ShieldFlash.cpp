/*
 * Decides, for each shield triangle, whether lighting worked out at the corners and interpolated
 * across the face stays within a tolerance of the per-pixel flash light. flashLightAt gives the
 * light at one point. flashFaceNeedsPixels compares it with the interpolation at grid points and
 * at the point nearest the light.
 */
#include "ShieldFlash.h"

#include <cmath>

FlashLight::FlashLight() : pos(0, 0, 0), constant(1.0f), linear(0.0f), quadratic(0.0f) {
	for (int c = 0; c < 3; c++) ambient[c] = diffuse[c] = 0.0f;
}

// As field_fragment.glsl: attenuated ambient plus attenuated diffuse.
void flashLightAt(const FlashLight& l, Vector p, Vector n, float out[3]) {
	Vector toLight = l.pos - p;
	float d2 = toLight.dot(toLight, toLight);
	// The clamp keeps a point at the light itself from dividing by zero. Example: constant 1,
	// linear 0 and quadratic 0.01 at d = 10 give att 0.5.
	if (d2 < 1e-8f) d2 = 1e-8f;
	float d = sqrtf(d2);
	float att = 1.0f / (l.constant + l.linear * d + l.quadratic * d2);
	// n is unit, so this is the cosine between the normal and the direction to the light; a face
	// turned away gets no diffuse.
	float diff = n.dot(n, toLight) / d;
	if (!(diff > 0.0f)) diff = 0.0f;
	for (int c = 0; c < 3; c++) out[c] = att * (l.ambient[c] + diff * l.diffuse[c]);
}

namespace {

// Barycentric weights of the point of triangle abc nearest to p.
void nearestOnTriangle(Vector p, Vector a, Vector b, Vector c, float w[3]) {
	Vector ab = b - a, ac = c - a, ap = p - a;
	float d1 = ab.dot(ab, ap), d2 = ab.dot(ac, ap);
	// Tests the regions of corner a, corner b, edge ab, corner c, edge ac and edge bc in turn;
	// only a point over the face's inside reaches the weighted sum below.
	if (d1 <= 0 && d2 <= 0) { w[0] = 1; w[1] = 0; w[2] = 0; return; }
	Vector bp = p - b;
	float d3 = ab.dot(ab, bp), d4 = ab.dot(ac, bp);
	if (d3 >= 0 && d4 <= d3) { w[0] = 0; w[1] = 1; w[2] = 0; return; }
	float vc = d1 * d4 - d3 * d2;
	if (vc <= 0 && d1 >= 0 && d3 <= 0) {
		float t = d1 / (d1 - d3);
		w[0] = 1 - t; w[1] = t; w[2] = 0;
		return;
	}
	Vector cp = p - c;
	float d5 = ab.dot(ab, cp), d6 = ab.dot(ac, cp);
	if (d6 >= 0 && d5 <= d6) { w[0] = 0; w[1] = 0; w[2] = 1; return; }
	float vb = d5 * d2 - d1 * d6;
	if (vb <= 0 && d2 >= 0 && d6 <= 0) {
		float t = d2 / (d2 - d6);
		w[0] = 1 - t; w[1] = 0; w[2] = t;
		return;
	}
	float va = d3 * d6 - d5 * d4;
	if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
		float t = (d4 - d3) / ((d4 - d3) + (d5 - d6));
		w[0] = 0; w[1] = 1 - t; w[2] = t;
		return;
	}
	float sum = va + vb + vc;
	if (!(fabsf(sum) > 1e-20f)) { w[0] = w[1] = w[2] = 1.0f / 3.0f; return; }
	w[1] = vb / sum;
	w[2] = vc / sum;
	w[0] = 1 - w[1] - w[2];
}

}  // namespace

bool flashFaceNeedsPixels(const FlashLight& l, const Vector v[3], const Vector n[3], float tolerance) {
	// The vertex stage normalises the corner normals, the fragment stage
	// their interpolation.
	float corner[3][3];
	Vector un[3];
	for (int k = 0; k < 3; k++) {
		// A NaN or infinite component makes the sum non-finite, so one check per vector covers all
		// three components.
		if (!std::isfinite(v[k].x + v[k].y + v[k].z) || !std::isfinite(n[k].x + n[k].y + n[k].z)) return true;
		float len = n[k].magnitude();
		if (!(len > 1e-12f)) return true;
		un[k] = n[k] / len;
		flashLightAt(l, v[k], un[k], corner[k]);
	}
	// A 4 x 4 grid of barycentric points (corners left out) and the point
	// nearest the light: a peak smaller than the face shows there.
	const int GRID = 4;
	float w[GRID * GRID][3];
	int samples = 0;
	for (int i = 0; i <= GRID; i++)
		for (int j = 0; i + j <= GRID; j++) {
			int k = GRID - i - j;
			// i + j + k = 4 has 15 points. Leaving out the 3 corners, where interpolation is
			// exact, gives 12, and the nearest point makes 13 of the 16 slots.
			if (i == GRID || j == GRID || k == GRID) continue;
			w[samples][0] = (float)i / GRID;
			w[samples][1] = (float)j / GRID;
			w[samples][2] = (float)k / GRID;
			samples++;
		}
	nearestOnTriangle(l.pos, v[0], v[1], v[2], w[samples]);
	samples++;
	for (int s = 0; s < samples; s++) {
		Vector p = v[0] * w[s][0] + v[1] * w[s][1] + v[2] * w[s][2];
		Vector nn = un[0] * w[s][0] + un[1] * w[s][1] + un[2] * w[s][2];
		float len = nn.magnitude();
		if (!(len > 1e-12f)) return true;	// the program's normalize would not hold either
		float exact[3];
		flashLightAt(l, p, nn / len, exact);
		for (int c = 0; c < 3; c++) {
			float lerp = corner[0][c] * w[s][0] + corner[1][c] * w[s][1] + corner[2][c] * w[s][2];
			// Written with ! so that a NaN difference also asks for pixels.
			if (!(fabsf(exact[c] - lerp) <= tolerance)) return true;
		}
	}
	return false;
}
