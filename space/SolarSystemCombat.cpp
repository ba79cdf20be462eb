// Collisions, laser hits, destruction and respawn of the level's ships, and
// the end of a mission countdown. These run inside the level update, which
// holds shipCursor: the walks here use innerShipCursor or locals.
#include "SolarSystem.h"

#include <cstdlib>

#include "Globals.h"
#include "Lazers.h"
#include "MissionNode.h"
#include "Ship.h"
#include "SoundSystem.h"
#include "SpaceBillboard.h"

namespace {

bool onChain(Ship* const* chain, int depth, const Ship* s) {
	for (int i = 0; i < depth; i++)
		if (chain[i] == s) return true;
	return false;
}

}  // namespace

bool SolarSystem::checkForCollision(Vector start, Vector delta, Ship* ship) {
	if (!ship) return false;
	float reach = ship->velocity.magnitude();
	// The ships near enough for the distance test below, in list order, or
	// the whole list.
	bool near = shipGrid.gather(ship->pos, reach);
	int k = 0;
	for (innerShipCursor = near ? shipGrid.found(0) : shipList; innerShipCursor;
	     innerShipCursor = near ? shipGrid.found(++k) : innerShipCursor->nextShip) {
		Ship* s = innerShipCursor;
		if (s == ship || s == ship->carrier || s->carrier == ship) continue;
		if (!((s->pos - ship->pos).magnitude() < reach + 2.0f * s->shipRadius)) continue;
		if (!s->inProximity(ship, start, delta)) continue;
		if (ship == p1Ship) nearestCollider = s;
		if (!s->collision_test()) continue;
		Vector n = s->getCollisionNormal();
		float m = n.magnitude();
		n = m > 0.001f ? n / m : Vector(0, 1, 0);
		if (s->shieldMeshHit || (ship->aiControlled != AI_CONTROL_NONE && s->isCapitalShip())) n = n * 1.2f;
		lastCollisionNormal = n;
		innerShipCursor = nullptr;
		if (ship->aiMode == AI_MODE_MISSILE) {
			destroyShip(ship);
			s->damage(ship, -1, -1, 1.0f);
		}
		return true;
	}
	innerShipCursor = nullptr;
	for (SpaceBillboard* b = billboardList; b; b = b->nextBillboard) {
		if (b->inProximity(ship, start, delta) && b->collision_test()) {
			lastCollisionNormal = b->getCollisionNormal();
			return true;
		}
	}
	return false;
}

float SolarSystem::laserDamageFactor(const Ship* shooter, const Ship* victim) const {
	// Another networked player's bolt on the local ship counts once; the
	// side rule below would give the same, since the victim shares the
	// player's side by definition.
	if (shooter && shooter->remotePiloted && shooter->aiControlled == AI_CONTROL_NONE && victim == p1Ship)
		return 1.0f;
	int diff = difficulty ? *difficulty : DIFF_VETERAN;
	if (diff != DIFF_ROOKIE && diff != DIFF_VETERAN) return 1.0f;
	if (victim == p1Ship || (p1Ship && victim->allegiance == p1Ship->allegiance)) return 0.5f;
	if (victim->allegiance < 0) return 1.0f;
	return 2.0f;
}

void SolarSystem::recordPassingBolt(Laser* bolt, float distance) {
	if (!(distance < nearestBoltDistances[0])) return;
	if (nearestBolts[0] && !((nearestBolts[0]->boltVelocity - bolt->boltVelocity).magnitude() > 0.2f)) return;
	for (int i = 2; i > 0; i--) {
		nearestBolts[i] = nearestBolts[i - 1];
		nearestBoltDistances[i] = nearestBoltDistances[i - 1];
	}
	nearestBolts[0] = bolt;
	nearestBoltDistances[0] = distance;
}

