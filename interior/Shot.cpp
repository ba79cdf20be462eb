/*
 * Moves one projectile: launch arms it, step advances it each tick until its travelled distance
 * passes range, then snaps it to impactPoint and starts the burst, and hits ray-tests this tick's
 * movement against a target and bursts early.
 */
#include "Shot.h"

#include "GameBase.h"

void Shot::launch(Vector start, Vector v, float distance, Vector impact) {
	active = true;
	exploding = false;
	explosionAge = 0;
	pos = start;
	velocity = v;
	travelled = 0.0f;
	range = distance;
	impactPoint = impact;
}

void Shot::step() {
	if (!active) return;
	if (exploding) {
		explosionAge += 2;
		// Ages by 2 from 0, so the burst ends on its 16th tick (32 > 30).
		if (explosionAge > 30) active = false;
		return;
	}
	pos += velocity;
	travelled += velocity.magnitude();
	if (travelled > range) {
		pos = impactPoint;
		exploding = true;
	}
}

bool Shot::hits(playerBase* target) {
	if (!target || !active || exploding) return false;
	float speed = velocity.magnitude();
	// The negated test also turns away a NaN speed.
	if (!(speed > 0.0f)) return false;
	float d = target->checkForRayCollision(pos, pos + velocity);
	if (!(d > 0.0f && d < speed)) return false;
	// Seven tenths of the way to the hit, so the burst shows in front.
	pos += velocity * (0.7f * d / speed);
	exploding = true;
	return true;
}
