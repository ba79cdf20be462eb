#ifndef TALVOK_PARTICLEEFFECT_H
#define TALVOK_PARTICLEEFFECT_H

// A grid of particles drawn by the campaign screens.
class particleEffect {
public:
	int active;		// non-zero while the effect runs

	particleEffect() : active(0) {}
};

#endif
