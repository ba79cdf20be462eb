// The space level's tick: ships, planets, billboards and lights, the AI ship
// whose state goes out with the next full update, the engine drone of the
// nearest ship and the hum of bolts passing the player, the mission
// triggers, the missile-lock beeps and the voice cool-downs. Also the
// mission's ends that the level decides: the objective after a ship is
// destroyed and the frames of a running countdown.
#include "SolarSystem.h"

#include <AL/al.h>
#include <cstdlib>
#include <cstring>

#include "Lazers.h"
#include "Light.h"
#include "MissionNode.h"
#include "Planet.h"
#include "Ship.h"
#include "SoundSystem.h"
#include "SpaceBillboard.h"

namespace {

// OpenAL refuses a pitch of 0 (and a stalled source is silence anyway), so
// the ambience never goes below this.
const float MIN_PITCH = 0.01f;

// Ticks a target may stay unseen, and the target list unchanged, before the
// player's target moves on to the first listed ship.
const int TARGET_UNSEEN_TICKS = 45;

// The lock is complete at this many ticks in the aiming cone.
const int LOCK_TICKS = 45;

// Chance 1 in this many per frame that a neutral ship in the countdown's
// zone is destroyed before the countdown ends.
const int COUNTDOWN_DEBRIS_CHANCE = 100000;

// Cool-downs only matter at or below 0; the floor keeps them from wrapping
// in a game left running for years.
const int COOLDOWN_FLOOR = -1000000;

float maxf(float a, float b) { return a > b ? a : b; }

// Unit vector from b to a, or zero when the two coincide.
Vector directionBetween(Vector a, Vector b) {
	Vector d = a - b;
	float m = d.magnitude();
	return m > 0.0001f ? d / m : Vector();
}

bool withinRange(const GameBase* zone, Vector p) { return (p - zone->pos).magnitude() < zone->bbMax.x; }

// Computer-flown, not destroyed and on one of the two fighting sides.
bool liveEnemy(const Ship* s) {
	return s->aiControlled != AI_CONTROL_NONE && s->shipState != SHIP_INACTIVE &&
	       (s->allegiance == ALLEGIANCE_HOSTILE || s->allegiance == ALLEGIANCE_ALIEN);
}

void countDown(int* cooldown) {
	if (*cooldown > COOLDOWN_FLOOR) (*cooldown)--;
}

}  // namespace

void SolarSystem::Update(bool editing, unsigned char missionEvent) {
	// The ships' laser tests refill these during the walk below.
	for (int i = 0; i < 3; i++) {
		nearestBoltDistances[i] = 400.0f;
		nearestBolts[i] = nullptr;
	}
	// The drawing resets both counters; a target out of sight for long
	// moves on to the ship that came into view first.
	targetUnseenTicks++;
	targetListTicks++;
	if (targetUnseenTicks > TARGET_UNSEEN_TICKS && targetListTicks > TARGET_UNSEEN_TICKS && targetList && p1Ship) {
		p1Ship->targetShip = findShipFromObject(targetList->object);
		p1Ship->lockCounter = 0;
	}
	getNearestLights();
	fieldScroll += 0.01f;

	if (editing) {
		// Computer-flown ships stand still while the editor is on.
		for (shipCursor = shipList; shipCursor; shipCursor = shipCursor->nextShip)
			if (shipCursor->aiControlled == AI_CONTROL_NONE) shipCursor->update();
	} else {
		if (p1Ship) p1Ship->syncShip = nullptr;
		// Collision and bolt tests in the walk look up the ships near them.
		shipGrid.start(shipList);
		int index = 0;
		for (shipCursor = shipList; shipCursor; shipCursor = shipCursor->nextShip, index++) {
			Ship* s = shipCursor;
			shipGrid.updating(index);
			if (s->aiControlled != AI_CONTROL_NONE && s->idleTicks > 0) {
				int mode = s->aiMode;
				s->update();
				// A ship that changed its mind goes out first, above all
				// one fighting the player.
				if (p1Ship && s->aiMode != mode &&
				    (!p1Ship->syncShip || s->targetShip == p1Ship || p1Ship->targetShip == s))
					p1Ship->syncShip = s;
			} else {
				s->update();
			}
			shipGrid.moved(index, s);
		}
		shipGrid.stop();
		// Otherwise the one not sent for longest.
		if (p1Ship && !p1Ship->syncShip) {
			Ship* best = nullptr;
			for (Ship* s = shipList; s; s = s->nextShip)
				if (s->aiControlled != AI_CONTROL_NONE && s->idleTicks > 0 &&
				    (!best || s->idleTicks > best->idleTicks))
					best = s;
			p1Ship->syncShip = best;
		}
	}
	shipCursor = nullptr;

	for (Planet* p = planetList; p; p = p->next) p->Update();
	for (SpaceBillboard* b = billboardList; b; b = b->nextBillboard)
		b->Update(p1Ship ? p1Ship->pos - b->pos : Vector(1000.0f, 0.0f, 0.0f));

	if (!editing) {
		updateEngineDrone();
		updateLaserPassHum();
		updateTriggers(missionEvent);
		updateLockTone();
		countDown(&voiceCooldown);
		countDown(&warningCooldown);
	}
	for (Light* l = lights; l; l = l->next) l->update();
}

