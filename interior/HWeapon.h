#ifndef TALVOK_HWEAPON_H
#define TALVOK_HWEAPON_H

#include <climits>

#include "Model.h"
#include "Shot.h"

// One projectile of a hand weapon's ring: a shot whose sprite pulses.
class Bullet : public Shot {
public:
	float phase = 0.0f;		// sprite brightness, oscillates about 0..1
	bool phaseRising = false;
};

const int HWEAPON_BULLETS = 20;
// Idle countdowns stop here, far from wrapping.
const int idleFloor = INT_MIN / 2;

// A hand-held gun: the three every body carries and each gun of an interior
// enemy. The holder decides when to fire and supplies the shot; the weapon
// keeps the ring of bullets, ammunition, cooldown and the view model's
// eased recoil and sway. Logic here is headless; drawing is in
// HWeaponDraw.cpp.
class HWeapon {
public:
	Bullet bullets[HWEAPON_BULLETS];	// the ring, never reallocated
	Vector handTarget;			// where the view model eases to, set by Draw
	Model weaponModel;			// view and third-person model
	Vector beamShape;			// beam factors: y width, z length
	float viewScale = 0.02f;	// uniform scale of the view model
	float bulletSpeed = 3.0f;	// per tick
	Vector lightPos;			// flashlight position, set by the interior's lights
	Vector lightDir;			// flashlight direction
	float muzzleDepth = 0.0f;	// depth at muzzleWinPos; the near plane until the HUD writes it
	Vector muzzleWinPos;		// window position of the muzzle, written by the HUD
	Vector recoilTarget;		// (0, -12, 10) lowers the weapon out of view
	Vector recoil;				// eased recoil offset of the view model
	bool walking = false;		// set by the holder's walk calls, cleared by Draw
	Vector sway;				// turn sway (x from yaw, y from pitch)
	Vector hand;				// eased hand position of the view model
	Vector handRest;			// rest position relative to the eye, model units
	Vector modelRotation = Vector(0, 90, 0);	// degrees (z and y used)
	unsigned int bulletTexture = 0;		// GL names, 0 when none
	unsigned int bulletTexture2 = 0;
	unsigned int* impactTexture = nullptr;	// texture handles, shared
	unsigned int* flashTexture = nullptr;
	unsigned int gradientTexture = 0;	// light cone
	int bulletCount = HWEAPON_BULLETS;	// ring size
	int nextBullet = 0;			// ring slot of the next shot
	int cooldown = 0;			// fireDelay after a shot, -1 per update
	float ammo = 100.0f;		// rounds left
	bool mirrored = false;		// view model mirrored in x
	playerBase* owner = nullptr;	// beams are turned toward this body
	int spriteBullets = 1;		// 1 camera-facing sprites, 0 beams
	int hasMuzzleFlash = 0;
	int flashTicks = 0;			// ticks left of the world muzzle flash
	Vector flashPos;			// world position of the muzzle flash
	float muzzleOffset[3] = {-20, 0, 0};	// first-person muzzle, stored z, y, x
	float flashSize = 0.25f;	// half-size of the first-person muzzle flash
	bool semiAuto = false;		// may fire again once the trigger was released
	bool triggerHeld = false;	// set and cleared by the holder's input
	Vector beamSize = Vector(0.5f, 0, 0.5f);	// beam quad half-extents
	int fireDelay = 3;
	int maxAmmo = 100;
	bool regenerates = false;	// ammunition regrows while idle
	int owned = 0;				// the player owns this weapon
	float walkPhase = 0.0f;		// walking wobble of the view model
	int soundId = 0;			// effect id of the shot sound

	HWeapon() {}
	HWeapon(const HWeapon&) = delete;
	HWeapon& operator=(const HWeapon&) = delete;

	// Loads the model and textures (needs GL); a name of 2 characters or
	// fewer means none.
	void Init(const char* model, const char* bulletTex, const char* bulletTex2, const char* impactTex,
	          const char* flashTex);
	// Starts a bullet from start along the unit direction, bursting at
	// impact after range; false when out of ammunition (the cooldown
	// restarts either way).
	bool Fire(Vector start, Vector direction, float range, Vector impact);
	void Update();
	// At most one flying bullet that crosses target this tick bursts there.
	bool checkForBodyCollision(playerBase* target);
	void addAmmo(float amount);

	// GL (HWeaponDraw.cpp).
	void drawBullets();
	void Draw();
	void Draw3rdPerson();
	void drawCylinder(int segments, float radius0, float radius1, float length);

private:
	void drawImpacts(float tolerance);
};

#endif
