#ifndef TALVOK_SPACEDUST_H
#define TALVOK_SPACEDUST_H

#include "Vector.h"

class GameModel;
class playerBase;

// Specks of dust in front of the player's ship.
const int DUST_PARTICLE_COUNT = 30;

class SpaceParticle {
public:
	Vector position;	// world position; specks never move
	int life;		// frames left

	SpaceParticle() : life(0) {}
};

// Short-lived specks scattered ahead of the viewer along the flight path
// and drawn as streaks stretched along the ship's velocity, so they smear
// past the camera with the speed. The specks live in a fixed array: no
// allocation after init. The operations without arguments read the ship
// and the viewer; the others take the same values plainly, for callers
// and tests that have them at hand.
class SpaceDust {
public:
	unsigned int* dustTexture;	// "Textures/spaceDust.png"; owned, null when missing
	SpaceParticle particles[DUST_PARTICLE_COUNT];
	GameModel* dustShip;	// whose upAxis, sideAxis, velocity place and stretch the specks; not owned
	playerBase* dustViewer;	// whose worldEyePos is the spawn origin; not owned

	SpaceDust();
	~SpaceDust();
	SpaceDust(const SpaceDust&) = delete;
	SpaceDust& operator=(const SpaceDust&) = delete;

	// Loads the texture (once), keeps ship and viewer and spreads the
	// specks. Either may be null: the dust then waits for them.
	void init(GameModel* ship, playerBase* viewer);
	// The ship the dust follows: the player's ship, or its carrier.
	void setShip(GameModel* ship);
	void setViewer(playerBase* viewer);
	// One frame: every speck ages; expired ones respawn ahead.
	void update();
	// The streaks (GL).
	void draw();

	void spread(Vector eye, Vector up, Vector side, Vector velocity);
	void update(Vector eye, Vector up, Vector side, Vector velocity);
	void draw(Vector eye, Vector velocity);
	// The placement of one streak: x the side (0.2 long), y the direction
	// to the viewer across the flight, z the velocity, translation the
	// speck. Always finite; false when the streak has no length (a ship at
	// rest), so there is nothing to draw.
	static bool streakMatrix(Vector eye, Vector velocity, Vector position, float m[16]);
};

#endif
