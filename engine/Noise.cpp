#include "Noise.h"

#include <cmath>
#include <cstdlib>

Vector Noise::G[16];
int Noise::P[512];

void Noise::init() {
	// Entries 0..11: 0 on axis i / 4, +-1 on the other two (in x, y, z
	// order): the first +1 when bit 0 of i is set, the second when bit 1 is.
	for (int i = 0; i < 12; i++) {
		float a = (i & 1) ? 1.0f : -1.0f;
		float b = (i & 2) ? 1.0f : -1.0f;
		switch (i / 4) {
		case 0: G[i] = Vector(0, a, b); break;
		case 1: G[i] = Vector(a, 0, b); break;
		default: G[i] = Vector(a, b, 0); break;
		}
	}
	G[12] = Vector(1, 1, 0);
	G[13] = Vector(-1, 1, 0);
	G[14] = Vector(0, -1, 1);
	G[15] = Vector(0, -1, -1);

	for (int i = 0; i < 256; i++) P[i] = i;
	for (int i = 0; i < 256; i += 2) {
		int j = rand() % 256;
		int t = P[i];
		P[i] = P[j];
		P[j] = t;
	}
	for (int i = 0; i < 256; i++) P[256 + i] = P[i];
}

float Noise::noise(Vector p) {
	// floorf keeps the cell right for negative coordinates. Points beyond
	// the int range (or not finite) give 0 instead of an undefined cast.
	float fx = floorf(p.x), fy = floorf(p.y), fz = floorf(p.z);
	if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(fz)) return 0.0f;
	if (fabsf(fx) > 1e9f || fabsf(fy) > 1e9f || fabsf(fz) > 1e9f) return 0.0f;
	int xi = (int)fx, yi = (int)fy, zi = (int)fz;
	float x0 = p.x - fx, y0 = p.y - fy, z0 = p.z - fz;
	float x1 = x0 - 1.0f, y1 = y0 - 1.0f, z1 = z0 - 1.0f;

	auto corner = [](int i, int j, int k, float x, float y, float z) {
		const Vector& g = G[fold(i, j, k)];
		return g.x * x + g.y * y + g.z * z;
	};
	float sx = nspline(x0), sy = nspline(y0), sz = nspline(z0);

	float a = lerp(sx, corner(xi, yi, zi, x0, y0, z0), corner(xi + 1, yi, zi, x1, y0, z0));
	float b = lerp(sx, corner(xi, yi + 1, zi, x0, y1, z0), corner(xi + 1, yi + 1, zi, x1, y1, z0));
	float lower = lerp(sy, a, b);
	a = lerp(sx, corner(xi, yi, zi + 1, x0, y0, z1), corner(xi + 1, yi, zi + 1, x1, y0, z1));
	b = lerp(sx, corner(xi, yi + 1, zi + 1, x0, y1, z1), corner(xi + 1, yi + 1, zi + 1, x1, y1, z1));
	float upper = lerp(sy, a, b);
	return lerp(sz, lower, upper);
}

float Noise::fBm(Vector p, int octaves, float lacunarity, float gain) {
	float sum = 0.0f;
	float amplitude = 1.0f;
	for (int i = 0; i < octaves; i++) {
		sum += noise(p) * amplitude;
		amplitude *= gain;
		p = p * lacunarity;
	}
	return sum;
}

float Noise::turbulance(Vector p, int octaves, float lacunarity, float gain) {
	float sum = 0.0f;
	float amplitude = 1.0f;
	for (int i = 0; i < octaves; i++) {
		sum += fabsf(noise(p)) * amplitude;
		amplitude *= gain;
		p = p * lacunarity;
	}
	return sum;
}