bool SolarSystem::checkForLaserCollision(int cannon, int bolt, Ship* shooter) {
	if (!shooter || !shooter->laserCannons || cannon < 0 || cannon >= shooter->laserCount) return false;
	LaserCannon& c = shooter->laserCannons[cannon];
	if (!c.bolts || bolt < 0 || bolt >= c.boltCount) return false;
	Laser& b = c.bolts[bolt];
	Vector step = b.boltVelocity * 3.0f;
	float reach = step.magnitude();
	bool near = shipGrid.gather(b.boltPosition, reach);
	int k = 0;
	for (Ship* s = near ? shipGrid.found(0) : shipList; s; s = near ? shipGrid.found(++k) : s->nextShip) {
		if (s == shooter || s == shooter->carrier) continue;
		float limit = reach + 2.0f * s->shipRadius;
		Vector v = b.boltPosition - s->pos;
		// Most ships a bolt is tested against are far from it.
		if (ShipGrid::clearlyBeyond(v, limit)) continue;
		float d = v.magnitude();
		if (!(d < limit)) continue;
		if (s == p1Ship) recordPassingBolt(&b, d);
		if (!s->inProximity(nullptr, b.boltPosition, step)) continue;
		if (!s->collision_test()) continue;
		if (s == p1Ship && s->currentShield <= 0 && s->currentHull == s->maxHull && sound)
			sound->PlayVoice(VOICE_COMPUTER_WARNING2);
		if (impactSourceIndex < 0 || impactSourceIndex > 2) impactSourceIndex = 0;
		if (sound)
			sound->setSource(&impactSources[(int)impactSourceIndex],
			                 s->hullMeshHit ? SFX_LASER_EXPLOSION : SFX_SHIELD_HIT);
		s->damage(shooter, cannon, bolt, laserDamageFactor(shooter, s));
		return true;
	}
	for (SpaceBillboard* bb = billboardList; bb; bb = bb->nextBillboard)
		if (bb->inProximity(nullptr, b.boltPosition, step) && bb->collision_test()) return true;
	return false;
}

void SolarSystem::checkObjectives(Ship* destroyed) {
	checkMissionObjective();
	if (destroyed && destroyed == p1Ship) setMissionState(MISSION_STATE_OVER);
}

// One ship and, through the chain, what it carries. chain holds the
// carriers above s, so a loop of carriers ends instead of recursing for
// ever.
void SolarSystem::destroyShipChain(Ship* s, Ship** chain, int depth) {
	playSound(s->isCapitalShip() ? SFX_CAPITAL_EXPLOSION : SFX_SMALL_EXPLOSION, 2.0f, s->pos);
	if (s == p1Ship && s->deathTimer == 0 && s->shipState != SHIP_INACTIVE) {
		// Named for the death notice: a carrier's death takes its docked
		// ships, else the last hit (or what the caller noted) did it.
		if (depth > 0)
			playerDeath.set(HARM_CARRIER, chain[depth - 1]->shipName, chain[depth - 1]->allegiance, false);
		else
			playerDeath = s->harm;
		playerDeaths++;
	}
	s->harm = DeathCause();
	s->destroy();
	hideShip(s);
	if (p1Ship && p1Ship->targetShip == s) {
		p1Ship->targetShip = findNextTarget();
		p1Ship->lockCounter = 0;
	}
	chain[depth] = s;
	if (depth + 1 < MAX_CARRIER_DEPTH) {
		for (Ship* c = shipList; c; c = c->nextShip)
			if (c->carrier == s && !onChain(chain, depth + 1, c)) destroyShipChain(c, chain, depth + 1);
	}
	checkObjectives(s);
}

void SolarSystem::destroyShip(Ship* ship) {
	if (!ship) return;
	Ship* chain[MAX_CARRIER_DEPTH];
	destroyShipChain(ship, chain, 0);
}

void SolarSystem::respawnShipChain(Ship* s, Vector position, Ship* c, Ship** chain, int depth) {
	if (s->isCapitalShip()) {
		s->respawn(s->homePos, nullptr);
	} else {
		s->respawn(position, c);
		if (s == p1Ship) nearestCollider = c;
	}
	chain[depth] = s;
	if (depth + 1 >= MAX_CARRIER_DEPTH) return;
	for (Ship* t = shipList; t; t = t->nextShip)
		if (t->isTurret && t->carrier == s && !onChain(chain, depth + 1, t))
			respawnShipChain(t, position, c, chain, depth + 1);
}

void SolarSystem::respawnShip(Ship* s, Vector position, Ship* c) {
	bool listed = false;
	for (Ship* o = shipList; o && !listed; o = o->nextShip) listed = o == s;
	if (!listed) return;
	Ship* chain[MAX_CARRIER_DEPTH];
	respawnShipChain(s, position, c, chain, 0);
}
