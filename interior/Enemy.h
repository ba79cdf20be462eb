#ifndef TALVOK_ENEMY_H
#define TALVOK_ENEMY_H

#include "CollisionStructure.h"
#include "EnemyFile.h"
#include "EnemyGun.h"
#include "GameBase.h"
#include "LevelMarker.h"
#include "Matrix.h"
#include "Vector.h"

class Model;
class ShipInterior;

// AI states of an interior enemy.
enum {
	AI_ENEMY_ATTACK = 0,
	AI_ENEMY_MOVE = 3,
	AI_ENEMY_RETURN = 4,
	AI_ENEMY_DORMANT = 7
};

// Ticks of a death: the debris fades from tick 51, nothing is drawn from 100.
const int ENEMY_DEATH_TICKS = 100;

// A hostile machine of a ship interior: a walker (held down by gravity), a
// floater (flies, steers up and down too) or a wall turret (fixed, only
// turns on its mounting). It hunts one target, the local player's body,
// whose position the interior hands it; hits reach it through damage().
// Its frame is (-sideAxis, upAxis, forward): model x, y, z.
class Enemy : public playerBase {
public:
	CollisionStructure* mesh;	// shared from the interior's cache; null: the enemy is inert
	int aiState;
	Vector aim;				// steering goal direction
	int aiTimer;			// ticks left in the current state
	Vector forward;
	Vector sideAxis;
	Vector upAxis;
	Vector angularImpulse;	// this tick's turn: x pitch, y yaw, z roll
	Vector angularVelocity;	// radians per tick, same components
	float turnRate;
	int exhaustFrame;		// exhaust animation counter
	CollisionStructure shieldSphere;	// built by Load when maxShield >= 1
	bool hasShieldSphere;
	unsigned int* shieldTexture;
	int shieldScroll;
	int shieldTimer;		// ticks since the last damage
	Enemy* next;			// next enemy of the interior's list
	char enemyFile[ENEMY_PATH_SIZE];	// definition path, written back by the level save
	char enemyModel[ENEMY_PATH_SIZE];
	int floater;			// 1: flies
	int maxHull, maxShield;
	int hull, shield;
	LevelMarker* gunMarkers;	// gun mounts, gunCount of them
	int gunCount;
	LevelMarker* exhaustMarkers;	// exhaust ports
	int exhaustCount;
	playerBase* target;		// what the enemy hunts
	Model* exhaustModel;	// "Models/exhaust.obj", shared from the interior's cache
	EnemyGun* guns;			// one per gun marker present at load
	int weaponCount;
	int deathTimer;			// 0 alive; counts up from 1 while exploding
	float explosionSize, explosionSpeed;
	unsigned int* fireTexture;
	ShipInterior* interior;
	int isTurret;			// 1: fixed turret
	int turretSide;			// mounting 0..5, from the level placement
	unsigned int queryId;	// occlusion query, 0 when none
	unsigned int visibleLastFrame;	// samples of the last query; 0 hidden
	bool queryCounted;	// a query of its own was issued since creation
	Vector pieceOffsets[9];	// explosion debris motion (8 used)
	Vector pieceRotations[9];
	float glowSize, glowTarget;
	int (*random)();		// random source of the AI timers (rand)

	Enemy();
	~Enemy();
	Enemy(const Enemy&) = delete;
	Enemy& operator=(const Enemy&) = delete;

	// Builds the enemy from a definition file or a bare ".obj" path; false
	// when it ends up without a model (it then stays inert: it neither
	// moves, draws nor is hit).
	bool Load(const char* path, ShipInterior* interior);
	// The enemy's definition as file records.
	void toFile(EnemyFile* out) const;

	// AI and motion (Enemy.cpp).
	void Update();
	void autopilot();
	void damage(int amount);
	void destroy();
	void setPlayerBase(playerBase* p);
	float checkForRayCollision(Vector start, Vector end) override;
	void modifyIncomingVectors(Vector* start, Vector* dir) const;
	Matrix getRotationMatrix() const;
	bool alive() const { return deathTimer == 0 && mesh != nullptr; }
	// The mounting's frame of a turret (any other side behaves as 0).
	static void turretFrame(int side, Vector* up, Vector* fwd, Vector* side_);

	// Guns and markers.
	void fire_gun();
	void AddGunPosition(Vector position, Vector shape, const char* name);
	void AddExhaustPort(Vector position, Vector scale, Vector rotation);
	// Both marker arrays replaced by copies of from's (the guns made at
	// load stay as they are).
	void copyMarkersFrom(const Enemy& from);

	// GL (EnemyDraw.cpp).
	void applyTransformMatrix() const;
	void Draw();
	void DrawEditor(float pulse);
	void occlusionQuery();
	void drawShield();
	void drawExplosion();
	void drawExhaust();
	void drawLasers();

private:
	bool visible(Vector from);
	void releaseQuery();	// EnemyDraw.cpp
	void move();
};

#endif
