// Dead reckoning of a ship's network copy and the blending of a
// remote-piloted ship toward it. The copy is written from relayed states;
// every tick it is advanced like the ship itself, and the ship eases toward
// it so that another client's ship stays true to the server's view.
#include "Ship.h"

#include <cmath>

#include "CurveValue.h"


// Axes that have collapsed (a zeroed or corrupt record) get fixed defaults.
// A lost side axis is rebuilt from the other two rather than set to a fixed
// vector, which would mirror the frame whenever forward and up are not the
// default ones.
static void repairAxes(Vector& up, Vector& forward, Vector& side) {
	if (up.magnitude() < 0.01f) up = Vector(0, 1, 0);
	if (forward.magnitude() < 0.01f) forward = Vector(0, 0, 1);
	up.normalize();
	forward.normalize();
	if (side.magnitude() < 0.01f) {
		// The frame (-side, up, forward) is right-handed: side = forward x up.
		side = forward.cross(forward, up);
		if (side.magnitude() < 0.01f) side = Vector(-1, 0, 0);	// up and forward parallel
	}
	side.normalize();
}

bool Ship::netCopyFinite() const {
	return finite3(netPosition) && finite3(netVelocity) && finite3(netAngularVelocity) && finite3(netTurretAngles) &&
	       finite3(netForward) && finite3(netUp) && finite3(netSide);
}

void Ship::netResetCopy() {
	netPosition = pos;
	netVelocity = velocity;
	netAngularVelocity = angularVelocity;
	netTurretAngles = rotation;
	netForward = forward;
	netUp = upAxis;
	netSide = sideAxis;
}

void Ship::netPredict(int ticks) {
	if (ticks > NET_MAX_PREDICT_TICKS) ticks = NET_MAX_PREDICT_TICKS;
	for (int i = 0; i < ticks; i++) netStep();
}

void Ship::netStep() {
	bool turret = shipState == SHIP_DOCKED && isTurret;
	if (shipState != SHIP_FLYING && !turret) return;
	// A NaN never spreads from the copy into the ship.
	if (!netCopyFinite()) netResetCopy();
	if (turret) {
		netAngularVelocity += angularImpulse;
		netTurretAngles += netAngularVelocity;
		if (netTurretAngles.x < minTurretAngle) netTurretAngles.x = minTurretAngle;
		if (netTurretAngles.x > TURRET_MAX_PITCH) netTurretAngles.x = TURRET_MAX_PITCH;
		netAngularVelocity /= spaceRotationFriction;
		return;
	}
	netVelocity += acceleration;
	netPosition += netVelocity;
	netVelocity /= spaceFriction;
	// rotForce is the ship's own and is not relayed: it stays out of the copy.
	netAngularVelocity += angularImpulse;
	Matrix r;
	r = r.rotation_matrix(netAngularVelocity.y, netUp);
	netForward = r * netForward;
	netSide = r * netSide;
	r = r.rotation_matrix(netAngularVelocity.x, netSide);
	netForward = r * netForward;
	netUp = r * netUp;
	r = r.rotation_matrix(netAngularVelocity.z, netForward);
	netSide = r * netSide;
	netUp = r * netUp;
	repairAxes(netUp, netForward, netSide);
	netAngularVelocity /= spaceRotationFriction;
}

// Small errors ease out over many ticks, larger ones faster, and a copy
// that is far off (over 100 units, or facing more than 90 degrees away)
// is taken over at once. The caller normalises the axes afterwards.
void Ship::netBlend() {
	if (!netCopyFinite()) {
		netResetCopy();
		return;
	}
	const float k = 1.05f;
	float gap = (netPosition - pos).magnitude();
	if (gap > 100.0f)
		pos = netPosition;
	else if (gap > 50.0f)
		pos = curveValue(pos, netPosition, 4.0f * k);
	else
		pos = curveValue(pos, netPosition, k);
	velocity = curveValue(velocity, netVelocity, k);
	angularVelocity = curveValue(angularVelocity, netAngularVelocity, k);

	float c = forward.dot(forward, netForward);
	if (c < 0.0f) {
		upAxis = netUp;
		forward = netForward;
		sideAxis = netSide;
		return;
	}
	float f = c < 0.5f ? 4.0f * k : k;
	upAxis = curveValue(upAxis, netUp, f);
	forward = curveValue(forward, netForward, f);
	sideAxis = curveValue(sideAxis, netSide, f);
}
