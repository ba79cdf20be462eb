// Flight model: controls, ship/world transforms, the per-tick step and the
// mission-map step. Everything is per 30 ms tick; nothing here allocates.
#include "Ship.h"

#include "CurveValue.h"
#include "Light.h"

// ------------------------------------------------------------- controls

void Ship::move_forward() {
	// Acceleration is replaced, not added, so within one tick the last thrust call wins.
	// flightStep applies it once and then clears it, so a control must be called every tick to
	// keep thrusting.
	if (shipState != SHIP_FLYING) return;
	acceleration = forward * primaryThrust;
	engineGlowTarget = 2.0f;
}

void Ship::move_backward() {
	if (shipState == SHIP_FLYING) acceleration = forward * -secondaryThrust;
}

void Ship::move_left() {
	if (shipState == SHIP_FLYING) acceleration = sideAxis * -secondaryThrust;
}

void Ship::move_right() {
	if (shipState == SHIP_FLYING) acceleration = sideAxis * secondaryThrust;
}

void Ship::tilt_left(float amount) {
	// Roll impulses add up within the tick. turnAxes uses the z component to turn about the
	// forward axis.
	if (shipState == SHIP_FLYING) angularImpulse.z -= rotationSpeed * amount;
}

void Ship::tilt_right(float amount) {
	if (shipState == SHIP_FLYING) angularImpulse.z += rotationSpeed * amount;
}

// Turrets turn in any state: they are always docked.
void Ship::rotate_left(float amount) {
	// The y component is yaw about the up axis. Only turrets may yaw or pitch outside SHIP_FLYING.
	if (shipState == SHIP_FLYING || isTurret) angularImpulse.y += rotationSpeed * amount;
}

void Ship::rotate_right(float amount) {
	if (shipState == SHIP_FLYING || isTurret) angularImpulse.y -= rotationSpeed * amount;
}

void Ship::pitch_up(float amount) {
	if (shipState == SHIP_FLYING || isTurret) angularImpulse.x -= rotationSpeed * amount;
}

void Ship::pitch_down(float amount) {
	if (shipState == SHIP_FLYING || isTurret) angularImpulse.x += rotationSpeed * amount;
}

// ----------------------------------------------------------- transforms

Matrix Ship::getRotationMatrix() const {
	Matrix r;
	// The columns are the negated side axis, the up axis and the forward axis, with no
	// translation. The side axis is negated to match modifyVector's mapping of x.
	r.m[0] = -sideAxis.x; r.m[1] = upAxis.x; r.m[2] = forward.x;  r.m[3] = 0;
	r.m[4] = -sideAxis.y; r.m[5] = upAxis.y; r.m[6] = forward.y;  r.m[7] = 0;
	r.m[8] = -sideAxis.z; r.m[9] = upAxis.z; r.m[10] = forward.z; r.m[11] = 0;
	r.m[12] = 0;          r.m[13] = 0;       r.m[14] = 0;         r.m[15] = 1;
	return r;
}

Vector Ship::modifyVector(Vector v) const {
	// Maps model coordinates to world coordinates, for example v=(1,0,0) gives pos - sideAxis.
	return sideAxis * -v.x + upAxis * v.y + forward * v.z + pos;
}

Vector Ship::modifyInverseVector(Vector v) const {
	// Projects onto each axis to undo only the rotation of modifyVector, with x negated back. This
	// is its inverse only while the three axes are orthonormal.
	return Vector(-sideAxis.dot(sideAxis, v), upAxis.dot(upAxis, v), forward.dot(forward, v));
}

void Ship::modifyIncomingVectors() {
	// The point is turned about pos into the ship's frame but stays offset by pos. The direction
	// is turned only.
	queryPoint = pos + modifyInverseVector(queryPoint - pos);
	queryDirection = modifyInverseVector(queryDirection);
}

// ----------------------------------------------------------------- tick

