// Geometric tests of a ship against points, segments and rays, and the
// bounce of a flying ship off whatever the level says it touched.
#include <GL/glew.h>

#include "Ship.h"

#include <cmath>

#include "CurveValue.h"
#include "SolarSystem.h"
#include "SoundSystem.h"

void Ship::applyTransformMatrix() const {
	float m[16] = {-sideAxis.x, -sideAxis.y, -sideAxis.z, 0, upAxis.x, upAxis.y, upAxis.z, 0,
	               forward.x,   forward.y,   forward.z,   0, pos.x,    pos.y,    pos.z,    1};
	glMultMatrixf(m);
}

bool Ship::inProximity(Ship* other, Vector p, Vector d) {
	queryPoint = p;
	queryDirection = d;
	modifyIncomingVectors();
	shieldBoxHit = 0;
	hullBoxHit = 0;
	if (!other) {
		if (currentShield > 0) {
			shieldBoxHit = inShieldProximity(queryPoint, queryDirection);
			if (!shieldBoxHit) return false;
			if (!isCapitalShip()) return true;
		}
		// Small ships get a box three times their size against bolts.
		if (bbMax.x > 20.0f)
			hullBoxHit = GameModel::inProximity(queryPoint, queryDirection);
		else
			hullBoxHit = inProximity(queryPoint, queryDirection, 3.0f);
	} else if (currentShield > 0 && other->allegiance != allegiance) {
		shieldBoxHit = inShieldProximity(queryPoint, queryDirection);
		if (!shieldBoxHit) return false;
		hullBoxHit = GameModel::inProximity(queryPoint, queryDirection);
	} else {
		// Ships of one side pass through each other's shields.
		hullBoxHit = GameModel::inProximity(queryPoint, queryDirection);
	}
	return shieldBoxHit || hullBoxHit;
}

bool Ship::inProximity(Vector p, Vector d, float k) const {
	Vector e = queryPoint + queryDirection;
	return e.y >= pos.y + k * bbMin.y && e.y <= pos.y + k * bbMax.y && e.x >= pos.x + k * bbMin.x &&
	       e.x <= pos.x + k * bbMax.x && e.z >= pos.z + k * bbMin.z && e.z <= pos.z + k * bbMax.z;
}

bool Ship::inShieldProximity(Vector p, Vector d) const {
	Vector e = p + d;
	return e.y >= pos.y + shieldBoxMin.y && e.y <= pos.y + shieldBoxMax.y && e.x >= pos.x + shieldBoxMin.x &&
	       e.x <= pos.x + shieldBoxMax.x && e.z >= pos.z + shieldBoxMin.z && e.z <= pos.z + shieldBoxMax.z;
}

bool Ship::inProximity(Vector p) {
	queryPoint = p;
	queryDirection = Vector();
	modifyIncomingVectors();
	if (currentShield > 0) return inShieldProximity(queryPoint, queryDirection);
	return GameModel::inProximity(queryPoint, queryDirection);
}

bool Ship::collision_test() {
	if (deathTimer > 0) return false;	// wrecks let everything through
	shieldMeshHit = 0;
	hullMeshHit = 0;
	Vector s = queryPoint - pos;
	if (shieldBoxHit) shieldMeshHit = shieldMesh.longCollision_test(s, queryDirection) != 0;
	if (hullBoxHit) {
		if (hasSegments)
			hullMeshHit = segmentCollisionTest();
		else
			hullMeshHit = mesh->collision_test(s, queryDirection) != 0;
	}
	return shieldMeshHit || hullMeshHit;
}

void Ship::gridCell(Vector q, int* out0, int* out1, int* out2) const {
	int* out[3] = {out0, out1, out2};
	for (int a = 0; a < 3; a++) {
		float ext = bbMax[a] - bbMin[a];
		// A flat box has one cell across; beyond the box counts as the
		// border cell.
		float v = ext > 0.0f ? (q[a] - bbMin[a]) / ext * SHIP_GRID : 0.0f;
		int i;
		if (!(v >= 1.0f))
			i = 0;
		else if (v >= SHIP_GRID - 1)
			i = SHIP_GRID - 1;
		else
			i = (int)v;
		*out[a] = i;
	}
}

