// What a dying ship shows on one drawn frame, worked out from its death
// timer alone, and the frame of one fire ray: kept apart from GL so the
// whole sequence can be checked headless.
#ifndef TALVOK_SHIPEXPLOSION_H
#define TALVOK_SHIPEXPLOSION_H

#include "Vector.h"

class Ship;

const int SMALL_EXPLOSION_LAST = 199;	// last tick a fighter's explosion shows
const int SHORT_EXPLOSION_LAST = 99;	// missiles and turrets
const int CAPITAL_EXPLOSION_LAST = 449;
const int CAPITAL_BREAK_TICK = 250;	// the burning hull breaks apart
const int CAPITAL_RAYS_LAST = 299;	// the fire rays have shrunk to nothing

class ExplosionFrame {
public:
	bool drawn;		// anything shows at all
	bool burning;		// capital hull still whole: pieces creep apart, light in the cracks
	bool tumbling;		// pieces turn about their centres and drift out
	bool fading;		// pieces and flash drawn translucent
	float fade;		// their alpha factor; 1 when not fading
	bool flash;		// the flash sprite shows
	float flashTime;	// ticks since the flash began: its size and cross-fade
	int rays;		// fire rays drawn: the first this many fire points
	float rayLength;	// fraction of the full ray length (2 shipRadius)
};

// The frame at death timer t of a capital ship, a fighter, or a missile or
// turret (short); rays need a viewer to turn towards.
ExplosionFrame explosionFrame(int t, bool capital, bool shortBlast, bool hasViewer);
ExplosionFrame explosionFrame(const Ship& s);

// Column-major matrix that places the ray quad of fire point k in the ship
// frame, turned about its axis to face the eye. False for a point that has
// no outward direction (a model without faces gives none).
bool fireRayMatrix(const Ship& s, int k, Vector eye, float rayLength, float out[16]);

#endif
