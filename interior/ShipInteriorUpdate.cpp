#include "ShipInterior.h"

#include "Body.h"
#include "SoundSystem.h"

namespace {


bool ammoFull(const HWeapon& w) {
	return !(w.ammo < (float)w.maxAmmo);
}

void addAmmo(HWeapon& w, float n) {
	w.ammo += n;
	if (w.ammo > (float)w.maxAmmo) w.ammo = (float)w.maxAmmo;
}

// A gun the body lacks is always taken; one it has, only while it can take
// more rounds.
bool gunWanted(const HWeapon& w) {
	return !w.owned || !ammoFull(w);
}

}  // namespace

void ShipInterior::Update(bool editing) {
	if (lightCount > NEAREST_LIGHT_COUNT) {
		if (editing) getNearestEditorLights();
		else getNearestLights();
	}
	// Remote bodies' hits and steps, and the local body's step, come with
	// the hand weapons and the body physics.
	if (!editing) updateEnemies();
	updatePickups();
	for (lightCursor = lights; lightCursor; lightCursor = lightCursor->next) lightCursor->update();
	// A free-running countdown that only the body's pain sets again.
	if (painVoiceTimer > -1000000) painVoiceTimer--;
}

void ShipInterior::updatePickups() {
	for (pickupCursor = pickups; pickupCursor; pickupCursor = pickupCursor->next) {
		pickUp* p = pickupCursor;
		if (p->taken) continue;
		if (p->rotating) p->rotation.y += 5.0f;
		if (!body || !p->inProximity(body)) continue;
		bool take;
		switch (p->pickupKind) {
		case PICKUP_PLASMA_AMMO: take = !ammoFull(body->plasmaGun); break;
		case PICKUP_PLASMA_GUN: take = gunWanted(body->plasmaGun); break;
		case PICKUP_HEALTH: take = body->health <= 99; break;
		case PICKUP_CHAINGUN_AMMO: take = !ammoFull(body->chaingun); break;
		case PICKUP_CHAINGUN: take = gunWanted(body->chaingun); break;
		case PICKUP_BOMB_SITE:
		case PICKUP_BOMB: take = false; break;
		default: take = true; break;
		}
		if (!take) continue;
		if (sound) sound->PlaySound(SFX_PICKUP);
		switch (p->pickupKind) {
		case PICKUP_PLASMA_AMMO: addAmmo(body->plasmaGun, 20); break;
		case PICKUP_PLASMA_GUN:
			if (!body->plasmaGun.owned) {
				body->plasmaGun.owned = 1;
				body->switchGun(2);
			}
			addAmmo(body->plasmaGun, 20);
			break;
		case PICKUP_HEALTH:
			body->flashColour = Vector(1, 1, 1);
			body->flashCounter = 0;
			body->health += 50;
			if (body->health > 100) body->health = 100;
			break;
		case PICKUP_CHAINGUN_AMMO: addAmmo(body->chaingun, 20); break;
		case PICKUP_CHAINGUN:
			if (!body->chaingun.owned) {
				body->chaingun.owned = 1;
				body->switchGun(3);
			}
			addAmmo(body->chaingun, 20);
			break;
		default: break;	// items go to the inventory, which comes with the bodies
		}
		p->taken = true;
	}
	pickupCursor = nullptr;
}

void ShipInterior::SetPiloting(int capitalSeat) {
	Body* b = body;
	if (!b) return;
	b->cameraOffset = pilotMarker.pos - b->pos;
	float y = capitalSeat == 0 ? 1.57f - b->yaw : -b->yaw;
	// Bounded loops: a wild yaw cannot spin the wrap forever.
	for (int i = 0; y > 3.1459f && i < 64; i++) y -= 6.2918f;
	for (int i = 0; y < -3.1459f && i < 64; i++) y += 6.2918f;
	if (y > 3.1459f || y < -3.1459f) y = 0.0f;
	b->yawOffsetTarget = y;
	b->pitchOffsetTarget = -b->pitch;
}

void ShipInterior::InitPiloting() {
	Body* b = body;
	if (!b) return;
	b->cameraOffset = Vector();
	b->yawOffsetTarget = 0;
	b->pitchOffsetTarget = 0;
	b->yaw = 1.57f;
	b->pitch = 0;
	if (b->currentWeapon) {
		b->currentWeapon->recoilTarget = Vector(0, -12, 10);
		b->currentWeapon->recoil = Vector(0, -12, 10);
	}
	// The body settles onto the floor by its own update, which comes with
	// the body physics.
	b->eyeOffset = pilotMarker.pos - b->pos;
	SetPiloting(0);
}
