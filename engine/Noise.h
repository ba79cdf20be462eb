#ifndef TALVOK_NOISE_H
#define TALVOK_NOISE_H

#include "Vector.h"

// Three-dimensional gradient noise of the improved Perlin kind with fractal
// sums of octaves. One shared table set: init reshuffles it from rand(),
// so seeding rand first makes the noise repeatable.
class Noise {
public:
	static Vector G[16];	// gradients: the 12 cube edge directions, then 4 repeats
	static int P[512];	// permutation of 0..255, twice

	// Fills G; P becomes a shuffled permutation (rand() decides) copied
	// into its upper half.
	static void init();
	// Gradient index of the lattice point (i, j, k), any ints.
	static int fold(int i, int j, int k) {
		return P[(k & 255) + P[(j & 255) + P[i & 255]]] & 15;
	}
	// Quintic fade t^3 (6t^2 - 15t + 10).
	static float nspline(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
	static float lerp(float t, float a, float b) { return a + t * (b - a); }
	// Noise at p: 0 at every lattice point, about -1..1 elsewhere, smooth.
	static float noise(Vector p);
	// Sum of octaves: noise(p) + gain noise(p lac) + gain^2 noise(p lac^2) ...
	static float fBm(Vector p, int octaves, float lacunarity, float gain);
	// As fBm with the absolute value of every octave.
	static float turbulance(Vector p, int octaves, float lacunarity, float gain);
};

#endif