// ------------------------------------------------------------- ambience

float SolarSystem::droneGain(float distance) { return maxf(0.0f, (1.0f - distance / 200.0f) * 3.0f); }

float SolarSystem::dronePitch(float distance, float closing) {
	return maxf(MIN_PITCH, (1.0f - distance / 200.0f) * 6.0f - closing);
}

float SolarSystem::laserPassGain(float distance, float sfxLevel) {
	return maxf(0.0f, (1.0f - distance / 400.0f) * 3.0f) * sfxLevel;
}

// Not scaled by the effect volume: the volume setting must not bend the
// hum, nor a low setting stall it at 0.
float SolarSystem::laserPassPitch(float distance, float closing) {
	return maxf(MIN_PITCH, (1.0f - distance / 200.0f) * 6.0f - 0.2f * closing);
}

// The drone of the nearest ship's engine while it thrusts; nearestShip and
// its distance come from the previous frame's drawing.
void SolarSystem::updateEngineDrone() {
	if (!sound) return;
	if (p1Ship && nearestShip && nearestShip->engineGlowTarget > 0.5f) {
		float d = nearestShipDistance;
		Vector dir = directionBetween(p1Ship->pos, nearestShip->pos);
		Vector v = p1Ship->velocity + nearestShip->velocity;
		sound->SetGain(SFX_DRONE_LOOP, droneGain(d));
		sound->SetPitch(SFX_DRONE_LOOP, dronePitch(d, dir.dot(dir, v)));
	} else {
		sound->SetGain(SFX_DRONE_LOOP, 0.0f);
	}
}

// One looping hum for each of the three nearest foreign bolts of this tick.
void SolarSystem::updateLaserPassHum() {
	if (!sound || !sound->isOpen()) return;
	for (int i = 0; i < 3; i++) {
		ALuint source = laserPassSources[i];
		if (!source) continue;
		const Laser* bolt = nearestBolts[i];
		if (!bolt || !p1Ship) {
			alSourcef(source, AL_GAIN, 0.0f);
			continue;
		}
		float d = nearestBoltDistances[i];
		Vector dir = directionBetween(p1Ship->pos, bolt->boltPosition);
		Vector v = p1Ship->velocity + bolt->boltVelocity;
		alSourcef(source, AL_GAIN, laserPassGain(d, sound->sfxLevel));
		alSourcef(source, AL_PITCH, laserPassPitch(d, dir.dot(dir, v)));
	}
}

// -------------------------------------------------------------- triggers

// Armed triggers around the player's ship fire once their condition holds
// (and, when asked, once no level voice is speaking): voice, then action.
void SolarSystem::updateTriggers(unsigned char missionEvent) {
	if (!p1Ship) return;
	for (triggerCursor = triggerList; triggerCursor; triggerCursor = triggerCursor->next) {
		Trigger* t = triggerCursor;
		if (t->fired || !withinRange(t, p1Ship->pos)) continue;
		bool ok = triggerConditionHolds(t, missionEvent);
		if (ok && t->waitForSilence) ok = !sound || sound->checkForVoiceSilence();
		if (!ok) continue;
		if (t->voiceIndex >= 0 && sound) sound->PlayVoice(t->voiceIndex + VOICE_TRIGGER_BASE);
		runTriggerAction(t);
		t->fired = 1;
	}
	triggerCursor = nullptr;
}

// The player's ship is known to be in range; codes outside 1..5 (the
// default -1 among them) ask for nothing more.
bool SolarSystem::triggerConditionHolds(const Trigger* t, unsigned char missionEvent) {
	switch (t->condition) {
	case TRIG_KEY_ITEM:
		return missionEvent == TRIG_EVENT_KEY_ITEM;
	case TRIG_BOMB_ARMED:
		return missionEvent == TRIG_EVENT_BOMB_ARMED;
	case TRIG_NO_ENEMIES:
		// Parked enemies wait to be launched: they do not count.
		for (const Ship* s = shipList; s; s = s->nextShip)
			if (liveEnemy(s) && s->shipState != SHIP_PARKED) return false;
		return true;
	case TRIG_NO_ENEMIES_NEAR:
		for (const Ship* s = shipList; s; s = s->nextShip)
			if (liveEnemy(s) && withinRange(t, s->pos)) return false;
		return true;
	case TRIG_ICARUS_OR_DOCK:
		if (!p1Ship) return false;
		return (strstr(p1Ship->modelName, "icarus") && p1Ship->velocity.magnitude() >= 0.1f) ||
		       strstr(p1Ship->modelName, "dock");
	default:
		return true;
	}
}

