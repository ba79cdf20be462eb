// A ship's laser guns: volleys by weapon set and aim, the per-tick bolt
// step with its impacts, and the damage a hit does.
#include "Ship.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Globals.h"
#include "Lazers.h"
#include "SolarSystem.h"
#include "SoundSystem.h"

namespace {

// The target lies within about 18 degrees of the nose.
bool targetAhead(const Ship* s) {
	if (!s->targetShip) return false;
	Vector to = s->targetShip->pos - s->pos;
	to.normalize();
	return to.dot(s->forward, to) > 0.95f;
}

// Aim along v that meets the other guns of the volley at a distance that
// grows with the distance to the target's centre.
Vector convergingAim(const Ship* s, Vector v, Vector mount) {
	// Without a bolt speed there is no meeting point: straight along v.
	if (!(s->laserSpeed > 0.0f)) return v;
	const Ship* t = s->targetShip;
	float l = (t->pos + t->modelCenter - mount).magnitude() / s->laserSpeed * 6.0f;
	Vector a = s->pos + v * l - mount;
	a.normalize();
	return a;
}

Vector gunAim(const Ship* s, Vector mount) {
	if (s->aiControlled != AI_CONTROL_NONE) {
		if (targetAhead(s)) return convergingAim(s, s->forward, mount);
		return s->forward;
	}
	if (s->remotePiloted) {
		// The aim point arrives as coefficients along the ship's own axes.
		Vector p = s->pos + s->forward * s->aimPoint.x + s->upAxis * s->aimPoint.y + s->sideAxis * s->aimPoint.z;
		Vector a = p - mount;
		float far = a.magnitude();
		a.normalize();
		if (far > 4000.0f && s->targetShip) {
			if (!targetAhead(s)) return s->forward;
			Vector v = p - s->pos;
			v.normalize();
			return convergingAim(s, v, mount);
		}
		return a;
	}
	Vector p = s->aimPoint;
	Vector c = (p - mount) + s->forward * s->laserSpeed * 3.0f;
	if (c.magnitude() > 4000.0f && s->targetShip && targetAhead(s)) {
		Vector v = p - s->pos;
		v.normalize();
		return convergingAim(s, v, mount);
	}
	c.normalize();
	return c;
}

int levelDifficulty(const SolarSystem* level) {
	if (!level || !level->difficulty) return DIFF_VETERAN;
	return *level->difficulty;
}

// The radio line the player hears for a kill; voiceCooldown is set even
// when the kill has no line.
void killCallOut(SolarSystem* level, Ship* victim) {
	int voice = -1;
	if (victim->isTurret)
		voice = VOICE_NICE_SHOT + rand() % 3;
	else if (victim->allegiance >= 0)
		voice = VOICE_KILL_CHATTER + rand() % 16;
	else if (level->doesShipHaveChild(victim))
		voice = VOICE_NICE_SHOT + rand() % 3;
	if (voice >= 0 && level->sound) level->sound->PlayVoice(voice);
	level->voiceCooldown = 30;
}

}  // namespace

bool Ship::fire_gun() {
	if (shipState == SHIP_INACTIVE) return false;
	int first = 0, end = laserCount;
	if (weaponSetCount > 0 && currentWeaponSet >= 0 && currentWeaponSet < weaponSetCount &&
	    currentWeaponSet < SHIP_WEAPON_SETS) {
		first = weaponSets[currentWeaponSet].first;
		end = weaponSets[currentWeaponSet].last + 1;
	}
	if (gunCooldown > 0) {
		gunCooldown--;
		return false;
	}
	// Weapon sets count laser guns, so a set names cannons; a range beyond
	// them fires nothing there.
	if (first < 0) first = 0;
	if (end > laserCount) end = laserCount;
	bool fired = false;
	if (gunCount > 0 && gunPositions && laserCannons) {
		for (int c = first; c < end; c++) {
			LaserCannon& cannon = laserCannons[c];
			// Each cannon fires from its own mount, wherever the
			// launchers stand in the gun list.
			int g = cannon.mount;
			if (g < 0 || g >= gunCount) continue;
			LevelMarker& m = gunPositions[g];
			m.pos = modifyVector(m.offset);
			if (cannon.Fire(m.pos, gunAim(this, m.pos), laserSpeed)) fired = true;
		}
	}
	gunCooldown = laserCooldown;
	if (fired && ownerLevel) {
		SolarSystem* level = ownerLevel;
		if (this == level->p1Ship) {
			level->playSound(level->gunSource, 1.0f, pos);
		} else if (this == level->nearestShip) {
			if (level->sound)
				level->sound->setSource(&level->nearShipGunSource,
				                        strstr(modelName, "alien") ? SFX_CANNON_YELLOW : SFX_LASER_BLUE);
			level->playSound(level->nearShipGunSource, 1.0f, pos);
		}
	}
	return true;
}

