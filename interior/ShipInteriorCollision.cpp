#include "ShipInterior.h"

namespace {

bool insideBox(const Platform* p, Vector v) {
	for (int k = 0; k < 3; k++)
		if (!(v[k] >= p->worldMin[k] && v[k] <= p->worldMax[k])) return false;
	return true;
}

}  // namespace

void ShipInterior::checkForCollision(playerBase* mover) {
	if (!mover) return;
	mover->hitX = mover->hitY = mover->hitZ = 0;
	for (collisionCursor = platforms; collisionCursor; collisionCursor = collisionCursor->next)
		collisionCursor->collisionCheck(mover);
	if (!mover->hitX && !mover->hitZ) mover->onLadder = 0;
}

float ShipInterior::checkForRayCollision(Vector start, Vector end) {
	float best = 9999.0f;
	rayHitPoint = Vector(0, -1000, 0);
	Vector ray = (end - start) * 100.0f;
	for (Platform* p = platforms; p; p = p->next) {
		// A platform whose box holds the start (a room the shooter stands
		// in) has no entry face: its box distance is where the shot leaves
		// it, beyond the walls, so it is always searched.
		float d = p->GameBase::checkForRayCollision(start, end);
		if (!(d > 0.0f && d < best) && !insideBox(p, start)) continue;
		if (!p->boundary.longCollision_test(start - p->pos, ray)) continue;
		Vector h = p->boundary.collisionPoint + p->pos;
		float dist = (h - start).magnitude();
		// The mesh hit may lie farther than the box face it was found by.
		if (dist < best) {
			best = dist;
			rayHitPoint = h;
		}
	}
	return best;
}

bool ShipInterior::checkForRayVisibility(Vector start, Vector end) {
	// The sight line ends at its end point: a wall behind the target does
	// not hide it.
	Vector ray = end - start;
	for (Platform* p = platforms; p; p = p->next) {
		// A segment that starts or ends inside the box crosses no face of
		// it, yet the platform's walls may stand between its ends.
		if (!(p->GameBase::checkForRayCollision(start, end) > 0.0f) && !insideBox(p, start) && !insideBox(p, end))
			continue;
		if (p->boundary.threadSafe_collision_test(start - p->pos, ray)) return false;
	}
	return true;
}

int ShipInterior::getNearestDockingIndex(Vector point) {
	int best = -1;
	float bestDistance = 99999.0f;
	int i = 0;
	for (dockingCursor = dockingAreas; dockingCursor; dockingCursor = dockingCursor->next, i++) {
		float d = (dockingCursor->pos - point).magnitude();
		if (d < bestDistance) {
			bestDistance = d;
			best = i;
		}
	}
	return best;
}

Vector ShipInterior::checkNearestCollision(Vector start, Vector end) {
	Vector kept(-10000, -10000, -10000);
	bool found = false;
	for (platformCursor = platforms; platformCursor; platformCursor = platformCursor->next) {
		if (!platformCursor->nearestCollision_test(start, end)) continue;
		Vector h = platformCursor->getCollisionPoint();
		if (!found || (h - start).magnitude() < (kept - start).magnitude()) kept = h;
		found = true;
	}
	return kept;
}

Vector ShipInterior::getLevelPosition(Vector v) const {
	Vector size = boundsMax - boundsMin;
	Vector r;
	for (int k = 0; k < 3; k++) r[k] = size[k] != 0.0f ? (v[k] - boundsMin[k]) / size[k] : 0.0f;
	return r;
}

Vector ShipInterior::getAbsolutePosition(Vector v) const {
	Vector size = boundsMax - boundsMin;
	return Vector(boundsMin.x + size.x * v.x, boundsMin.y + size.y * v.y, boundsMin.z + size.z * v.z);
}