void Ship::update() {
	// A dying ship returns early, so it gets no AI, no movement and no shield regain. For a viewer
	// 1000 units away s=0.5, and at deathTimer 350 the shake is 0.5*(1-100/200)*0.6=0.15. From 449
	// on the shake stays at -1 and never raises shakeAmount.
	if (deathTimer > 0) {
		if (isCapitalShip()) {
			explosionRadius += explosionGrowth;
			if (deathTimer == 250) explosionGrowth = 2.0f;
			if (viewer) {
				float d = (viewer->worldEyePos - pos).magnitude();
				float s = 1.0f - d / 2000.0f;
				if (s < 0.0f) s = 0.0f;
				float shake = -1.0f;
				if (deathTimer <= 249)
					shake = s * 0.1f;
				else if (deathTimer <= 448)
					shake = s * (1.0f - (float)(deathTimer - 250) / 200.0f) * 0.6f;
				if (shake > viewer->shakeAmount) viewer->shakeAmount = shake;
			}
		} else {
			explosionRadius += explosionGrowth;
			// The growth shrinks by 1% per tick, so the radius tends to a limit of about 100 times
			// the starting growth.
			explosionGrowth -= 0.01f * explosionGrowth;
		}
		deathTimer++;
		// Bolts already fired keep flying and hitting until deathTimer passes 999.
		if (deathTimer <= 999) checkLaserCollision();
		return;
	}
	if (aiControlled != AI_CONTROL_NONE) {
		if (shipState != SHIP_PARKED) updateAI();
		idleTicks++;
	}
	frameTicks++;
	ticksSinceHit++;
	engineGlow = curveValue(engineGlow, engineGlowTarget, 1.1f);
	Matrix r = getRotationMatrix();
	rotatedCenter = r * modelCenter;
	// Lights use the pose from the start of the tick, because r is built before the flight step
	// moves the ship.
	for (int i = 0; i < SHIP_LIGHT_SLOTS; i++) {
		Light* l = lights[i];
		if (!l) continue;
		l->pos = r * l->attachOffset + pos;
		l->homePos = l->pos;
	}
	switch (shipState) {
	case SHIP_FLYING: flightStep(); break;
	case SHIP_DOCKING: dockingStep(); break;
	case SHIP_DOCKED: dockedStep(); break;
	default: break;	// inactive and parked ships stay put
	}
	// damage() resets ticksSinceHit. After more than 100 quiet ticks the shield regains one point
	// per tick.
	if (ticksSinceHit > 100 && currentShield < maxShield) currentShield++;
	checkLaserCollision();
}

// Yaw about the up axis, then pitch about the new side axis, then roll about
// the new forward axis, by the angular velocity of this tick.
static void turnAxes(Ship* s) {
	// Each turn uses the axes already turned this tick, so pitch follows the new side axis.
	// turnMatrix keeps only the yaw.
	Matrix r;
	r = r.rotation_matrix(s->angularVelocity.y, s->upAxis);
	s->turnMatrix = r;
	s->forward = r * s->forward;
	s->sideAxis = r * s->sideAxis;
	r = r.rotation_matrix(s->angularVelocity.x, s->sideAxis);
	s->forward = r * s->forward;
	s->upAxis = r * s->upAxis;
	r = r.rotation_matrix(s->angularVelocity.z, s->forward);
	s->sideAxis = r * s->sideAxis;
	s->upAxis = r * s->upAxis;
}

void Ship::flightStep() {
	collisionCheck();
	if (remotePiloted) netStep();
	velocity += acceleration;
	pos += velocity;
	velocity /= spaceFriction;
	angularVelocity += angularImpulse;
	angularVelocity += rotForce;
	turnAxes(this);
	if (remotePiloted) netBlend();
	// Renormalising stops float drift from the turns. modifyInverseVector relies on unit axes.
	upAxis.normalize();
	sideAxis.normalize();
	forward.normalize();
	angularVelocity /= spaceRotationFriction;
	angularImpulse = Vector();
	acceleration = Vector();
	// Stations follow pos by their offset alone, without the ship's rotation.
	for (LevelMarker* m = dockingStations; m; m = m->next) m->pos = m->offset + pos;
}

// Same integration as flightStep without collision or network steps. Here acceleration is cleared
// before the turn.
void Ship::mapUpdate() {
	engineGlow = curveValue(engineGlow, engineGlowTarget, 1.2f);
	velocity += acceleration;
	pos += velocity;
	velocity /= spaceFriction;
	acceleration = Vector();
	angularVelocity += angularImpulse;
	angularVelocity += rotForce;
	turnAxes(this);
	upAxis.normalize();
	sideAxis.normalize();
	forward.normalize();
	angularVelocity /= spaceRotationFriction;
	angularImpulse = Vector();
	for (LevelMarker* m = dockingStations; m; m = m->next) m->pos = m->offset + pos;
}
