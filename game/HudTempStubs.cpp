// Temporary stand-ins for the player's and the body's cameras and the HUD
// sway, so the frame and the HUD link and draw until the real ones land.
// Delete this file when player.cpp, Hud.cpp and BodyCamera.cpp define them.
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

#include "Ship.h"
#include "player.h"

// Chase view: behind and above a living ship, at a dying one from behind.
void Player::apply() {
	if (!ship) return;
	float r = ship->shipRadius > 0.0f ? ship->shipRadius : 10.0f;
	Vector up = ship->upAxis;
	Vector eye, centre;
	if (ship->deathTimer <= 0) {
		Vector offset = body.cameraShake * 20.0f;
		eye = ship->pos + offset - ship->forward * (r * 2.9f) + up * (r * 0.85f);
		centre = ship->pos + offset + ship->forward * 1000.0f;
	} else {
		eye = ship->pos - ship->forward * (r * 2.0f) + up * (r * 2.0f);
		centre = ship->pos;
	}
	gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
}

void Player::apply1stPerson() {
	body.applyTransform();
}

// Out of the ship's windows along its nose.
void Player::applyShipWindow() {
	if (!ship) return;
	body.worldEyePos = ship->pos;
	body.shipViewDir = ship->forward;
	Vector at = ship->pos + ship->forward;
	gluLookAt(ship->pos.x, ship->pos.y, ship->pos.z, at.x, at.y, at.z, ship->upAxis.x, ship->upAxis.y,
	          ship->upAxis.z);
}

void Hud::applyShipTransform() const {
	glRotatef(2.0f * tilt, 0, 0, 1);
	glRotatef(turn, 0, 1, 0);
	glRotatef(pitch, 1, 0, 0);
}

void Body::applyTransform() {
	float a = yaw + yawOffset, b = pitch + pitchOffset;
	viewDir = Vector(sinf(a) * cosf(b), sinf(b), cosf(a) * cosf(b));
	Vector eye = pos + eyeOffset;
	Vector at = eye + viewDir;
	gluLookAt(eye.x, eye.y, eye.z, at.x, at.y, at.z, 0, 1, 0);
}
