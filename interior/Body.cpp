// A body's state and its per-tick physics: gravity, walking friction,
// platform collision with floors, steps, walls and ladders, the smoothing
// of remote bodies toward their network copy, damage and the shield.
#include "Body.h"

#include <cmath>
#include <cstdlib>

#include "CurveValue.h"
#include "ShipInterior.h"
#include "SoundSystem.h"

const Vector weaponLowered(0, -12, 10);

static float shakeDraw(float amount) { return (float)((rand() % 100) - 50) / 50.0f * amount; }

Body::Body() : currentWeapon(&laserPistol), pendingWeapon(&laserPistol) {
	bbMin = Vector(-1, -2.5f, -1);
	bbMax = Vector(1, 1, 1);
	shakeTarget.x = shakeDraw(shakeAmount);
	shakeTarget.y = shakeDraw(shakeAmount);
	shakeTarget.z = shakeDraw(shakeAmount);
	// Equipped from the start, so a body that never sees Init (a remote
	// player's) still has a weapon in hand to update and draw.
	setWeaponDefaults();
}

namespace {

struct WeaponSettings {
	float ammo;
	int maxAmmo, owned, soundId;
	Vector handRest, modelRotation;
	float viewScale, bulletSpeed;
	int fireDelay, spriteBullets;
	bool semiAuto, regenerates, mirrored;
	Vector muzzle;	// x, y, z
	float flashSize;
	Vector beamSize, beamShape;
};

void apply(HWeapon& w, const WeaponSettings& s, playerBase* owner) {
	w.owner = owner;
	w.ammo = s.ammo;
	w.maxAmmo = s.maxAmmo;
	w.owned = s.owned;
	w.soundId = s.soundId;
	w.handRest = s.handRest;
	w.modelRotation = s.modelRotation;
	w.viewScale = s.viewScale;
	w.bulletSpeed = s.bulletSpeed;
	w.fireDelay = s.fireDelay;
	w.spriteBullets = s.spriteBullets;
	w.semiAuto = s.semiAuto;
	w.regenerates = s.regenerates;
	w.mirrored = s.mirrored;
	w.muzzleOffset[0] = s.muzzle.z;
	w.muzzleOffset[1] = s.muzzle.y;
	w.muzzleOffset[2] = s.muzzle.x;
	w.flashSize = s.flashSize;
	w.beamSize = s.beamSize;
	w.beamShape = s.beamShape;
}

}  // namespace

void Body::setWeaponDefaults() {
	// The pistol is owned from the start and regrows its 20 shots; the
	// plasma gun and the chaingun come from pickups and the save slots.
	static const WeaponSettings plasma = {0, 200, 0, SFX_PLASMA_GUN, Vector(5, -10, -25), Vector(0, 180, 0),
	                                      0.02f, 3, 3, 1, false, false, false, Vector(0.5f, 0, -16), 0.15f,
	                                      Vector(0.5f, 0, 0.5f), Vector(0, 0, 0)};
	static const WeaponSettings pistol = {20, 20, 1, SFX_PLASMA_GUN, Vector(5, -8, -18), Vector(0, 90, 0),
	                                      0.02f, 3, 8, 0, true, true, true, Vector(0.5f, 1, -10), 0.1f,
	                                      Vector(2.5f, 0, 1.5f), Vector(0.1f, 0.1f, 1)};
	static const WeaponSettings chain = {0, 200, 0, SFX_BULLET_GUN, Vector(5, -7, -22), Vector(0, 180, 180),
	                                     0.03f, 5, 3, 0, false, false, false, Vector(0, 0, -10), 0.1f,
	                                     Vector(2.5f, 0, 1.5f), Vector(0.1f, 0.07f, 1)};
	apply(plasmaGun, plasma, this);
	apply(laserPistol, pistol, this);
	apply(chaingun, chain, this);
	currentWeapon = pendingWeapon = &laserPistol;
}

