#ifndef TALVOK_SHOT_H
#define TALVOK_SHOT_H

#include "Vector.h"

class playerBase;

// One projectile of an interior gun's ring, a hand weapon's or an enemy's:
// it flies its range, bursts there or where it meets its target, and the
// burst fades out. Headless; each gun draws its own.
class Shot {
public:
	Vector pos;				// current position (head of a beam)
	Vector velocity;		// per-tick displacement
	float range = 0.0f;		// distance to travel before bursting
	float travelled = 0.0f;
	bool active = false;	// in flight or bursting
	bool exploding = false;	// shows its impact burst
	int explosionAge = 0;	// +2 per tick, gone after 30
	Vector impactPoint;		// where the burst goes when the range is used up

	void launch(Vector start, Vector v, float distance, Vector impact);
	void step();							// one tick of flight or burst
	bool hits(playerBase* target);			// bursts on the target when met this tick
};

#endif
