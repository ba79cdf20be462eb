#ifndef TALVOK_LAZERS_H
#define TALVOK_LAZERS_H

#include <cstddef>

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
	float size;		// explosion size factor and impact-sound cap

	Laser() : active(0), exploding(0), timer(0), size(1.0f) {}

	void Update();
	void explode();
	void Draw();
};

const int LASER_RING_SIZE = 20;		// bolts per cannon
const int LASER_EXPLOSION_TIME = 30;	// explosion age at which a bolt slot goes idle
const int LASER_RECHARGE_DELAY = 100;	// drawn frames after a shot before the recharge starts
const float LASER_RECHARGE_STEP = 0.2f;	// charge regained per drawn frame after that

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
	int mount;		// index of the gun mount in the ship's gunPositions, -1 none;
				// launchers standing before it make it differ from the cannon's own index

	LaserCannon();
	~LaserCannon();
	LaserCannon(const LaserCannon&) = delete;
	LaserCannon& operator=(const LaserCannon&) = delete;

	void Init(playerBase* viewer, const char* textureName, Vector spriteSize);
	void setParentModel(playerBase* viewer);
	bool Fire(Vector position, Vector direction, float speed);
	void Draw();
	// The draw-time state step: the recharge after each drawn frame.
	void recharge();
	// Charge as a fraction of the capacity, 0..1; 0 for a cannon without
	// capacity.
	float chargeFraction() const;

	// "Textures/laser.png" -> "Textures/laserExplosion.png": the file name
	// is cut at its first "." (dots in the directories do not count). False
	// when the result does not fit in size.
	static bool explosionTextureName(const char* textureName, char* out, size_t size);
	// The beam's GL matrix (column-major): columns side, p, axis and the bolt
	// position, so the unit quad in the xz plane lies along the flight line,
	// spriteSize.z long and spriteSize.y wide, turned to face the eye.
	static void beamMatrix(const Laser& bolt, Vector eye, Vector spriteSize, float* m16);
};

#endif