void Body::update() {
	if (!interior) return;
	HWeapon* w = currentWeapon;
	if (isRemote) {
		netStep();
		float a = yaw + yawOffset, b = pitch + pitchOffset;
		viewDir = Vector(sinf(a) * cosf(b), sinf(b), cosf(a) * cosf(b));
	}
	if (health < 0) {
		headBob.y = -2.2f;
		flashCounter = 7;
		eyeOffset = curveValue(eyeOffset, cameraOffset + headBob, 1.2f);
		if (w) w->Update();
		return;
	}
	grounded = false;
	limitY = -9999.0f;
	// An interior without platforms (a ship with no interior level) has no
	// floor to land on: gravity there would drop the body, and the eye of
	// the pilot seated in it, without end.
	if (!onLadder && interior->platforms) acceleration.y -= 0.15f;
	velocity += acceleration;
	prevPos = pos;
	pos += velocity;
	worldBoxMin = bbMin + pos;
	worldBoxMax = bbMax + pos;
	if (onLadder) {
		// A probe one step ahead keeps a climbing body touching the ladder.
		Vector probe(walkSpeed * sinf(yaw), 0, walkSpeed * cosf(yaw));
		velocity += probe;
		interior->checkForCollision(this);
		velocity -= probe;
	} else {
		interior->checkForCollision(this);
	}
	if (!isRemote) {
		if (recoilTicks > 0) {
			recoilTicks--;
			float r = (float)recoilTicks;
			if (w) w->recoilTarget = Vector(0, 0.3f * r, 0.5f * r);
		}
		headBob.y = 0.25f * sinf(0.5f * walkCycle);
		eyeOffset = curveValue(eyeOffset, cameraOffset + headBob, 1.2f);
		yawOffset = curveValue(yawOffset, yawOffsetTarget, 1.2f);
		pitchOffset = curveValue(pitchOffset, pitchOffsetTarget, 1.2f);
	}
	if (hitY == 1) {
		if (limitY > pos.y) {
			float rise = limitY - pos.y;
			// A step up: the view stays where it was and eases up after.
			if (rise > 0.5f) {
				eyeOffset.y = pos.y - limitY;
				if (rise > 1.0f) eyeOffset = curveValue(eyeOffset, cameraOffset + headBob, 1.4f);
			}
			grounded = true;
		}
		if (isRemote) {
			netPos.y = limitY;
			netVel.y = 0;
		}
		pos.y = limitY;
		velocity.y = 0;
	}
	if (hitX == 1) {
		pos.x = limitX;
		velocity.x = 0;
		if (isRemote) {
			netPos.x = limitX;
			netVel.x = 0;
		}
	}
	if (hitZ == 1) {
		pos.z = limitZ;
		velocity.z = 0;
		if (isRemote) {
			netPos.z = limitZ;
			netVel.z = 0;
		}
	}
	if (isRemote) {
		walkedDistance += velocity.magnitude();
		if (snapToNet) {
			pos = netPos;
			snapToNet = false;
		} else {
			float d = (pos - netPos).magnitude();
			if (d > 25.0f) pos = netPos;
			pos = curveValue(pos, netPos, d > 10.0f ? 2.1f : 1.05f);
		}
		velocity = curveValue(velocity, netVel, 1.05f);
		yaw = curveValue(yaw, netYaw, 1.2f);
		pitch = curveValue(pitch, netPitch, 1.2f);
	}
	velocity.x /= 1.44f;
	velocity.y /= 1.212f;
	velocity.z /= 1.44f;
	acceleration = Vector();
	if (w) w->Update();
	swayTimer--;
	if (swayTimer <= 0) {
		swayTimer = 0;	// held there, so a long idle cannot wrap it
		if (w) w->sway.x = w->sway.y = 0;
	}
	if (switchingWeapon && w && w->recoil.y < -11.5f) {
		currentWeapon = pendingWeapon;
		currentWeapon->recoil = weaponLowered;
		currentWeapon->recoilTarget = Vector();
		switchingWeapon = false;
	}
	if (shieldTimer < 1000000) shieldTimer++;
	shieldScroll = (shieldScroll + 1) % 200000;	// the texture repeats long before
	if (shieldTimer > 100 && shield < maxShield) shield++;
	if (fabsf(walkSign) < 0.1f) walkCycle = 0;
	else walkCycle += walkSign;
	walkSign = 0;
	updateView();
}

