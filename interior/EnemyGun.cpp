#include "EnemyGun.h"

#include <climits>

#include "GameBase.h"
#include "HWeapon.h"

// The cooldown falls without end while a gun is idle; held far below any
// threshold so that a long session cannot overflow it.

bool EnemyGun::Fire(Vector start, Vector direction, float range, Vector impact) {
	cooldown = fireDelay;
	if (ammo <= 0.0f) return false;
	if (nextBolt < 0 || nextBolt >= ENEMY_GUN_BOLTS) nextBolt = 0;
	bolts[nextBolt].launch(start, direction * bulletSpeed, range, impact);
	nextBolt = (nextBolt + 1) % ENEMY_GUN_BOLTS;
	ammo -= 1.0f;
	flashTicks = 2;
	flashPos = start;
	return true;
}

void EnemyGun::Update() {
	if (flashTicks > 0) flashTicks--;
	for (int i = 0; i < ENEMY_GUN_BOLTS; i++) bolts[i].step();
	if (cooldown > idleFloor) cooldown--;
}

bool EnemyGun::checkForBodyCollision(playerBase* target) {
	if (!target) return false;
	for (int i = 0; i < ENEMY_GUN_BOLTS; i++)
		if (bolts[i].hits(target)) return true;
	return false;
}
