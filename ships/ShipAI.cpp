// The computer pilot: target search, the mode machine of attack, wander,
// patrol, go-to and missile homing, bursts of fire, radio calls, and the
// autopilot that turns a heading into pitch and yaw. One tick per call;
// nothing here allocates. rand() is the only source of chance.
#include "Ship.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Globals.h"
#include "Lazers.h"
#include "ShipAI.h"
#include "SolarSystem.h"
#include "SoundSystem.h"

namespace {

float dot3(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float minf(float a, float b) { return a < b ? a : b; }

// desiredDir is kept with x negated; the pilot thinks in world directions.
Vector flipX(Vector v) { return Vector(-v.x, v.y, v.z); }

void playVoice(SolarSystem* level, int id) {
	if (level && level->sound) level->sound->PlayVoice(id);
}

bool targetsPlayer(const Ship* s, const Ship* target) {
	return s->ownerLevel && target && target == s->ownerLevel->p1Ship;
}

}  // namespace

// ------------------------------------------------------------ decisions

int aiDifficulty(const Ship* s) {
	if (!s || !s->ownerLevel || !s->ownerLevel->difficulty) return DIFF_ROOKIE;
	return *s->ownerLevel->difficulty;
}

float aiTrainAim(float q, bool inCone, int difficulty) {
	if (!inCone) return q - 0.033f > 0.0f ? q - 0.033f : 0.0f;
	if (difficulty == DIFF_VETERAN) return minf(1.0f, q + 0.0055f);
	if (difficulty == DIFF_ACE) return minf(1.0f, q + 0.022f);
	return q;
}

float aiManoeuvreFactor(Vector lastForward, Vector forward, Vector lastVelocity, Vector velocity, int difficulty) {
	float a = 1.0f - (dot3(lastForward, forward) + 1.0f) / 2.0f;
	float b = 0.0f;
	float speed = velocity.magnitude();
	if (speed > 0.1f) b = fabsf(1.0f - lastVelocity.magnitude() / speed);
	// Aces read a turning target better than the others.
	float k = difficulty == DIFF_ACE ? 3.0f : 10.0f;
	a = minf(1.0f, k * a);
	b = minf(1.0f, k * b);
	// A turn past straight back gives a above 1 only by rounding.
	if (a < 0.0f) a = 0.0f;
	return (1.0f - a) * (1.0f - b);
}

int aiRestTicks(float distance, bool turret) {
	if (!(distance > 0.0f)) return 0;
	float t = distance * 10.0f / (turret ? 2000.0f : 1000.0f);
	// Far targets only lengthen the rest; keep the int in range.
	if (t > 100000.0f) t = 100000.0f;
	return (int)t;
}

bool aiChargeAllows(int difficulty, float aimQuality, float charge, float capacity) {
	if (difficulty <= DIFF_ROOKIE) return true;
	// A cannon that can hold nothing has nothing to wait for.
	float fill = capacity > 0.0f ? charge / capacity : 1.0f;
	return 3.0f * aimQuality > 1.0f - fill;
}

int aiRulingCannon(const Ship* s) {
	if (s->weaponSetCount <= 0 || !s->laserCannons) return -1;
	int set = s->currentWeaponSet;
	if (set < 0 || set >= s->weaponSetCount || set >= SHIP_WEAPON_SETS) return -1;
	int gun = s->weaponSets[set].first;
	if (gun < 0 || gun >= s->laserCount) return -1;
	return gun;
}

bool aiIsTargetCandidate(const Ship* self, const Ship* o, const Ship* player, bool firstPass) {
	if (!o || o == self) return false;
	if (o->allegiance < 0 || o->allegiance == self->allegiance) return false;
	if (o->shipState == SHIP_INACTIVE) return false;
	if (!firstPass) return true;
	bool selfCapital = self->isCapitalShip();
	bool otherCapital = o->isCapitalShip();
	if ((selfCapital || otherCapital) &&
	    !(selfCapital && otherCapital && (o->aiControlled != AI_CONTROL_NONE || o == player)))
		return false;
	return !o->isTurret;
}

bool aiEngagesFromPatrol(int routine, float distance) {
	switch (routine) {
	case AI_ROUTINE_STANDARD:
	case AI_ROUTINE_STANDARD_ALT:
	case AI_ROUTINE_PERSISTENT:
		return distance < AI_ENGAGE_RANGE;
	case AI_ROUTINE_CLOSE_GUARD:
		return rand() % 10 == 0 && distance < AI_GUARD_RANGE;
	default:
		return false;	// escorts and higher routines never engage from patrol
	}
}

Ship* aiNearestEscortCarrier(const Ship* s) {
	if (!s->ownerLevel) return nullptr;
	Ship* best = nullptr;
	float bestDistance = AI_ESCORT_SEARCH;
	for (Ship* o = s->ownerLevel->shipList; o; o = o->nextShip) {
		if (o == s || !o->isCapitalShip() || !strstr(o->modelName, "icarus")) continue;
		float d = (o->pos - s->pos).magnitude();
		if (d < bestDistance) {
			bestDistance = d;
			best = o;
		}
	}
	return best;
}

bool aiEscortDestination(const Ship* escort, Vector pos, Vector* destination) {
	Vector up = escort->upAxis;
	float h = escort->bbMax.y;
	if (!(dot3(pos - (escort->pos + up * (h * 0.2f)), up) < 0.0f)) return false;
	*destination = escort->pos + up * h + up * 300.0f;
	return true;
}

Vector aiBreakOffHeading(const Ship* s) {
	Vector h;
	if (s->currentShield < s->maxShield && s->targetShip) {
		h = s->pos - s->targetShip->pos;
	} else {
		h.x = (float)(rand() % 100 - 50) / 50.0f;
		h.y = (float)(rand() % 100 - 50) / 50.0f;
		h.z = (float)(rand() % 100 - 50) / 50.0f;
	}
	h.normalize();
	return h;
}

// ----------------------------------------------------------- mode steps

void aiAttackStep(Ship* s, Ship* t) {
	int difficulty = aiDifficulty(s);
	if (s->weaponSetCount > 1) s->currentWeaponSet = t->currentShield <= 0 ? WEAPONSET_HULL : WEAPONSET_SHIELD;
	Vector v = t->pos - s->pos;
	float distance = v.magnitude();
	// Bolt flight time in ticks; a ship with no bolt speed does not lead.
	float flight = s->laserSpeed > 0.0f ? distance / (3.0f * s->laserSpeed) : 0.0f;
	Vector u = v;
	u.normalize();
	s->aimQuality = aiTrainAim(s->aimQuality, dot3(u, s->forward) > 0.6f || s->isCapitalShip(), difficulty);
	s->aimQuality *= aiManoeuvreFactor(s->lastTargetForward, t->forward, s->lastTargetVelocity, t->velocity, difficulty);
	s->lastTargetForward = t->forward;
	s->lastTargetVelocity = t->velocity;
	s->desiredDir = t->pos + t->velocity * (flight * s->aimQuality) - s->pos;
	s->move_forward();
	s->desiredDir.normalize();
	if (dot3(s->desiredDir, s->forward) > 0.8f || s->isCapitalShip()) aiBurstStep(s, t, distance);
}

void aiBurstStep(Ship* s, Ship* t, float distance) {
	if (s->burstCounter <= 0) {
		s->restCounter--;
		if (s->restCounter <= 0) s->burstCounter = AI_BURST_SHOTS;
		return;
	}
	s->burstCounter--;
	int difficulty = aiDifficulty(s);
	bool pull = true;
	int cannon = aiRulingCannon(s);
	if (cannon >= 0)
		pull = aiChargeAllows(difficulty, s->aimQuality, s->laserCannons[cannon].charge,
		                      s->laserCannons[cannon].capacity);
	if (pull) s->fire_gun();
	SolarSystem* level = s->ownerLevel;
	if (s->aimQuality > 0.3f) {
		// The computer warns of a ship that could lock on, once in a while.
		if (targetsPlayer(s, t) && level->warningCooldown <= 0 && s->launcherCount > 0 && s->missileAmmo > 0) {
			playVoice(level, VOICE_COMPUTER_WARNING4);
			level->warningCooldown = 800;
		}
		if (s->aimQuality > 0.5f && s->fireMissile() && targetsPlayer(s, t) && level->voiceCooldown <= 0) {
			playVoice(level, VOICE_MISSILE_LOCK);
			level->voiceCooldown = 30;
		}
	}
	if (s->burstCounter == 0) s->restCounter = aiRestTicks(distance, s->isTurret != 0);
}

void aiWanderStep(Ship* s) {
	s->move_forward();
	// A roll timer from the network may be negative: that is no roll.
	if (s->rollTimer <= 0) {
		if (s->rollDirection == 0)
			s->tilt_left(0.15f);
		else
			s->tilt_right(0.15f);
		s->pitch_up(0.15f);
		if (rand() % 50 == 0) s->rollTimer = rand() % 70 + 10;
	} else {
		if (s->rollDirection == 0)
			s->tilt_left(0.6f);
		else
			s->tilt_right(0.6f);
		s->rollTimer--;
		if (s->rollTimer == 0) s->rollDirection = rand() % 2;
	}
}

void aiMissileStep(Ship* s) {
	s->move_forward();
	Ship* t = s->targetShip;
	if (!t) {
		s->desiredDir = s->forward;
		return;
	}
	Vector aim = t->pos + t->rotatedCenter;
	s->desiredDir = aim - s->pos;
	s->desiredDir.normalize();
	if (dot3(s->desiredDir, s->forward) < 0.0f) {
		// Passed it: fly straight on.
		SolarSystem* level = s->ownerLevel;
		if (level && s->carrier && s->carrier == level->p1Ship && level->voiceCooldown <= 0) {
			playVoice(level, VOICE_MISSED + rand() % 4);
			level->voiceCooldown = 30;
		}
		s->targetShip = nullptr;
		s->desiredDir = s->forward;
		return;
	}
	float range = (aim - s->pos).magnitude();
	float speed = (s->velocity + s->acceleration).magnitude();
	float lead = speed > 0.0f ? range / speed / 2.0f : 30.0f;
	if (lead > 30.0f) lead = 30.0f;
	Vector point = t->isTurret ? aim : aim + t->velocity * lead;
	s->desiredDir = point - s->pos;
	// The missile keeps its speed and flies where it points.
	s->velocity = s->forward * s->velocity.magnitude();
}

void aiEngagementStep(Ship* s) {
	Ship* t = s->targetShip;
	if (!t) return;
	float distance = (t->pos - s->pos).magnitude();
	if (s->aiMode == AI_MODE_PATROL_OUT || s->aiMode == AI_MODE_PATROL_BACK) {
		if (aiEngagesFromPatrol(s->aiRoutine, distance)) s->switchToAttackMode();
		return;
	}
	if (s->aiRoutine == AI_ROUTINE_CLOSE_GUARD) {
		if (rand() % 10 == 0 && distance > AI_GUARD_RANGE) {
			s->aiMode = AI_MODE_PATROL_OUT;
			s->aiTimer = rand() % 200 + 200;
		}
	} else if (s->aiRoutine == AI_ROUTINE_ESCORT) {
		if (rand() % 10 == 0) s->escort = aiNearestEscortCarrier(s);
		Vector point;
		if (s->escort && aiEscortDestination(s->escort, s->pos, &point)) {
			s->destination = point;
			s->aiMode = AI_MODE_GOTO;
		}
	}
}

// Turn onto a break-off heading before wandering off; wandering steers by
// rolls only and would otherwise carry the pilot on through its target.
static void breakOff(Ship* s) {
	s->desiredDir = flipX(aiBreakOffHeading(s));
	s->aiMode = AI_MODE_TURN;
}

void aiTimerExpired(Ship* s) {
	switch (s->aiMode) {
	case AI_MODE_ATTACK:
		if (!s->targetShip) {
			s->switchToAttackMode();
			break;
		}
		switch (s->aiRoutine) {
		case AI_ROUTINE_STANDARD:
		case AI_ROUTINE_STANDARD_ALT:
		case AI_ROUTINE_ESCORT:
			breakOff(s);
			break;
		case AI_ROUTINE_PERSISTENT:
			if (aiDifficulty(s) == DIFF_ACE)
				s->switchToAttackMode();
			else
				breakOff(s);
			break;
		case AI_ROUTINE_CLOSE_GUARD:
			s->switchToAttackMode();
			break;
		default:
			break;
		}
		if (!s->isCapitalShip()) {
			// Strayed too far from home: fly back to the mothership.
			Ship* m = s->nearestMothership();
			if (m && s->ownerLevel && (m->pos - s->pos).magnitude() > (float)s->ownerLevel->globalRange) {
				s->destination = m->pos;
				s->aiMode = AI_MODE_GOTO;
			}
		}
		s->aiTimer = rand() % 200 + 200;
		break;
	case AI_MODE_TURN:
		// A turn the ship cannot finish (a turret at its pitch limit)
		// ends here.
		s->aiMode = AI_MODE_WANDER;
		s->aiTimer = 200;
		break;
	case AI_MODE_WANDER:
		s->switchToAttackMode();
		s->aiTimer = rand() % 400 + 400;
		break;
	case AI_MODE_PATROL_OUT:
		s->aiMode = AI_MODE_PATROL_BACK;
		s->aiTimer = rand() % 200 + 200;
		break;
	case AI_MODE_PATROL_BACK:
		s->aiMode = AI_MODE_PATROL_OUT;
		s->aiTimer = rand() % 100 + 100;
		break;
	default:
		s->aiTimer = 200;
		break;
	}
	// Capital ships keep every state twice as long.
	if (s->isCapitalShip()) s->aiTimer *= 2;
}

// ----------------------------------------------------------------- Ship

void Ship::updateAI() {
	// A dormant ship waits for its trigger.
	if (shipState == SHIP_PARKED) return;
	if (!targetShip && aiMode != AI_MODE_MISSILE && rand() % 20 != 0) findClosestTarget();

	if (aiRoutine < 0) {
		// Cruise: straight along the heading, then jump to travel speed.
		autopilot();
		move_forward();
		if (dot3(forward, flipX(desiredDir)) > 0.99f) velocity = forward * 100.0f;
		return;
	}

	// The modes work on the world heading; one that sets none keeps the
	// last one.
	desiredDir = flipX(desiredDir);
	switch (aiMode) {
	case AI_MODE_ATTACK:
		if (targetShip)
			aiAttackStep(this, targetShip);
		else
			aiMode = AI_MODE_WANDER;
		break;
	case AI_MODE_TURN:
		move_forward();
		if (dot3(forward, desiredDir) > 0.99f) aiMode = AI_MODE_WANDER;
		break;
	case AI_MODE_WANDER:
		aiWanderStep(this);
		break;
	case AI_MODE_PATROL_OUT:
		desiredDir = pos - homePos;
		move_forward();
		break;
	case AI_MODE_PATROL_BACK:
		desiredDir = homePos - pos;
		move_forward();
		break;
	case AI_MODE_GOTO:
		desiredDir = destination - pos;
		move_forward();
		if ((destination - pos).magnitude() < AI_GOTO_ARRIVAL) switchToAttackMode();
		break;
	case AI_MODE_MISSILE:
		aiMissileStep(this);
		break;
	default:
		break;
	}
	aiEngagementStep(this);

	// Also catches a heading that is not a number or not finite.
	float m = desiredDir.magnitude();
	if (!(m >= 0.1f) || !std::isfinite(m)) desiredDir = Vector(0, 0, 1);
	desiredDir = flipX(desiredDir);
	desiredDir.normalize();

	aiTimer--;
	if (aiTimer < 0) aiTimerExpired(this);

	if (aiMode != AI_MODE_WANDER) autopilot();
}

void Ship::autopilot() {
	Vector d = flipX(desiredDir);
	float a = dot3(d, upAxis);
	float b = dot3(d, sideAxis);
	// A heading written from outside that is no number: hold the nose.
	if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(dot3(d, forward))) {
		a = 0.0f;
		b = 0.0f;
		d = forward;
	}
	// Straight behind, the nose gets almost no command either way: pick a
	// way round. A turret turns round by yaw; its pitch is limited.
	if (dot3(d, forward) < -0.95f) {
		if (!isTurret && fabsf(a) < 0.2f) a = a < 0.0f ? -0.2f : 0.2f;
		if (fabsf(b) < 0.2f) b = b < 0.0f ? -0.2f : 0.2f;
	}
	float pitch = clampf(a / 0.05f, -1.0f, 1.0f);
	float yaw = clampf(b / 0.05f, -1.0f, 1.0f);
	// Damp the turn rate as the nose comes onto the heading.
	float dp = (1.0f - minf(1.0f, fabsf(a) / 0.2f)) * 0.6f;
	float dy = (1.0f - minf(1.0f, fabsf(b) / 0.2f)) * 0.6f;
	if (aiMode != AI_MODE_MISSILE) {
		pitch = minf(pitch, 0.8f);
		yaw = minf(yaw, 0.8f);
	}
	angularImpulse.y = -rotationSpeed * yaw - angularVelocity.y * dy;
	angularImpulse.x = rotationSpeed * pitch - angularVelocity.x * dp;
}

