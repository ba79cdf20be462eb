#include "Lazers.h"

#include <cstdio>
#include <cstring>

#include "Model.h"

void Laser::Update() {
	if (exploding) {
		timer += 2;
		if (timer > 30) active = 0;
	} else {
		boltPosition += boltVelocity * 3.0f;
	}
}

void Laser::explode() {
	timer = 0;
	exploding = 1;
}

// The beam quad is drawn here later.
void Laser::Draw() {}

LaserCannon::LaserCannon()
	: viewer(nullptr), boltTexture(nullptr), explosionTexture(nullptr), nextBolt(0), bolts(nullptr),
	  boltCount(0), ticksSinceShot(0), charge(50.0f), capacity(50.0f), hullDamage(10), shieldDamage(10) {}

LaserCannon::~LaserCannon() {
	delete[] bolts;
	// Only the handles that loaded: a missing texture leaves its handle null.
	if (modelTextureRelease) {
		if (boltTexture) modelTextureRelease(boltTexture);
		if (explosionTexture) modelTextureRelease(explosionTexture);
	}
}

void LaserCannon::Init(playerBase* v, const char* textureName, Vector size) {
	delete[] bolts;
	boltCount = 20;
	bolts = new Laser[boltCount];
	if (!textureName) textureName = "";
	if (modelTextureLoader) {
		if (boltTexture && modelTextureRelease) modelTextureRelease(boltTexture);
		if (explosionTexture && modelTextureRelease) modelTextureRelease(explosionTexture);
		boltTexture = modelTextureLoader(textureName, 1);
		// "Textures/laser.png" gives "Textures/laserExplosion.png".
		char base[256];
		snprintf(base, sizeof(base), "%s", textureName);
		char* dot = strchr(base, '.');
		if (dot) *dot = 0;
		char name[280];
		snprintf(name, sizeof(name), "%sExplosion.png", base);
		explosionTexture = modelTextureLoader(name, 1);
	}
	spriteSize = size;
	nextBolt = 0;
	viewer = v;
	for (int i = 0; i < boltCount; i++) {
		bolts[i].boltPosition = Vector(-1000, 0, 0);
		bolts[i].boltVelocity = Vector();
		bolts[i].active = 0;
		bolts[i].exploding = 0;
		bolts[i].size = 1.0f;
	}
}

void LaserCannon::setParentModel(playerBase* v) { viewer = v; }

// Launching bolts comes with the guns.
bool LaserCannon::Fire(Vector position, Vector direction, float speed) { return false; }

// Beams, impacts and the recharge are drawn here later.
void LaserCannon::Draw() {}
