// Walking impulses and turns of a body; the physics that moves it comes
// with the interior's body update.
#include <cmath>

#include "Body.h"

static const float walkSpeed = 0.15f;
static const float sideAngle = 1.579f;	// strafes push a hair off the side
static const float maxPitch = 1.256636f;

static float clampPitch(float p) { return p > maxPitch ? maxPitch : (p < -maxPitch ? -maxPitch : p); }

void Body::moveForward() { acceleration += Vector(walkSpeed * sinf(yaw), 0, walkSpeed * cosf(yaw)); }
void Body::moveBackward() { acceleration -= Vector(walkSpeed * sinf(yaw), 0, walkSpeed * cosf(yaw)); }
void Body::moveRight() {
	acceleration -= Vector(walkSpeed * sinf(yaw + sideAngle), 0, walkSpeed * cosf(yaw + sideAngle));
}
void Body::moveLeft() {
	acceleration += Vector(walkSpeed * sinf(yaw + sideAngle), 0, walkSpeed * cosf(yaw + sideAngle));
}
void Body::turnLeft() { yaw += 0.1f; }
void Body::turnRight() { yaw -= 0.1f; }
void Body::turnUp() { pitch = clampPitch(pitch + 0.1f); }
void Body::turnDown() { pitch = clampPitch(pitch - 0.1f); }

void Body::mouseLook(float dyaw, float dpitch) {
	yaw += dyaw;
	pitch = clampPitch(pitch + dpitch);
}

// Jumping needs the floor test of the interior's body update, and firing
// its hand weapons: until they exist a body stays on its feet, unarmed.
void Body::jump() {}
void Body::Fire() {}
