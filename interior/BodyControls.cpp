// What the player's input does to a body: walking, strafing and climbing
// impulses, turns, mouse look, jumps, firing and the weapon switch. Each
// call is one tick's worth; Body::update turns impulses into motion.
#include <cmath>
#include <cstdlib>

#include "Body.h"
#include "ShipInterior.h"
#include "SoundSystem.h"

static const float sideAngle = 1.579f;	// strafes push a hair off the side
static const float maxPitch = 1.256636f;

static float clampPitch(float p) { return p > maxPitch ? maxPitch : (p < -maxPitch ? -maxPitch : p); }
static float clampSway(float s) { return s > 0.2f ? 0.2f : (s < -0.2f ? -0.2f : s); }

static Vector heading(float yaw, float w) { return Vector(w * sinf(yaw), 0, w * cosf(yaw)); }

void Body::moveForward() {
	if (onLadder) acceleration += Vector(0, 0.5f * walkSpeed, 0);
	else acceleration += heading(yaw, walkSpeed);
	walkSign = 1;
	if (currentWeapon) currentWeapon->walking = true;
}

void Body::moveBackward() {
	if (onLadder) acceleration -= Vector(0, 0.5f * walkSpeed, 0);
	else acceleration -= heading(yaw, walkSpeed);
	walkSign = -1;
	if (currentWeapon) currentWeapon->walking = true;
}

// Strafing pushes sideways even on a ladder.
void Body::moveRight() {
	acceleration -= heading(yaw + sideAngle, walkSpeed);
	walkSign = 1;
	if (currentWeapon) currentWeapon->walking = true;
}

void Body::moveLeft() {
	acceleration += heading(yaw + sideAngle, walkSpeed);
	walkSign = -1;
	if (currentWeapon) currentWeapon->walking = true;
}

void Body::turnLeft() {
	yaw += 0.1f;
	if (currentWeapon) currentWeapon->sway.x = 0.1f;
}

void Body::turnRight() {
	yaw -= 0.1f;
	if (currentWeapon) currentWeapon->sway.x = -0.1f;
}

void Body::turnUp() {
	pitch = clampPitch(pitch + 0.1f);
	if (currentWeapon) currentWeapon->sway.y = -0.1f;
}

void Body::turnDown() {
	pitch = clampPitch(pitch - 0.1f);
	if (currentWeapon) currentWeapon->sway.y = 0.1f;
}

// A small movement does not replace a larger sway still in place; the
// update clears the sway two ticks after the last movement.
void Body::mouseLook(float yawDelta, float pitchDelta) {
	pitch += pitchDelta;
	yaw += yawDelta;
	swayTimer = 2;
	if (currentWeapon) {
		Vector& s = currentWeapon->sway;
		if (fabsf(2.57f * yawDelta) > fabsf(s.x)) s.x = clampSway(2.57f * yawDelta);
		if (fabsf(2.57f * pitchDelta) > fabsf(s.y)) s.y = clampSway(-2.57f * pitchDelta);
	}
	pitch = clampPitch(pitch);
}

void Body::jump() {
	if (onLadder) {
		onLadder = 0;	// let go; gravity acts from the next update
		return;
	}
	if (!grounded) return;
	if (interior && interior->sound) interior->sound->PlayVoice(VOICE_JUMP + rand() % 4);
	acceleration.y = 1.5f;
}

// Shots start at the body's position along the view; the interior's ray
// decides where the bullet bursts.
void Body::Fire() {
	HWeapon* w = currentWeapon;
	if (!interior || !w) return;
	if (w->cooldown >= 0 && !(w->semiAuto && !w->triggerHeld)) return;
	Vector end = pos + viewDir * 400.0f;
	float d = interior->checkForRayCollision(pos, end);
	if (!w->Fire(pos, viewDir, d, interior->rayHitPoint)) return;
	recoilTicks = 6;
	interior->playSound(gunSoundSource, 1.0f, pos);
}

void Body::switchGun(int code) {
	if (code == WEAPON_LASER_PISTOL) pendingWeapon = &laserPistol;
	else if (code == WEAPON_PLASMA_GUN && plasmaGun.owned) pendingWeapon = &plasmaGun;
	else if (code == WEAPON_CHAINGUN && chaingun.owned) pendingWeapon = &chaingun;
	if (!currentWeapon) currentWeapon = pendingWeapon;
	if (pendingWeapon == currentWeapon) return;
	if (currentWeapon->recoilTarget.y > -11.0f) {
		currentWeapon->recoilTarget = Vector(0, -12, 10);
		switchingWeapon = true;
	}
	SoundSystem* s = interior ? interior->sound : nullptr;
	if (s && gunSoundSource) s->setSource(&gunSoundSource, pendingWeapon->soundId);
}
