// Docking of the player's ship: whether it sits in a docking bay of the
// ship it last touched, and the probe that finds the bay floor.
#include "Ship.h"
#include "SolarSystem.h"

#include <cmath>

// Markers use their scale as half-extent.
bool SolarSystem::proximityCheck(Vector p, const GameBase* box) {
	return fabsf(p.x - box->pos.x) < box->scale.x && fabsf(p.y - box->pos.y) < box->scale.y &&
	       fabsf(p.z - box->pos.z) < box->scale.z;
}

bool SolarSystem::dockingProximity(Vector p) {
	Ship* c = nearestCollider;
	if (!c || !c->inProximity(p)) return false;
	for (LevelMarker* m = c->dockingStations; m; m = m->next)
		if (proximityCheck(c->queryPoint, m)) return true;
	return false;
}

bool SolarSystem::checkNearestCollision(Vector start, Vector delta) {
	Ship* c = nearestCollider;
	if (!c || !c->nearestCollision_test(start, delta)) return false;
	// The hull mesh answered, whatever the shield flags of an older test say.
	lastCollisionNormal = c->getRotationMatrix() * c->GameModel::getCollisionNormal();
	return true;
}
