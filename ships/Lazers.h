#ifndef TALVOK_LAZERS_H
#define TALVOK_LAZERS_H

#include "Vector.h"

class playerBase;

// One laser bolt of a cannon's ring.
class Laser {
public:
	Vector boltPosition;	// world position
	Vector boltVelocity;	// per bolt step; the bolt moves 3 times this per tick
	unsigned char active;	// the slot holds a flying or exploding bolt
	unsigned char exploding;	// the bolt has hit and shows its explosion
	int timer;		// explosion age
	float size;		// explosion size factor

	Laser() : active(0), exploding(0), timer(0), size(1.0f) {}

	void Update();
	void explode();
	void Draw();
};

// The gun behind one laser mount of a ship: a ring of bolts reused oldest
// first, its two sprites and its charge.
class LaserCannon {
public:
	playerBase* viewer;	// the local viewer; bolt sprites face it
	unsigned int* boltTexture;	// bolt sprite
	unsigned int* explosionTexture;	// impact sprite
	int nextBolt;		// ring slot of the next shot
	Laser* bolts;		// the ring, boltCount bolts
	Vector spriteSize;	// y = beam width, z = beam length
	int boltCount;		// ring size, 20 after Init
	int ticksSinceShot;	// drawn frames since the last shot
	float charge;		// shots available
	float capacity;		// recharge limit
	int hullDamage;		// damage of a bolt that hits a hull
	int shieldDamage;	// damage of a bolt that hits a shield

	LaserCannon();
	~LaserCannon();
	LaserCannon(const LaserCannon&) = delete;
	LaserCannon& operator=(const LaserCannon&) = delete;

	void Init(playerBase* viewer, const char* textureName, Vector spriteSize);
	void setParentModel(playerBase* viewer);
	bool Fire(Vector position, Vector direction, float speed);
	void Draw();
};

#endif
