#ifndef TALVOK_BODY_H
#define TALVOK_BODY_H

#include "CollisionStructure.h"
#include "GameBase.h"
#include "HWeapon.h"
#include "Inventory.h"
#include "NetPredict.h"
#include "Vector.h"

class ShipInterior;
class SoundSystem;
class Ship;

// Hand-weapon codes of switchGun and the network body record.
enum {
	WEAPON_LASER_PISTOL = 1,
	WEAPON_PLASMA_GUN = 2,
	WEAPON_CHAINGUN = 3
};

// The first-person character that walks ship interiors and sits in the
// pilot seat: the local player's own and those of remote players aboard.
// Its pos, velocity, acceleration, worldEyePos and shakeAmount are the
// playerBase fields the ships read of their viewer.
// The held weapon's offset while it is lowered (climbing, piloting).
extern const Vector weaponLowered;

class Body : public playerBase {
public:
	Vector lookOffset;			// mouse stick offset while piloting (x, y)
	Vector lookOffsetEased;		// the same, eased by 1.2 each tick
	CollisionStructure shieldSphere;	// body-local shield ellipsoid, built by Init
	unsigned int* shieldTexture = nullptr;
	int shieldScroll = 0;		// scrolls the shield texture
	HWeapon* currentWeapon;		// the weapon in hand
	HWeapon* pendingWeapon;		// chosen by switchGun
	HWeapon plasmaGun, laserPistol, chaingun;
	int health = 100;			// below 0 dead
	int shield = 100;			// absorbs hits while above 0
	int maxShield = 100;		// regeneration cap; 0 or less: no shield sphere
	int playerId = -1;
	Vector editorCamPos = Vector(0, 2, -5);
	float editorCamYaw = 0.0f;
	float editorCamPitch = -0.2f;
	float yaw = 1.57f;			// radians; heading (sin yaw, 0, cos yaw); seated in a fighter
	float pitch = 0.0f;
	Vector shipViewDir;			// piloting view direction, world
	bool grounded = false;		// stood on a floor this tick
	int swayTimer = 0;			// ticks before the weapon sway is cleared
	Vector viewDir;				// unit interior view direction
	Vector shakeTarget;			// random point the camera shake eases to
	Vector cameraShake;			// eased shake offset while shakeAmount > 0
	float walkSpeed = 0.15f;	// walk impulse per tick
	ShipInterior* interior = nullptr;	// the interior the body walks in
	Vector cameraOffset;		// target eye offset (the pilot seat while piloting)
	Vector eyeOffset;			// eased eye offset from pos
	Vector headBob;				// extra eye offset (y only)
	float yawOffset = 0.0f;		// eased extra view angles
	float pitchOffset = 0.0f;
	float yawOffsetTarget = 0.0f;
	float pitchOffsetTarget = 0.0f;
	Vector netPos, netVel;		// network copy of a remote body's motion
	float netYaw = 0.0f;		// its view angles as last received
	float netPitch = 0.0f;
	float walkedDistance = 0.0f;	// a remote body's animation time
	bool isRemote = false;		// a remote participant's body
	bool snapToNet = false;		// jump to netPos once on the next tick
	bool switchingWeapon = false;	// the old weapon is being lowered
	unsigned char missionEvent = 0;	// trigger event passed to the space level
	Inventory inventory;
	unsigned int gunSoundSource = 0;	// OpenAL source of the gun shots
	int recoilTicks = 0;		// recoil ticks left after a shot
	float walkCycle = 0.0f;		// head-bob phase
	float walkSign = 0.0f;		// +1 or -1 from this tick's move call
	int shieldTimer = 0;		// ticks since the last damage
	int flashCounter = 30;		// the screen flash shows while at most 9
	Vector flashColour = Vector(1, 0, 0);

	Body();
	Body(const Body&) = delete;
	Body& operator=(const Body&) = delete;

	void setInteriorPtr(ShipInterior* i) { interior = i; }
	// Equips the body: weapon models and textures, gun sound, shield sphere.
	void Init(int id, SoundSystem* sound);
	// The three weapons' settings (headless; the constructor and Init).
	void setWeaponDefaults();

	// Physics (Body.cpp).
	void update();
	void damage(int amount);
	float checkForRayCollision(Vector start, Vector end) override;
	// Eases the look offset and the camera shake; part of update.
	void updateView();
	// A pickup of that kind touched: false when it may not be collected
	// now, else its effect is applied.
	bool collectPickup(int kind, const char* itemName, int keyItem);

	// On-foot controls (BodyControls.cpp): one impulse or turn per tick.
	void moveForward();
	void moveBackward();
	void moveLeft();
	void moveRight();
	void turnLeft();
	void turnRight();
	void turnUp();
	void turnDown();
	void mouseLook(float yawDelta, float pitchDelta);
	void jump();
	void Fire();
	void switchGun(int code);

	// Cameras and drawing (BodyCamera.cpp, BodyDraw.cpp).
	void applyTransform();
	void applyWindowTransform(const Ship* ship, Vector boxMin, Vector boxMax);
	void applyWindowTransformEditor(const Ship* ship, Vector boxMin, Vector boxMax);
	void Draw();
	void drawShield();

	// Dead reckoning of the network copy (BodyNet.cpp).
	void netStep();
	void netPredict(int ticks);	// at most NET_MAX_PREDICT_TICKS steps
};

#endif
