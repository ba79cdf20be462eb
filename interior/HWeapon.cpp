// The logic of a hand weapon: the bullet ring, ammunition, cooldown and the
// eased recoil of its view model. Runs headless.
#include "HWeapon.h"

#include <climits>
#include <cstdlib>

#include "CurveValue.h"
#include "GameBase.h"

// Counters fall without end while a weapon is idle; held far below any
// threshold they read so that a long session cannot overflow them.

bool HWeapon::Fire(Vector start, Vector direction, float range, Vector impact) {
	cooldown = fireDelay;
	if (ammo <= 0.0f) return false;
	// The ring is fixed; a size set out of it is held inside.
	if (bulletCount < 1 || bulletCount > HWEAPON_BULLETS) bulletCount = HWEAPON_BULLETS;
	if (nextBullet < 0 || nextBullet >= bulletCount) nextBullet = 0;
	Bullet& b = bullets[nextBullet];
	// The bullet leaves a little below and to the right of the start.
	Vector from = start + Vector(-direction.z, 0, direction.x) * 0.3f;
	from.y -= 0.4f;
	b.launch(from, direction * bulletSpeed, range, impact);
	b.phase = (float)(rand() % 100) / 100.0f;
	b.phaseRising = b.phase < 0.5f;
	nextBullet++;
	if (nextBullet >= bulletCount) nextBullet = 0;
	ammo -= 1.0f;
	flashTicks = 2;
	flashPos = start - direction * 0.5f;
	return true;
}

void HWeapon::Update() {
	recoil = curveValue(recoil, recoilTarget, 1.2f);
	hand = curveValue(hand, handTarget, 1.2f);
	if (flashTicks > idleFloor) flashTicks--;
	for (int i = 0; i < HWEAPON_BULLETS; i++) {
		Bullet& b = bullets[i];
		if (!b.active) continue;
		bool flying = !b.exploding;
		b.step();
		if (!flying) continue;
		if (b.phaseRising) {
			b.phase += 0.4f;
			if (b.phase > 1.0f) b.phaseRising = false;
		} else {
			b.phase -= 0.4f;
			if (b.phase < 0.0f) b.phaseRising = true;
		}
	}
	if (cooldown > idleFloor) cooldown--;
	if (regenerates && cooldown < -60) addAmmo(0.2f);
}

bool HWeapon::checkForBodyCollision(playerBase* target) {
	if (!target) return false;
	for (int i = 0; i < HWEAPON_BULLETS; i++)
		if (bullets[i].hits(target)) return true;
	return false;
}

void HWeapon::addAmmo(float amount) {
	ammo += amount;
	if (ammo > (float)maxAmmo) ammo = (float)maxAmmo;
}