void SolarSystem::runTriggerAction(const Trigger* t) {
	switch (t->action) {
	case TRIG_END_MISSION:
		setMissionState(MISSION_STATE_OVER);
		break;
	case TRIG_ATTACK_NEAR:
		// By where the ships belong, not where they fly now.
		for (Ship* s = shipList; s; s = s->nextShip)
			if (s->aiControlled != AI_CONTROL_NONE && withinRange(t, s->homePos)) s->switchToAttackMode();
		break;
	case TRIG_ALL_WANDER:
		for (Ship* s = shipList; s; s = s->nextShip)
			if (s->aiControlled != AI_CONTROL_NONE) s->aiMode = AI_MODE_WANDER;
		break;
	case TRIG_LAUNCH_PARKED:
		// Every parked ship of the level, each wandering or attacking by
		// the toss of a coin.
		for (Ship* s = shipList; s; s = s->nextShip) {
			if (s->shipState != SHIP_PARKED) continue;
			s->shipState = SHIP_FLYING;
			if (rand() & 1)
				s->switchToAttackMode();
			else
				s->aiMode = AI_MODE_WANDER;
		}
		break;
	case TRIG_START_COUNTDOWN:
		setMissionState(MISSION_STATE_COUNTDOWN);
		timerTargetShip = nullptr;
		break;
	default:
		break;
	}
}

// ------------------------------------------------------------- lock tone

int SolarSystem::lockBeepInterval(int lock) {
	int ticks = (int)((float)(LOCK_TICKS - lock) / (float)LOCK_TICKS * 13.0f);
	return ticks > 3 ? ticks : 3;
}

// Beeps that come faster as the player's lock builds up, then one looping
// tone from the tick the lock completes until it is lost.
void SolarSystem::updateLockTone() {
	if (!p1Ship) return;
	int lock = p1Ship->lockCounter;
	bool audible = sound && sound->isOpen() && lockToneSource;
	if (lock < 1) {
		if (audible) alSourceStop(lockToneSource);
		return;
	}
	if (lock > LOCK_TICKS) return;
	if (lock == LOCK_TICKS) {
		if (audible) {
			alSourcei(lockToneSource, AL_LOOPING, AL_TRUE);
			alSourcef(lockToneSource, AL_PITCH, 1.0f);
			sound->setSource(&lockToneSource, sound->beepType ? SFX_LOCKING_LOCKED : SFX_LOCKED);
			sound->PlaySound(lockToneSource, sound->beepType ? 0.8f : 0.7f);
		}
		return;
	}
	if (lockBeepCountdown <= 0) {
		if (audible) {
			alSourcei(lockToneSource, AL_LOOPING, AL_FALSE);
			alSourcef(lockToneSource, AL_PITCH, 0.99f + 0.01f * (float)lock / (float)LOCK_TICKS);
			sound->setSource(&lockToneSource, sound->beepType ? SFX_LOCKING_ON : SFX_BEEP);
			sound->PlaySound(lockToneSource, sound->beepType ? 0.8f : 0.7f);
		}
		lockBeepCountdown = lockBeepInterval(lock);
	}
	lockBeepCountdown--;
}

// ------------------------------------------------------- mission's end

void SolarSystem::setMissionState(int state) {
	if (missionEndTimer) *missionEndTimer = state;
}

// Service ships and neutral ones never count; OBJECTIVE_DESTROY_AI waits
// only for computer-flown ships (parked ones included).
bool SolarSystem::objectiveShipsLeft() {
	for (const Ship* s = shipList; s; s = s->nextShip) {
		if (s->shipState == SHIP_INACTIVE) continue;
		if (s->allegiance < 0 || s->allegiance == ALLEGIANCE_SERVICE) continue;
		if (missionObjective == OBJECTIVE_DESTROY_AI && s->aiControlled == AI_CONTROL_NONE) continue;
		return true;
	}
	return false;
}

void SolarSystem::checkMissionObjective() {
	if (missionObjective != OBJECTIVE_DESTROY_AI && missionObjective != OBJECTIVE_DESTROY_ALL) return;
	if (!objectiveShipsLeft()) setMissionState(MISSION_STATE_OVER);
}

// A countdown (a trigger's or the bomb's) rises to 0. Without a ship to
// destroy at the end, the zone of the level's first trigger is: neutral
// debris there may go early, and whatever is left in it goes at 0. A level
// without triggers has no zone and simply ends.
void SolarSystem::advanceCountdown() {
	if (!missionEndTimer || *missionEndTimer >= 0) return;
	int m = ++*missionEndTimer;
	const Trigger* zone = triggerList;
	if (m == 0) {
		if (p1Ship) p1Ship->harm.set(HARM_MISSION_CLOCK, "", -1, false);
		if (timerTargetShip) {
			destroyShip(timerTargetShip);
			return;
		}
		setMissionState(MISSION_STATE_OVER);
		if (!zone) return;
		for (Ship* s = shipList; s; s = s->nextShip)
			if (s->shipState != SHIP_INACTIVE && withinRange(zone, s->pos)) destroyShip(s);
		return;
	}
	if (timerTargetShip || !zone) return;
	for (Ship* s = shipList; s; s = s->nextShip) {
		if (s->shipState == SHIP_INACTIVE || s->allegiance >= 0 || s->isCapitalShip()) continue;
		if (withinRange(zone, s->pos) && rand() % COUNTDOWN_DEBRIS_CHANCE == 0) destroyShip(s);
	}
}