void Body::updateView() {
	if (shakeAmount > 0) {
		cameraShake = curveValue(cameraShake, shakeTarget, 2.0f);
		if ((cameraShake - shakeTarget).magnitude() < 0.1f) {
			shakeTarget.x = shakeDraw(shakeAmount);
			shakeTarget.y = shakeDraw(shakeAmount);
			shakeTarget.z = shakeDraw(shakeAmount);
		}
	}
	lookOffsetEased.x = curveValue(lookOffsetEased.x, lookOffset.x, 1.2f);
	lookOffsetEased.y = curveValue(lookOffsetEased.y, lookOffset.y, 1.2f);
}

void Body::damage(int amount) {
	if (shield > 0) {
		shield -= amount / 2;
	} else {
		health -= amount;
		SoundSystem* s = interior ? interior->sound : nullptr;
		if (health < 0) {
			if (interior && interior->missionState) *interior->missionState = 1000;	// MISSION_OVER
			if (currentWeapon) currentWeapon->recoilTarget = weaponLowered;
			if (s) s->PlayVoice(VOICE_DEATH + rand() % 4);
		} else if (interior && interior->painVoiceTimer <= 0) {
			if (s) s->PlayVoice(VOICE_PAIN + rand() % 6);
			interior->painVoiceTimer = 15;
		}
		flashCounter = 5;
		flashColour = Vector(1, 0, 0);
	}
	shieldTimer = 0;
}

float Body::checkForRayCollision(Vector start, Vector end) {
	homePos = pos;
	return GameBase::checkForRayCollision(start, end);
}

// Pickup kinds as the interior files number them.
enum {
	KIND_ITEM = 1,
	KIND_PLASMA_AMMO = 2,
	KIND_PLASMA_GUN = 3,
	KIND_HEALTH = 4,
	KIND_CHAINGUN_AMMO = 5,
	KIND_CHAINGUN = 6,
	KIND_BOMB_SITE = 7,
	KIND_BOMB = 8
};

static bool ammoShort(const HWeapon& w) { return w.ammo < (float)w.maxAmmo; }

bool Body::collectPickup(int kind, const char* itemName, int keyItem) {
	switch (kind) {
	case KIND_ITEM:
		inventory.addItem(itemName ? itemName : "");
		if (keyItem && inventory.cursor) inventory.cursor->isKey = 1;
		break;
	case KIND_PLASMA_AMMO:
		if (!ammoShort(plasmaGun)) return false;
		plasmaGun.addAmmo(20);
		break;
	case KIND_PLASMA_GUN:
	case KIND_CHAINGUN: {
		// A gun not yet owned is given even when its ammunition is full
		// (a save slot or the progress file can leave it so).
		HWeapon& g = kind == KIND_PLASMA_GUN ? plasmaGun : chaingun;
		if (g.owned && !ammoShort(g)) return false;
		if (!g.owned) {
			g.owned = 1;
			switchGun(kind == KIND_PLASMA_GUN ? WEAPON_PLASMA_GUN : WEAPON_CHAINGUN);
		}
		g.addAmmo(20);
		break;
	}
	case KIND_HEALTH:
		if (health > 99) return false;
		flashColour = Vector(1, 1, 1);
		flashCounter = 0;
		health += 50;
		if (health > 100) health = 100;
		break;
	case KIND_CHAINGUN_AMMO:
		if (!ammoShort(chaingun)) return false;
		chaingun.addAmmo(20);
		break;
	case KIND_BOMB_SITE:
	case KIND_BOMB:
		return false;
	default:
		break;
	}
	if (inventory.checkForKeyItem()) missionEvent = 1;	// TRIG_EVENT_KEY_ITEM
	return true;
}
