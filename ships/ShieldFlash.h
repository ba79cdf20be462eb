// Which faces of a flashing shield need the per-pixel light. The flash light
// (GL light 7 at the hit) is steep near the hit and flat far from it; where
// it is flat, the light worked out at the corners and interpolated gives the
// same pixels for a fraction of the rasteriser's work. Plain arithmetic, no
// GL: the caller reads the light and material from GL state.
#ifndef TALVOK_SHIELDFLASH_H
#define TALVOK_SHIELDFLASH_H

#include "Vector.h"

// The flash light as the field program sees it, in the sphere's frame.
class FlashLight {
public:
	Vector pos;		// light position (a point light)
	float constant;		// attenuation terms
	float linear;
	float quadratic;
	float ambient[3];	// light ambient times material ambient
	float diffuse[3];	// light diffuse

	FlashLight();
};

// The light multiplying the texture at point p with unit normal n: the
// field program's sums without the scene ambient (the same everywhere).
void flashLightAt(const FlashLight& l, Vector p, Vector n, float out[3]);

// True when interpolating the corner lights of the triangle (corners v,
// normals n) differs from the per-pixel light by more than tolerance
// (in the 0..1 colour range) somewhere on it, or the corners are not
// finite. Samples a grid over the face and the point nearest the light,
// where the light peaks.
bool flashFaceNeedsPixels(const FlashLight& l, const Vector v[3], const Vector n[3], float tolerance);

#endif
