#ifndef TALVOK_PARTICLEEFFECT_H
#define TALVOK_PARTICLEEFFECT_H

#include "Vector.h"

enum { PARTICLE_TRAIL = 10 };

// Grid of the intro and credits backgrounds: 9 x 9 squares whose gaps the
// particles run along; the crossings are where they may turn.
const int PARTICLE_GRID = 9;
const float PARTICLE_CROSSING_STEP = 1.6f;	// crossing i lies at 1.6 i - 7.05
const float PARTICLE_CROSSING_FIRST = -7.05f;
const float PARTICLE_GRID_EDGE = 5.75f;		// beyond this the head is sent back
const float PARTICLE_SPEED = 0.1f;

enum {
	PARTICLE_UP = 1,	// +y
	PARTICLE_DOWN = 2,	// -y
	PARTICLE_RIGHT = 3,	// +x
	PARTICLE_LEFT = 4	// -x
};

// One glowing point of the intro and credits backgrounds with its trail,
// turning at random at the grid crossings, never straight back.
class particleEffect {
public:
	Vector head;					// current position in the grid plane (z 0)
	Vector trail[PARTICLE_TRAIL];	// previous positions, 0 the most recent
	int direction;					// PARTICLE_UP .. PARTICLE_LEFT

	particleEffect();
	void update();

	static Vector crossing(int i, int j);
	static bool nearCrossing(Vector p);
	static int reverseOf(int direction);
};

#endif
