#ifndef TALVOK_BODY_H
#define TALVOK_BODY_H

#include "GameBase.h"
#include "NetPredict.h"
#include "Vector.h"

class ShipInterior;
class SoundSystem;
class Ship;

// A hand weapon of a body. The view-model offsets are what the pilot seat
// lowers and raises; firing comes with the interior.
class HWeapon {
public:
	int owned = 0;
	float ammo = 0.0f;				// rounds
	int maxAmmo = 100;
	Vector hand;					// eased view-model offset
	Vector recoil;
	Vector recoilTarget;			// (0, -12, 10) lowers the weapon out of view
	float muzzleOffset[3] = {0, 0, 0};	// z, y, x
	Vector muzzleWinPos;			// written by the HUD for the flashlight
	float muzzleDepth = 1.0f;
	bool triggerHeld = false;		// a semi-automatic weapon fires once per press
};

// The first-person character that walks ship interiors and sits in the
// pilot seat; its cameras are the player's window and interior views.
// Its pos, velocity, acceleration, worldEyePos and shakeAmount are the
// playerBase fields the ships read of their viewer.
class Body : public playerBase {
public:
	float yaw;					// radians
	float pitch;
	float yawOffset = 0.0f;		// eased view offsets
	float pitchOffset = 0.0f;
	float yawOffsetTarget = 0.0f;
	float pitchOffsetTarget = 0.0f;
	Vector cameraOffset;		// target eye offset
	Vector eyeOffset;			// eased eye offset from pos
	Vector lookOffset;			// mouse stick offset while piloting (x, y)
	Vector lookOffsetEased;		// the same, eased by 1.2 each tick
	Vector viewDir;				// interior view direction
	Vector shipViewDir;			// piloting view direction, world
	Vector cameraShake;			// eased random shake while shakeAmount > 0
	Vector editorCamPos = Vector(0, 2, -5);
	float editorCamYaw = 0.0f;
	float editorCamPitch = -0.2f;
	int health = 100;			// below 0 dead
	int shield = 100;
	int maxShield = 100;
	int flashCounter = 30;		// the screen flash shows while at most 9
	Vector flashColour;
	HWeapon laserPistol, plasmaGun, chaingun;
	HWeapon* currentWeapon;
	unsigned char missionEvent;	// trigger event passed to the space level
	int playerId;
	Vector netPos, netVel;		// network copy of a remote body's motion
	float netYaw = 0.0f;		// its view angles as last received
	float netPitch = 0.0f;
	bool snapToNet = false;		// jump to netPos once on the next tick
	bool isRemote = false;		// a remote participant's body
	ShipInterior* interior;		// the interior the body walks in

	Body()
		: yaw(1.57f), pitch(0.0f), currentWeapon(&laserPistol), missionEvent(0), playerId(-1), interior(nullptr) {
		laserPistol.owned = 1;
	}
	Body(const Body&) = delete;
	Body& operator=(const Body&) = delete;
	void setInteriorPtr(ShipInterior* i) { interior = i; }
	void Init(int id, SoundSystem* s) { playerId = id; }
	// Hand-weapon switch of the digit keys; the hand weapons fill it in.
	void switchGun(int code) {}

	// On-foot controls (BodyControls.cpp): one impulse or turn per tick.
	void moveForward();
	void moveBackward();
	void moveLeft();
	void moveRight();
	void turnLeft();
	void turnRight();
	void turnUp();
	void turnDown();
	void mouseLook(float dyaw, float dpitch);
	void jump();
	void Fire();

	// Cameras (BodyCamera.cpp): each multiplies a look-at into the modelview.
	void applyTransform();
	void applyWindowTransform(const Ship* ship, Vector boxMin, Vector boxMax);
	void applyWindowTransformEditor(const Ship* ship, Vector boxMin, Vector boxMax);
	// Eases the look offset and the camera shake; once per tick.
	void updateView();

	// Dead reckoning of the network copy (BodyNet.cpp).
	void netStep();
	void netPredict(int ticks);	// at most NET_MAX_PREDICT_TICKS steps
};

#endif
