// Docking into a carrier, riding docked, and turrets on their carriers.
#include "Ship.h"

#include <cstring>

#include "CurveValue.h"

void dockAxes(const Ship* c, int side, Vector* fwd, Vector* sideOut) {
	switch (side) {
	case DOCK_FACE_SIDE:
		*fwd = c->sideAxis;
		*sideOut = c->forward * -1.0f;
		break;
	case DOCK_FACE_OTHER_SIDE:
		*fwd = c->sideAxis * -1.0f;
		*sideOut = c->forward;
		break;
	case DOCK_FACE_FORWARD:
		*fwd = c->forward;
		*sideOut = c->sideAxis;
		break;
	default:	// DOCK_FACE_BACK, any larger value, and a negative one here
		*fwd = c->forward * -1.0f;
		*sideOut = c->sideAxis * -1.0f;
		break;
	}
}

Ship* Ship::Dock(Ship* c, int side) {
	// No carrier, or itself: fly free. A ship riding itself would drift
	// away on its own offset every tick.
	if (!c || c == this) {
		shipState = SHIP_FLYING;
		carrier = nullptr;
		return this;
	}
	dockSide = (signed char)(side < -128 ? -128 : (side > 127 ? 127 : side));
	// Some carriers only take ships one way round.
	if (strstr(c->modelName, "Talvok-1") || strstr(c->modelName, "eezo") || strstr(c->modelName, "Alien"))
		dockSide = DOCK_FACE_FORWARD;
	if (strstr(c->modelName, "morena")) dockSide = DOCK_FACE_BACK;
	if (dockSide >= 0) shipState = (shipState == SHIP_FLYING) ? SHIP_DOCKING : SHIP_FLYING;
	if (shipState == SHIP_DOCKING) {
		carrier = c;
		velocity = Vector();
		acceleration = Vector();
		angularVelocity = Vector();
		if (dockSide >= 0) {
			targetUp = c->upAxis;
			dockAxes(c, dockSide, &targetForward, &targetSide);
		}
	} else {
		carrier = nullptr;
		// A docked ship that loses its carrier flies free: docked means
		// riding a carrier, and there is none to ride.
		if (shipState == SHIP_DOCKED) shipState = SHIP_FLYING;
	}
	aiTimer = 100;
	return this;
}

void Ship::calculateDestinationPosition() {
	if (carrier) destination = carrier->modifyVector(dockOffset);
}

void Ship::dockingStep() {
	if (!carrier) {
		shipState = SHIP_FLYING;
		return;
	}
	destination = carrier->modifyVector(dockOffset);
	targetUp = carrier->upAxis;
	dockAxes(carrier, dockSide, &targetForward, &targetSide);
	pos += destination - lastDockTarget;
	pos = curveValue(pos, destination, 1.1f);
	upAxis = curveValue(upAxis, targetUp, 1.1f);
	sideAxis = curveValue(sideAxis, targetSide, 1.1f);
	forward = curveValue(forward, targetForward, 1.1f);
	upAxis.normalize();
	sideAxis.normalize();
	forward.normalize();
	if ((pos - destination).magnitude() < 0.05f && (forward - targetForward).magnitude() < 0.05f)
		shipState = SHIP_DOCKED;
	aiTimer--;
	if (aiTimer < 0) shipState = SHIP_DOCKED;
	lastDockTarget = carrier->modifyVector(dockOffset);
}

void Ship::dockedStep() {
	if (!carrier) {
		// Nothing to ride: a ship flies on, a turret stays where it is.
		if (!isTurret) shipState = SHIP_FLYING;
		return;
	}
	pos = carrier->modifyVector(dockOffset);
	if (isTurret) {
		turretStep();
		return;
	}
	if (dockSide >= 0) {
		upAxis = carrier->upAxis;
		dockAxes(carrier, dockSide, &forward, &sideAxis);
	}
}

void Ship::turretStep() {
	if (remotePiloted) netStep();
	const Ship* c = carrier;
	forward = c->forward;
	switch (turretSide) {
	case TURRET_BOTTOM:
		upAxis = c->upAxis * -1.0f;
		sideAxis = c->sideAxis;
		break;
	case TURRET_SIDE:
		upAxis = c->sideAxis;
		sideAxis = c->upAxis;
		break;
	case TURRET_OTHER_SIDE:
		upAxis = c->sideAxis * -1.0f;
		sideAxis = c->upAxis;
		break;
	default:
		upAxis = c->upAxis;
		sideAxis = c->sideAxis;
		break;
	}
	angularVelocity += angularImpulse;
	rotation += angularVelocity;
	if (remotePiloted) {
		rotation = curveValue(rotation, netTurretAngles, 1.05f);
		angularVelocity = curveValue(angularVelocity, netAngularVelocity, 1.05f);
	}
	if (rotation.x < minTurretAngle) {
		rotation.x = minTurretAngle;
		angularVelocity.x = 0.0f;
	}
	if (rotation.x > TURRET_MAX_PITCH) {
		rotation.x = TURRET_MAX_PITCH;
		angularVelocity.x = 0.0f;
	}
	Matrix r;
	r = r.rotation_matrix(rotation.y, upAxis);
	turnMatrix = r;
	forward = r * forward;
	sideAxis = r * sideAxis;
	r = r.rotation_matrix(rotation.x, sideAxis);
	forward = r * forward;
	upAxis = r * upAxis;
	upAxis.normalize();
	sideAxis.normalize();
	forward.normalize();
	angularVelocity /= spaceRotationFriction;
	angularImpulse = Vector();
}
