// The logic of a hand weapon: the bullet ring, ammunition, cooldown and the
// eased recoil of its view model. Runs headless.
#include "HWeapon.h"

#include <climits>
#include <cstdlib>

#include "CurveValue.h"
#include "GameBase.h"

// Counters fall without end while a weapon is idle; held far below any
// threshold they read so that a long session cannot overflow them.
static const int idleFloor = INT_MIN / 2;

bool HWeapon::Fire(Vector start, Vector direction, float range, Vector impact) {
	cooldown = fireDelay;
	if (ammo <= 0.0f) return false;
	// The ring is fixed; a size set out of it is held inside.
	if (bulletCount < 1 || bulletCount > HWEAPON_BULLETS) bulletCount = HWEAPON_BULLETS;
	if (nextBullet < 0 || nextBullet >= bulletCount) nextBullet = 0;
	Bullet& b = bullets[nextBullet];
	b.active = true;
	b.pos = start;
	b.velocity = direction * bulletSpeed;
	// The bullet leaves a little below and to the right of the start.
	b.pos.y -= 0.4f;
	b.pos += Vector(-direction.z, 0, direction.x) * 0.3f;
	b.phase = (float)(rand() % 100) / 100.0f;
	b.phaseRising = b.phase < 0.5f;
	b.exploding = false;
	b.explosionAge = 0;
	b.travelled = 0.0f;
	b.range = range;
	b.impactPoint = impact;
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
	for (int i = 0; i < HWEAPON_BULLETS; i++) {
		Bullet& b = bullets[i];
		if (!b.active || b.exploding) continue;
		float speed = b.velocity.magnitude();
		float d = target->checkForRayCollision(b.pos, b.pos + b.velocity);
		if (d > 0.0f && d < speed) {
			// Seven tenths of the way to the hit, so the burst shows in front.
			b.pos += b.velocity * (0.7f * d / speed);
			b.exploding = true;
			return true;
		}
	}
	return false;
}

void HWeapon::addAmmo(float amount) {
	ammo += amount;
	if (ammo > (float)maxAmmo) ammo = (float)maxAmmo;
}