bool Ship::segmentCollisionTest() {
	Vector s = queryPoint - pos;
	Vector d = queryDirection;
	int c[3], last[3];
	gridCell(s, &c[0], &c[1], &c[2]);
	gridCell(s + d, &last[0], &last[1], &last[2]);
	// Walks the cells the segment passes through, in order from its start
	// (a 3-D DDA over the inner cell planes), whichever way it runs.
	const float inf = INFINITY;
	float tMax[3], tDelta[3];
	int step[3];
	for (int a = 0; a < 3; a++) {
		float size = (bbMax[a] - bbMin[a]) / SHIP_GRID;
		step[a] = 0;
		tMax[a] = inf;
		tDelta[a] = inf;
		if (!(size > 0.0f) || d[a] == 0.0f) continue;
		if (d[a] > 0.0f) {
			step[a] = 1;
			if (c[a] < SHIP_GRID - 1) tMax[a] = (bbMin[a] + (float)(c[a] + 1) * size - s[a]) / d[a];
		} else {
			step[a] = -1;
			if (c[a] > 0) tMax[a] = (bbMin[a] + (float)c[a] * size - s[a]) / d[a];
		}
		tDelta[a] = size / fabsf(d[a]);
	}
	bool reachedEnd = false;
	for (int n = 0; n < 3 * SHIP_GRID; n++) {
		const ShipSegment& cell = segments[c[0]][c[1]][c[2]];
		if (cell.count > 0 && mesh->collision_test(s, d, cell.indices, cell.count)) return true;
		if (c[0] == last[0] && c[1] == last[1] && c[2] == last[2]) {
			reachedEnd = true;
			break;
		}
		int a = 0;
		if (tMax[1] < tMax[a]) a = 1;
		if (tMax[2] < tMax[a]) a = 2;
		if (!(tMax[a] <= 1.0f)) break;
		c[a] += step[a];
		// No inner plane lies beyond a border cell.
		if ((step[a] > 0 && c[a] >= SHIP_GRID - 1) || (step[a] < 0 && c[a] <= 0))
			tMax[a] = inf;
		else
			tMax[a] += tDelta[a];
	}
	// Rounding at a cell plane can end the walk a cell short: the end cell
	// is always tried.
	if (!reachedEnd) {
		const ShipSegment& cell = segments[last[0]][last[1]][last[2]];
		if (cell.count > 0 && mesh->collision_test(s, d, cell.indices, cell.count)) return true;
	}
	return false;
}

Vector Ship::getCollisionNormal() const {
	Vector n = shieldMeshHit ? shieldMesh.collisionNormal : mesh->collisionNormal;
	return getRotationMatrix() * n;
}

Vector Ship::getCollisionPoint() const {
	return getRotationMatrix() * mesh->collisionPoint + pos;
}

float Ship::checkForRayCollision(Vector a, Vector b) {
	queryPoint = a;
	queryDirection = b - a;
	modifyIncomingVectors();
	Vector s = queryPoint;
	Vector e = s + queryDirection;
	if (GameBase::checkForRayCollision(s, e) > 0.0f && mesh->collision_test(s - pos, (e - s) * 100.0f))
		return (mesh->collisionPoint + pos - s).magnitude();
	return 0.0f;
}

void Ship::collisionCheck() {
	if (!ownerLevel || velocity.magnitude() < 0.01f) return;
	Vector d = velocity + acceleration;
	if (isCapitalShip()) {
		d += forward * bbMax.z;
		if (d.magnitude() < 1.0f) d.normalize();
		// From the model centre to the nose one step ahead.
		if (!ownerLevel->checkForCollision(pos + modelCenter, d - modelCenter, this)) return;
		Vector step = velocity + acceleration;
		ownerLevel->playSound(SFX_METAL_IMPACT, tk::fmax(0.3f, step.magnitude()), pos);
		pos -= step;
		if (remotePiloted) netPosition -= step;
		Vector n = ownerLevel->getCollisionNormal();
		if (step.magnitude() < 1.0f) step.normalize();
		float q = fabsf(n.dot(n, step) * 1.4f);
		velocity = (velocity + n * q) / 1.4f;
		float speed = velocity.magnitude();
		if (speed > 10.0f) velocity = velocity * (10.0f / speed);
		if (remotePiloted) netVelocity = (netVelocity + n * q) / 1.2f;
		return;
	}
	// The probe reaches past the model box in the direction of motion.
	for (int c = 0; c < 3; c++) d[c] += d[c] < 0.0f ? bbMin[c] : bbMax[c];
	if (d.magnitude() < 1.0f) d.normalize();
	if (!ownerLevel->checkForCollision(pos, d, this)) return;
	Vector step = velocity + acceleration;
	ownerLevel->playSound(SFX_METAL_IMPACT, tk::fmax(0.3f, step.magnitude()), pos);
	pos -= step;
	if (remotePiloted) netPosition -= step;
	Vector n = ownerLevel->getCollisionNormal();
	if (n.magnitude() > 1.0f) {
		// A lengthened normal (shields, AI against capital ships) pushes
		// out at least 4 units.
		if (step.magnitude() < 4.0f) {
			step.normalize();
			step = step * 4.0f;
		}
	} else if (n.dot(n, step) > 0.0f) {
		n = n * -1.0f;
	}
	float q = fabsf(n.dot(n, step) * 1.4f);
	velocity = (velocity + n * q) / 1.2f;
	if (remotePiloted) netVelocity = (netVelocity + n * q) / 1.2f;
}
