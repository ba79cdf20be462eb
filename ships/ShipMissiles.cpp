// Homing missiles. Each launcher mount owns one missile sub-ship that is
// reused for every launch from it; the launching ship ticks its missiles
// (missileStep) and draws them. Missiles are not in the level's ship list,
// so bolts and ships never hit them.
#include <cstdlib>
#include <cstring>

#include "Globals.h"
#include "Ship.h"
#include "SolarSystem.h"
#include "SoundSystem.h"

namespace {

const int MISSILE_FUEL = 500;		// ticks of flight; the missile lives 501
const int MISSILE_REUSE_TICKS = 99;	// an exploding missile blocks its launcher this long
const int MISSILE_LOCKED = 45;		// lockCounter above this homes the player's missile

}  // namespace

// Thrust and turn rate of a launched missile by its launcher and the
// difficulty. The slow-ship comparison is made in double precision, so a
// launcher read as 0.03 (the float lies below the double) takes the slow row.
void missileDrive(float launcherThrust, float launcherTurn, int difficulty, bool aiLauncher, float* thrust,
                  float* turn) {
	bool slow = (double)launcherThrust < 0.03;
	*thrust = slow ? 0.12f : 2.0f * launcherThrust;
	if (aiLauncher)
		*turn = slow ? 0.0009f : 0.3f * launcherTurn;
	else if (difficulty == DIFF_ACE)
		*turn = slow ? 0.0018f : 0.6f * launcherTurn;
	else
		*turn = slow ? 0.0021f : 0.7f * launcherTurn;
}

bool Ship::fireMissile() {
	// An editor can add a launcher mount to a ship whose missiles were built
	// before it: the count and the array must agree before indexing.
	if (launcherCount < 1 || !missiles || shipState == SHIP_INACTIVE || missileAmmo <= 0) return false;
	if (nextMissile < 0 || nextMissile >= launcherCount) nextMissile = 0;
	Ship& m = missiles[nextMissile];
	if (m.shipState != SHIP_INACTIVE || m.deathTimer <= MISSILE_REUSE_TICKS) return false;

	int launcher = 0;
	for (int g = 0; g < gunCount && gunPositions; g++) {
		const LevelMarker& mount = gunPositions[g];
		if (!strstr(mount.laserColor, "missile")) continue;
		if (launcher == nextMissile) {
			m.pos = modifyVector(mount.offset);
			break;
		}
		launcher++;
	}

	m.respawn();
	m.gunCooldown = MISSILE_FUEL;
	m.isTurret = 1;
	m.shipState = SHIP_FLYING;
	m.carrier = this;
	m.forward = forward;
	m.upAxis = upAxis;
	m.sideAxis = sideAxis;
	m.acceleration = acceleration;
	m.velocity = velocity;
	if (m.trailAlphas)
		for (int i = 0; i < m.trailLength; i++) m.trailAlphas[i] = 0.0f;

	bool ai = aiControlled != AI_CONTROL_NONE;
	if (lockCounter > MISSILE_LOCKED || ai) {
		Ship* t = targetShip;
		// A turret on a neutral carrier: the missile goes for the carrier.
		if (t && t->isTurret && t->carrier && t->carrier->allegiance < 0) t = t->carrier;
		m.targetShip = t;
	} else {
		m.targetShip = nullptr;
	}

	int difficulty = (ownerLevel && ownerLevel->difficulty) ? *ownerLevel->difficulty : DIFF_ROOKIE;
	missileDrive(primaryThrust, rotationSpeed, difficulty, ai, &m.primaryThrust, &m.rotationSpeed);
	m.aiControlled = AI_CONTROL_ON;
	m.aiMode = AI_MODE_MISSILE;
	m.angularVelocity = Vector(0, 0, 0);
	m.angularImpulse = Vector(0, 0, 0);

	nextMissile++;
	if (nextMissile >= launcherCount) nextMissile = 0;
	missileAmmo--;
	if (ownerLevel && ownerLevel->p1Ship == this) ownerLevel->playSound(SFX_MISSILE_LAUNCH, 1.0f, pos);
	return true;
}

// The missiles' tick, run by the launcher once per tick (also while it is
// dying): flight, fuel, and the smoke trail.
void Ship::missileStep() {
	if (!ownerLevel || !missiles) return;
	for (int j = 0; j < launcherCount; j++) {
		Ship& m = missiles[j];
		if (m.shipState == SHIP_INACTIVE && m.deathTimer > MISSILE_REUSE_TICKS) continue;
		m.update();
		if (m.trailAlphas && m.trailSizes) {
			for (int i = 0; i < m.trailLength; i++) {
				m.trailAlphas[i] -= 0.01f;
				if (m.trailAlphas[i] < 0.0f) m.trailAlphas[i] = 0.0f;
				m.trailSizes[i] += 0.05f;
			}
		}
		m.gunCooldown--;
		if (m.gunCooldown < 0) {
			// Out of fuel: gone at once, no explosion.
			m.shipState = SHIP_INACTIVE;
			m.deathTimer = 200;
		}
		if (m.shipState != SHIP_INACTIVE && m.trailPoints && m.trailAlphas && m.trailSizes && m.trailLength > 0) {
			float r1 = (float)(rand() % 100) / 50.0f - 1.0f;
			float r2 = (float)(rand() % 100) / 50.0f - 1.0f;
			if (m.trailIndex < 0 || m.trailIndex >= m.trailLength) m.trailIndex = 0;
			m.trailPoints[m.trailIndex] = m.pos + m.upAxis * (0.5f * r1) + m.sideAxis * (0.5f * r2);
			m.trailAlphas[m.trailIndex] = 1.0f;
			m.trailSizes[m.trailIndex] = (float)(rand() % 50) / 50.0f * 0.5f + 0.5f;
			m.trailIndex++;
			if (m.trailIndex >= m.trailLength) m.trailIndex = 0;
		}
	}
}

float smokeNearFade(float eyeDistance, float halfSize) {
	if (!(halfSize > 0.0f)) return 1.0f;
	// Below 4 half-sizes away a puff spans over a third of the view at the
	// game's field of view; by 12 it is a small sprite at full strength.
	float f = (eyeDistance / halfSize - 4.0f) / 8.0f;
	return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}
