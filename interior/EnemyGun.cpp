#include "EnemyGun.h"

#include <climits>

#include "GameBase.h"

// The cooldown falls without end while a gun is idle; held far below any
// threshold so that a long session cannot overflow it.
static const int idleFloor = INT_MIN / 2;

bool EnemyGun::Fire(Vector start, Vector direction, float range, Vector impact) {
	cooldown = fireDelay;
	if (ammo <= 0.0f) return false;
	if (nextBolt < 0 || nextBolt >= ENEMY_GUN_BOLTS) nextBolt = 0;
	EnemyBolt& b = bolts[nextBolt];
	b.active = true;
	b.exploding = false;
	b.explosionAge = 0;
	b.pos = start;
	b.velocity = direction * bulletSpeed;
	b.travelled = 0.0f;
	b.range = range;
	b.impactPoint = impact;
	nextBolt = (nextBolt + 1) % ENEMY_GUN_BOLTS;
	ammo -= 1.0f;
	flashTicks = 2;
	flashPos = start;
	return true;
}

void EnemyGun::Update() {
	if (flashTicks > 0) flashTicks--;
	for (int i = 0; i < ENEMY_GUN_BOLTS; i++) {
		EnemyBolt& b = bolts[i];
		if (!b.active) continue;
		if (b.exploding) {
			b.explosionAge += 2;
			if (b.explosionAge > 30) b.active = false;
			continue;
		}
		b.pos += b.velocity;
		b.travelled += b.velocity.magnitude();
		if (b.travelled > b.range) {
			b.pos = b.impactPoint;
			b.exploding = true;
		}
	}
	if (cooldown > idleFloor) cooldown--;
}

bool EnemyGun::checkForBodyCollision(playerBase* target) {
	if (!target) return false;
	for (int i = 0; i < ENEMY_GUN_BOLTS; i++) {
		EnemyBolt& b = bolts[i];
		if (!b.active || b.exploding) continue;
		float speed = b.velocity.magnitude();
		if (!(speed > 0.0f)) continue;
		float d = target->checkForRayCollision(b.pos, b.pos + b.velocity);
		if (d > 0.0f && d < speed) {
			b.pos += b.velocity * (0.7f * d / speed);
			b.exploding = true;
			return true;
		}
	}
	return false;
}