float Ship::findClosestTarget() {
	targetShip = nullptr;
	if (!ownerLevel) return 0.0f;
	float best = (float)ownerLevel->globalRange;
	if (aiRoutine == AI_ROUTINE_ESCORT) {
		Ship* p = ownerLevel->p1Ship;
		if (p == this) return best;
		// An escort hunts the player, unless it flies on the player's own
		// side: then it picks its targets like any other pilot.
		if (!p || p->allegiance != allegiance) {
			targetShip = p;
			return p ? (p->pos - pos).magnitude() : best;
		}
	}
	for (int pass = 0; pass < 2 && !targetShip; pass++) {
		for (Ship* o = ownerLevel->shipList; o; o = o->nextShip) {
			if (!aiIsTargetCandidate(this, o, ownerLevel->p1Ship, pass == 0)) continue;
			float d = (o->pos - pos).magnitude();
			if (d < best) {
				best = d;
				targetShip = o;
			}
		}
	}
	return best;
}

Ship* Ship::nearestMothership() {
	if (!ownerLevel) return nullptr;
	Ship* best = nullptr;
	float bestDistance = AI_MOTHERSHIP_SEARCH;
	for (Ship* o = ownerLevel->shipList; o; o = o->nextShip) {
		if (o == this || !o->isCapitalShip() || o->allegiance != allegiance) continue;
		float d = (o->pos - pos).magnitude();
		if (d < bestDistance) {
			bestDistance = d;
			best = o;
		}
	}
	return best;
}

Ship* Ship::switchToAttackMode() {
	findClosestTarget();
	if (targetShip)
		aiMode = AI_MODE_ATTACK;
	else if (aiMode == AI_MODE_PATROL_BACK)
		aiMode = AI_MODE_PATROL_OUT;
	else
		aiMode = AI_MODE_PATROL_BACK;	// from patrolling out and from any other mode
	aiTimer = rand() % 200 + 200;
	return this;
}
