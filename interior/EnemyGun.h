#ifndef TALVOK_ENEMYGUN_H
#define TALVOK_ENEMYGUN_H

#include "Shot.h"

// One beam shot of an enemy gun.
class EnemyBolt : public Shot {};

const int ENEMY_GUN_BOLTS = 20;

// A gun of an interior enemy: a fixed ring of beam shots with a cooldown.
// The enemy decides when and where it fires; the gun moves its shots and
// tests them against a target. Logic is headless; drawing is in
// EnemyDraw.cpp.
class EnemyGun {
public:
	EnemyBolt bolts[ENEMY_GUN_BOLTS];	// the ring, never reallocated
	int nextBolt = 0;			// ring slot of the next shot
	int cooldown = 0;			// fireDelay after a shot, -1 per update; fires below 0
	int fireDelay = 2;			// a ready gun fires every third tick
	float bulletSpeed = 6.0f;	// per tick
	float ammo = 10000.0f;
	Vector beamShape = Vector(1, 1, 1);	// the marker's direction: x, y width, z length
	playerBase* owner = nullptr;	// the beams turn their broad side toward it
	int flashTicks = 0;			// ticks left of the muzzle flash
	Vector flashPos;

	// Starts a shot from start along the unit direction that bursts at
	// impact after range; false when out of ammunition (the cooldown
	// restarts either way).
	bool Fire(Vector start, Vector direction, float range, Vector impact);
	void Update();
	// At most one flying shot that crosses target this tick bursts there.
	bool checkForBodyCollision(playerBase* target);

	// GL: beams, bursts and the muzzle flash in world coordinates.
	void drawBullets(unsigned int beamTexture, unsigned int burstTexture) const;
};

#endif