void Ship::checkLaserCollision() {
	if (!ownerLevel) return;
	SolarSystem* level = ownerLevel;
	// Most bolts fly far from every ship: the level's grid tells so at
	// once while the update walks the ships (and no billboard stands in
	// the way), as the full test below would.
	const ShipGrid& grid = level->shipGrid;
	bool quick = grid.active() && !level->billboardList;
	for (int i = 0; i < laserCount && laserCannons; i++) {
		LaserCannon& c = laserCannons[i];
		for (int l = 0; l < c.boltCount && c.bolts; l++) {
			Laser& b = c.bolts[l];
			if (!b.active) continue;
			if (!b.exploding &&
			    !(quick && grid.clearOf(b.boltPosition, (b.boltVelocity * 3.0f).magnitude(), this, carrier)) &&
			    level->checkForLaserCollision(i, l, this)) {
				float gain = 1.5f;
				if (level->sound && !level->sound->checkForVoiceSilence()) gain = 0.5f;
				if (b.size < gain) gain = b.size;
				if (level->impactSourceIndex < 0 || level->impactSourceIndex > 2) level->impactSourceIndex = 0;
				if (level->playSound(level->impactSources[(int)level->impactSourceIndex], gain, b.boltPosition)) {
					level->impactSourceIndex++;
					if (level->impactSourceIndex > 2) level->impactSourceIndex = 0;
				}
				b.explode();
			}
			b.Update();
		}
	}
	missileStep();
}

void Ship::damage(Ship* attacker, int cannonIndex, int boltIndex, float factor) {
	SolarSystem* level = ownerLevel;
	Ship* p1 = level ? level->p1Ship : nullptr;
	// Another player's ship takes its damage on its own client.
	bool otherPlayer = remotePiloted && aiControlled == AI_CONTROL_NONE;
	bool alive = deathTimer == 0 && shipState != SHIP_INACTIVE;

	if (cannonIndex < 0) {
		// A missile: its carrier is the ship that launched it.
		Ship* launcher = attacker ? attacker->carrier : nullptr;
		if (launcher) harm.set(HARM_MISSILE, launcher->shipName, launcher->allegiance, launcher->isTurret != 0);
		else harm.set(HARM_MISSILE, "", -1, false);
		int dmg = 250 + rand() % 50;
		if (currentShield > 0) {
			int rest = dmg - currentShield;
			if (rest >= 0)
				currentShield = 0;
			else
				currentShield -= dmg;
			dmg = rest;
		}
		if (dmg > 0) {
			// Unlike a bolt, a missile takes hull points from another
			// player's ship here too; only the kill waits for its client.
			currentHull -= dmg;
			if (currentHull <= 0 && alive &&
			    (!remotePiloted || (aiControlled != AI_CONTROL_NONE && launcher && launcher == p1))) {
				if (level && launcher && launcher == p1) killCallOut(level, this);
				if (level) level->destroyShip(this);
				pendingKill = 1;
			}
		}
	} else {
		// A bolt that names no cannon or bolt of the attacker does nothing.
		if (!attacker || !attacker->laserCannons || cannonIndex >= attacker->laserCount) return;
		LaserCannon& c = attacker->laserCannons[cannonIndex];
		harm.set(HARM_BOLT, attacker->shipName, attacker->allegiance, attacker->isTurret != 0);
		int dmg = (int)((float)(hullMeshHit ? c.hullDamage : c.shieldDamage) * factor);
		if (c.bolts && boltIndex >= 0 && boltIndex < c.boltCount) {
			float size;
			if (levelDifficulty(level) == DIFF_ROOKIE) {
				size = (float)dmg / 10.0f;
			} else {
				float l = logf((float)(dmg - 10 > 1 ? dmg - 10 : 1));
				size = (float)(dmg < 10 ? dmg : 10) / 10.0f + l * l / 10.0f;
			}
			c.bolts[boltIndex].size = size;
		}
		if (hullMeshHit) {
			if (!otherPlayer) currentHull -= dmg;
			if (currentHull <= 0 && alive && !otherPlayer) {
				if (level) level->destroyShip(this);
				if (level && attacker == p1) killCallOut(level, this);
				pendingKill = 1;
			}
		} else if (!otherPlayer) {
			currentShield -= dmg;
		}
	}

	ticksSinceHit = 0;
	if (aiControlled != AI_CONTROL_NONE && (aiMode == AI_MODE_PATROL_OUT || aiMode == AI_MODE_PATROL_BACK))
		switchToAttackMode();
	if (pendingKill == 1 && attacker) {
		if (attacker->aiMode == AI_MODE_MISSILE && attacker->carrier)
			killerID = attacker->carrier->shipID;
		else
			killerID = attacker->shipID;
	}
}
