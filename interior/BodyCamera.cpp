// The first-person cameras of a body: inside the interior, and out through
// the windows of the ship it stands in, so space lines up with the windows
// while the body walks about.
#include <cstdlib>

#include "Body.h"
#include "BodyCamera.h"
#include "Matrix.h"
#include "Ship.h"

namespace {

// Interior point e on the ship: its fraction of the ship's model box laid
// onto boxMin..boxMax (the ship's own box, so e itself). A flat axis has
// no fraction; the point is taken as it stands there.
float boxMap(float e, float shipMin, float shipMax, float lo, float hi) {
	float ext = shipMax - shipMin;
	if (ext == 0.0f) return e;
	return lo + (e - shipMin) / ext * (hi - lo);
}

// The world eye of interior point e. A ship without docking stations has
// interior x along its nose; one with stations has interior z along it.
Vector worldEye(const Ship* ship, Vector e, Vector boxMin, Vector boxMax, bool stationLayout) {
	float fx = boxMap(e.x, ship->bbMin.x, ship->bbMax.x, boxMin.x, boxMax.x);
	float fy = boxMap(e.y, ship->bbMin.y, ship->bbMax.y, boxMin.y, boxMax.y);
	float fz = boxMap(e.z, ship->bbMin.z, ship->bbMax.z, boxMin.z, boxMax.z);
	if (stationLayout) return ship->pos + ship->forward * fz - ship->sideAxis * fx + ship->upAxis * fy;
	return ship->pos + ship->forward * fx + ship->sideAxis * fz + ship->upAxis * fy;
}

Vector turnedView(const Ship* ship, float pitch, float yaw) {
	Matrix m;
	Vector d = m.rotation_matrix(pitch, ship->sideAxis) * ship->forward;
	return m.rotation_matrix(yaw, ship->upAxis) * d;
}

}  // namespace

CameraView bodyInteriorView(Body* b) {
	float a = b->yaw + b->yawOffset + b->lookOffsetEased.x;
	float p = b->pitch + b->pitchOffset + b->lookOffsetEased.y;
	CameraView v;
	v.eye = b->pos + b->eyeOffset;
	b->viewDir = Vector(sinf(a) * cosf(p), sinf(p), cosf(a) * cosf(p));
	v.centre = v.eye + b->viewDir;
	if (b->shakeAmount > 0) {
		v.eye += b->cameraShake;
		v.centre += b->cameraShake;
	}
	v.up = Vector(0, 1, 0);
	return v;
}

CameraView bodyWindowView(Body* b, const Ship* ship, Vector boxMin, Vector boxMax) {
	bool stations = ship->dockingStations != nullptr;
	float a = b->yaw + b->yawOffset + b->lookOffsetEased.x;
	float p = b->pitch + b->pitchOffset + b->lookOffsetEased.y;
	CameraView v;
	v.eye = worldEye(ship, b->pos + b->eyeOffset, boxMin, boxMax, stations);
	b->worldEyePos = v.eye;
	b->shipViewDir = turnedView(ship, p, stations ? a : a - 1.57f);
	v.centre = v.eye + b->shipViewDir;
	// Turrets and capital ships hold the view steady.
	if (!stations && !ship->isTurret && b->shakeAmount > 0) {
		v.eye += b->cameraShake * 25.0f;
		v.centre += b->cameraShake * 25.0f;
	}
	v.up = ship->upAxis;
	return v;
}

// The interior has no docking areas of its own yet: a ship with docking
// stations takes their layout.
CameraView bodyWindowViewEditor(Body* b, const Ship* ship, Vector boxMin, Vector boxMax) {
	bool stations = ship->dockingStations != nullptr;
	CameraView v;
	v.eye = worldEye(ship, b->editorCamPos, boxMin, boxMax, stations);
	if (stations) b->worldEyePos = v.eye;
	float a = b->editorCamYaw;
	v.centre = v.eye + turnedView(ship, b->editorCamPitch, stations ? a : a - 1.57f);
	v.up = ship->upAxis;
	return v;
}

void Body::applyTransform() { bodyInteriorView(this).apply(); }

void Body::applyWindowTransform(const Ship* ship, Vector boxMin, Vector boxMax) {
	if (ship) bodyWindowView(this, ship, boxMin, boxMax).apply();
}

void Body::applyWindowTransformEditor(const Ship* ship, Vector boxMin, Vector boxMax) {
	if (ship) bodyWindowViewEditor(this, ship, boxMin, boxMax).apply();
}
