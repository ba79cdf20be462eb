// A body's controls, weapons, damage, pickups and inventory, headless.
#include "Body.h"
#include "Inventory.h"
#include "ShipInterior.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Movement impulses add to acceleration rather than set it: with yaw 0, moveForward gives z =
// 0.15, and moveBackward then brings z back to 0 while flipping walkSign to -1. Strafing pushes
// along a side angle of 1.579, so moveRight gives x = -0.15·sin(1.579), about -0.15. On a ladder,
// forward becomes half the impulse upward (0.075) with no z.
TEST(BodyControls, WalkingStrafingAndClimbingImpulses) {
	Body b;
	b.yaw = 0;
	b.moveForward();
	EXPECT_NEAR(0.15f, b.acceleration.z, 1e-6f);
	EXPECT_FLOAT_EQ(1.0f, b.walkSign);
	EXPECT_TRUE(b.currentWeapon->walking);
	b.moveBackward();
	EXPECT_NEAR(0.0f, b.acceleration.z, 1e-6f);
	EXPECT_FLOAT_EQ(-1.0f, b.walkSign);
	// Acceleration is cleared before each check because impulses accumulate.
	b.acceleration = Vector();
	b.moveRight();	// pushes against the side angle of 1.579
	EXPECT_NEAR(-0.15f * sinf(1.579f), b.acceleration.x, 1e-6f);
	EXPECT_NEAR(-0.15f * cosf(1.579f), b.acceleration.z, 1e-6f);
	b.acceleration = Vector();
	b.onLadder = 1;
	b.moveForward();
	EXPECT_NEAR(0.075f, b.acceleration.y, 1e-6f);
	EXPECT_FLOAT_EQ(0.0f, b.acceleration.z);
	b.moveLeft();	// strafing ignores the ladder
	EXPECT_NEAR(0.15f * sinf(1.579f), b.acceleration.x, 1e-6f);
}

TEST(BodyControls, TurningClampsThePitchAndSwaysTheWeapon) {
	Body b;
	b.yaw = 0;
	for (int i = 0; i < 12; i++) b.turnUp();
	EXPECT_NEAR(1.2f, b.pitch, 1e-5f);
	b.turnUp();
	EXPECT_FLOAT_EQ(1.256636f, b.pitch);
	EXPECT_FLOAT_EQ(-0.1f, b.currentWeapon->sway.y);
	// Forty steps of -0.1 from the upper clamp would overshoot far past the lower one, so pitch
	// ends on the opposite clamp. Turning left or right sets sway.x to +0.1 or -0.1.
	for (int i = 0; i < 40; i++) b.turnDown();
	EXPECT_FLOAT_EQ(-1.256636f, b.pitch);
	b.turnLeft();
	EXPECT_NEAR(0.1f, b.yaw, 1e-6f);
	EXPECT_FLOAT_EQ(0.1f, b.currentWeapon->sway.x);
	b.turnRight();
	EXPECT_FLOAT_EQ(-0.1f, b.currentWeapon->sway.x);
}

// Each case pairs a first horizontal look with an optional second one and the sway.x expected
// afterwards. A small look of 0.05 gives 0.1285. A second, smaller look of 0.01 does not shrink an
// earlier 0.2. A look of -0.3 is clamped to -0.2. Every look sets swayTimer to 2.
TEST(BodyControls, MouseLookSwayKeepsTheLargerSwayAndClamps) {
	struct Case {
		float first, second, sway;
	} cases[] = {
		{0.05f, 0, 0.1285f},
		{0.2f, 0, 0.2f},
		{0.2f, 0.01f, 0.2f},
		{-0.3f, 0, -0.2f},
	};
	for (const Case& c : cases) {
		Body b;
		b.mouseLook(c.first, 0);
		if (c.second != 0) b.mouseLook(c.second, 0);
		EXPECT_NEAR(c.sway, b.currentWeapon->sway.x, 1e-5f) << c.first << " " << c.second;
		EXPECT_EQ(2, b.swayTimer);
	}
	// A vertical look of 5 is clamped to the same pitch limit that turnUp uses, and sway.y to
	// -0.2.
	Body b;
	b.mouseLook(0, 5);
	EXPECT_FLOAT_EQ(1.256636f, b.pitch);
	EXPECT_FLOAT_EQ(-0.2f, b.currentWeapon->sway.y);
}

TEST(BodyControls, JumpOnlyFromTheGroundAndLetsGoOfALadder) {
	ShipInterior interior;
	Body b;
	b.setInteriorPtr(&interior);
	// Jump only takes effect when grounded: this body starts in the air, so nothing happens.
	b.jump();
	EXPECT_FLOAT_EQ(0.0f, b.acceleration.y);	// in the air
	b.grounded = true;
	b.acceleration.y = 0.4f;
	b.jump();
	EXPECT_FLOAT_EQ(1.5f, b.acceleration.y);	// set, not added
	b.acceleration = Vector();
	b.onLadder = 1;
	// On a ladder, jump only lets go of it and gives no upward push.
	b.jump();
	EXPECT_EQ(0, b.onLadder);
	EXPECT_FLOAT_EQ(0.0f, b.acceleration.y);
}

// The pistol held down fires every ninth tick; clicked on every other
// tick it fires on every click while its ammunition lasts.
TEST(BodyControls, FireGatesByCooldownAndSemiAutomaticTrigger) {
	ShipInterior interior;
	Body b;
	b.setInteriorPtr(&interior);
	b.viewDir = Vector(0, 0, 1);
	HWeapon& p = b.laserPistol;
	// A cooldown of -1 lets the first Fire go at once.
	p.cooldown = -1;
	std::string held;
	for (int t = 0; t < 20; t++) {
		float before = p.ammo;
		b.Fire();
		// The trigger is marked held after each Fire, so the next tick sees the key kept down.
		p.triggerHeld = true;
		held += p.ammo < before ? 'x' : '.';
		p.Update();
	}
	// With the trigger held, a shot is followed by eight blocked ticks, matching the pistol's
	// fireDelay of 8.
	EXPECT_EQ("x........x........x.", held);
	EXPECT_EQ(6, b.recoilTicks);

	Body c;
	c.setInteriorPtr(&interior);
	c.viewDir = Vector(0, 0, 1);
	HWeapon& q = c.laserPistol;
	// With three rounds, clicks on ticks 0, 2 and 4 all fire even inside the eight-tick delay; the
	// clicks on ticks 6 and 8 find the ammunition gone.
	q.ammo = 3;
	std::string clicks;
	for (int t = 0; t < 10; t++) {
		float before = q.ammo;
		if (t % 2 == 0) {
			c.Fire();
			q.triggerHeld = true;
		} else {
			q.triggerHeld = false;
		}
		clicks += q.ammo < before ? 'x' : '.';
		q.Update();
	}
	EXPECT_EQ("x.x.x.....", clicks);
	// A shot that hits nothing flies its full range to the interior's miss point.
	EXPECT_FLOAT_EQ(9999.0f, q.bullets[0].range);
	EXPECT_FLOAT_EQ(-1000.0f, q.bullets[0].impactPoint.y);

	// With no interior set, Fire leaves the ammunition at its starting 20.
	Body alone;	// without an interior nothing fires
	alone.laserPistol.cooldown = -1;
	alone.Fire();
	EXPECT_FLOAT_EQ(20.0f, alone.laserPistol.ammo);
}

TEST(BodyControls, SwitchGunLowersTheOldWeaponThenRaisesTheNew) {
	ShipInterior interior;
	Body b;
	b.setInteriorPtr(&interior);
	// Switching to an unowned gun, to the gun already in hand, or to an unknown index 7 leaves
	// pendingWeapon on the pistol and starts no switch.
	b.switchGun(WEAPON_PLASMA_GUN);	// not owned
	EXPECT_EQ(&b.laserPistol, b.pendingWeapon);
	EXPECT_FALSE(b.switchingWeapon);
	b.switchGun(WEAPON_LASER_PISTOL);	// already in hand
	EXPECT_FALSE(b.switchingWeapon);
	b.switchGun(7);
	EXPECT_EQ(&b.laserPistol, b.pendingWeapon);

	b.chaingun.owned = 1;
	b.switchGun(WEAPON_CHAINGUN);
	EXPECT_TRUE(b.switchingWeapon);
	// The old gun is lowered first, by setting its recoilTarget.y to -12.
	EXPECT_FLOAT_EQ(-12.0f, b.laserPistol.recoilTarget.y);
	int ticks = 0;
	// Updates run until the chaingun is in hand; the loop is capped at 100 ticks so that a switch
	// that never finishes fails the test instead of hanging it.
	while (b.currentWeapon != &b.chaingun && ticks < 100) {
		b.update();
		ticks++;
	}
	EXPECT_LT(ticks, 40);
	EXPECT_FALSE(b.switchingWeapon);
	// The new gun starts lowered at -12 and rises toward a target of 0.
	EXPECT_FLOAT_EQ(-12.0f, b.chaingun.recoil.y);
	EXPECT_FLOAT_EQ(0.0f, b.chaingun.recoilTarget.y);
}

TEST(BodyState, WeaponSettingsOfTheThreeGuns) {
	Body b;
	struct Case {
		HWeapon* w;
		float ammo;
		int maxAmmo, owned, fireDelay, sprite;
		bool semi, regen;
		float speed, muzzleZ, muzzleX;
	} cases[] = {
		{&b.plasmaGun, 0, 200, 0, 3, 1, false, false, 3, -16, 0.5f},
		{&b.laserPistol, 20, 20, 1, 8, 0, true, true, 3, -10, 0.5f},
		{&b.chaingun, 0, 200, 0, 3, 0, false, false, 5, -10, 0},
	};
	// Defaults the body gives each gun: plasma gun 0 of 200 rounds, unowned, delay 3, sprite
	// bullets; pistol 20 of 20 rounds, owned, delay 8, semi-automatic and regenerating; chaingun 0
	// of 200 rounds, bullet speed 5. Each gun's owner is the body.
	for (const Case& c : cases) {
		EXPECT_FLOAT_EQ(c.ammo, c.w->ammo);
		EXPECT_EQ(c.maxAmmo, c.w->maxAmmo);
		EXPECT_EQ(c.owned, c.w->owned);
		EXPECT_EQ(c.fireDelay, c.w->fireDelay);
		EXPECT_EQ(c.sprite, c.w->spriteBullets);
		EXPECT_EQ(c.semi, c.w->semiAuto);
		EXPECT_EQ(c.regen, c.w->regenerates);
		EXPECT_FLOAT_EQ(c.speed, c.w->bulletSpeed);
		EXPECT_FLOAT_EQ(c.muzzleZ, c.w->muzzleOffset[0]);
		EXPECT_FLOAT_EQ(c.muzzleX, c.w->muzzleOffset[2]);
		EXPECT_EQ(&b, c.w->owner);
	}
	EXPECT_EQ(&b.laserPistol, b.currentWeapon);
	EXPECT_FLOAT_EQ(-2.5f, b.bbMin.y);
	EXPECT_FLOAT_EQ(1.0f, b.bbMax.y);
}

TEST(BodyState, DamageTakesTheShieldFirstThenHealth) {
	ShipInterior interior;
	int missionState = 0;
	interior.missionState = &missionState;
	Body b;
	b.setInteriorPtr(&interior);
	b.shieldTimer = 50;
	// Full shield of 100 absorbs the 7 points; the hit also resets shieldTimer.
	b.damage(7);
	EXPECT_EQ(97, b.shield);
	EXPECT_EQ(100, b.health);
	EXPECT_EQ(0, b.shieldTimer);
	EXPECT_EQ(30, b.flashCounter);	// no flash

	b.shield = 0;
	interior.painVoiceTimer = 0;
	// With no shield, health takes the damage, the pain voice timer is set to 15 and flashCounter
	// drops to 5.
	b.damage(10);
	EXPECT_EQ(90, b.health);
	EXPECT_EQ(15, interior.painVoiceTimer);
	EXPECT_EQ(5, b.flashCounter);
	interior.painVoiceTimer = 5;	// ten ticks later: no second voice
	b.damage(10);
	EXPECT_EQ(5, interior.painVoiceTimer);

	// Health going below zero (5 - 7 = -2) writes 1000 through the interior's missionState pointer
	// and lowers the weapon.
	b.health = 5;
	b.damage(7);
	EXPECT_EQ(-2, b.health);
	EXPECT_EQ(1000, missionState);
	EXPECT_FLOAT_EQ(-12.0f, b.currentWeapon->recoilTarget.y);
	// A dead body neither moves nor regrows its shield; its flash stays.
	b.pos = Vector(1, 2, 3);
	b.velocity = Vector(0, -1, 0);
	for (int i = 0; i < 200; i++) b.update();
	EXPECT_FLOAT_EQ(2.0f, b.pos.y);
	EXPECT_EQ(0, b.shield);
	EXPECT_EQ(7, b.flashCounter);
}

TEST(BodyState, ShieldRegrowsFromTheHundredAndFirstTickAfterAHit) {
	ShipInterior interior;
	Body b;
	b.setInteriorPtr(&interior);
	b.shield = 40;
	// A hit of zero damage still counts as a hit and restarts the regrowth wait.
	b.damage(0);
	for (int i = 0; i < 100; i++) b.update();
	EXPECT_EQ(40, b.shield);
	b.update();
	EXPECT_EQ(41, b.shield);
	// Two hundred further updates reach the cap of 100 and never pass it.
	for (int i = 0; i < 200; i++) b.update();
	EXPECT_EQ(100, b.shield);
}

TEST(BodyState, RemoteBodyEasesTowardItsNetworkCopy) {
	// gap is the distance from the network position, and after is the distance left after one
	// update. A gap of 30 snaps straight to the network copy. Smaller gaps are divided, 12 by 2.1
	// (about 5.71) and 5 by 1.05 (about 4.76).
	struct Case {
		float gap, after;
	} cases[] = {
		{30, 0},
		{12, 12 / 2.1f},
		{5, 5 / 1.05f},
	};
	for (const Case& c : cases) {
		ShipInterior interior;
		Body b;
		b.setInteriorPtr(&interior);
		b.isRemote = true;
		b.onLadder = 1;	// no gravity: only the easing moves it
		b.pos = Vector(c.gap, 0, 0);
		b.netPos = Vector(0, 0, 0);
		b.update();
		// The collision pass of an empty interior lets go of the ladder.
		EXPECT_NEAR(c.after, b.pos.x, 1e-3f) << c.gap;
	}
	ShipInterior interior;
	Body b;
	b.setInteriorPtr(&interior);
	b.isRemote = true;
	// snapToNet forces a jump to netPos on the next update and is cleared by it.
	b.snapToNet = true;
	b.netPos = Vector(3, 4, 5);
	b.update();
	EXPECT_FLOAT_EQ(3.0f, b.pos.x);
	EXPECT_FALSE(b.snapToNet);
}

TEST(BodyState, NetPredictIsBoundedWhateverTheNetworkSays) {
	Body b;
	b.netVel = Vector(1, 0, 0);
	// Ages of zero or less predict nothing.
	b.netPredict(0);
	b.netPredict(-5);
	EXPECT_FLOAT_EQ(0.0f, b.netPos.x);
	// At unit velocity, age 2 moves the first tick by the full velocity and the second by 1/1.44
	// of it.
	b.netPredict(2);
	EXPECT_NEAR(1.0f + 1.0f / 1.44f, b.netPos.x, 1e-5f);
	Body c;
	c.netVel = Vector(1, 0, 0);
	c.netPredict(2000000000);	// a forged age costs at most the bound
	Body d;
	d.netVel = Vector(1, 0, 0);
	d.netPredict(NET_MAX_PREDICT_TICKS);
	EXPECT_FLOAT_EQ(d.netPos.x, c.netPos.x);
}

// ------------------------------------------------------------- pickups

struct PickupCase {
	const char* what;
	int kind;
	float plasmaAmmo;
	int plasmaOwned;
	int health;
	// collected is the expected return of collectPickup; plasmaAfter and healthAfter are the
	// values expected afterwards.
	bool collected;
	float plasmaAfter;
	int healthAfter;
};

TEST(BodyPickups, EachKindByItsCollectionTest) {
	// Kinds 7 and 8 are never collected. Health restores 50 (30 to 80) and caps at 100. Plasma
	// ammunition caps at 200. An unowned plasma gun is still taken when its ammunition is already
	// full.
	const PickupCase cases[] = {
		{"plain", 0, 0, 0, 100, true, 0, 100},
		{"unknown kind counts as plain", 12, 0, 0, 100, true, 0, 100},
		{"plasma ammo", 2, 190, 1, 100, true, 200, 100},
		{"plasma ammo when full", 2, 200, 1, 100, false, 200, 100},
		{"plasma gun at 190", 3, 190, 0, 100, true, 200, 100},
		{"plasma gun owned and full", 3, 200, 1, 100, false, 200, 100},
		{"plasma gun unowned, ammunition full", 3, 200, 0, 100, true, 200, 100},
		{"health at 99", 4, 0, 0, 99, true, 0, 100},
		{"health at 30", 4, 0, 0, 30, true, 0, 80},
		{"health at 100", 4, 0, 0, 100, false, 0, 100},
		{"bomb site", 7, 0, 0, 100, false, 0, 100},
		{"bomb", 8, 0, 0, 100, false, 0, 100},
	};
	for (const PickupCase& c : cases) {
		ShipInterior interior;
		Body b;
		b.setInteriorPtr(&interior);
		b.plasmaGun.ammo = c.plasmaAmmo;
		b.plasmaGun.owned = c.plasmaOwned;
		b.health = c.health;
		EXPECT_EQ(c.collected, b.collectPickup(c.kind, "x", 0)) << c.what;
		EXPECT_FLOAT_EQ(c.plasmaAfter, b.plasmaGun.ammo) << c.what;
		EXPECT_EQ(c.healthAfter, b.health) << c.what;
		if (c.kind == 3 && c.collected) {
			EXPECT_EQ(1, b.plasmaGun.owned) << c.what;
			EXPECT_EQ(&b.plasmaGun, b.pendingWeapon) << c.what;
			// A gun pickup always makes the gun pending, but a switch starts only if the gun was
			// not owned before.
			EXPECT_EQ(c.plasmaOwned == 0, b.switchingWeapon) << c.what;
		}
		if (c.kind == 4 && c.collected) {
			EXPECT_EQ(0, b.flashCounter);
			EXPECT_FLOAT_EQ(1.0f, b.flashColour.y);
		}
		EXPECT_EQ(0, b.missionEvent) << c.what;
	}
}

TEST(BodyPickups, ChaingunAndItsAmmunition) {
	ShipInterior interior;
	Body b;
	b.setInteriorPtr(&interior);
	// Kind 5 gives 20 chaingun rounds and is refused at 200. Kind 6 gives the gun only while it is
	// unowned.
	EXPECT_TRUE(b.collectPickup(5, "", 0));
	EXPECT_FLOAT_EQ(20.0f, b.chaingun.ammo);
	EXPECT_EQ(0, b.chaingun.owned);	// ammunition alone gives no gun
	b.chaingun.ammo = 200;
	EXPECT_FALSE(b.collectPickup(5, "", 0));
	EXPECT_TRUE(b.collectPickup(6, "", 0));	// unowned: the gun is given
	EXPECT_EQ(1, b.chaingun.owned);
	EXPECT_EQ(&b.chaingun, b.pendingWeapon);
	EXPECT_FALSE(b.collectPickup(6, "", 0));
}

TEST(BodyPickups, ItemsGoToTheInventoryAndKeyItemsRaiseTheMissionEvent) {
	ShipInterior interior;
	Body b;
	b.setInteriorPtr(&interior);
	EXPECT_TRUE(b.collectPickup(1, "medal", 0));
	EXPECT_EQ(0, b.missionEvent);
	// A third argument of 1 stores the item as a key and raises missionEvent.
	EXPECT_TRUE(b.collectPickup(1, "reactor key", 1));
	EXPECT_EQ(1, b.missionEvent);
	EXPECT_EQ(1, b.inventory.findItem("reactor key")->isKey);
	b.missionEvent = 0;
	EXPECT_TRUE(b.collectPickup(0, "", 0));	// any pickup while a key is carried
	EXPECT_EQ(1, b.missionEvent);
	// A null name is stored under the empty name.
	EXPECT_TRUE(b.collectPickup(1, nullptr, 0));
	ASSERT_NE(nullptr, b.inventory.findItem(""));
}

// ----------------------------------------------------------- inventory

TEST(Inventory, ItemsMatchByTheirWholeName) {
	struct Case {
		const char* what;
		const char* names[3];
		const char* expected;	// name:count, ...
	} cases[] = {
		{"same name twice", {"key", "key", nullptr}, "key:2"},
		{"part of an earlier name", {"key card", "key", nullptr}, "key card:1 key:1"},
		{"longer than an earlier name", {"key", "key card", nullptr}, "key:1 key card:1"},
		{"empty name", {"medal", "", nullptr}, "medal:1 :1"},
		{"empty into empty", {"", nullptr, nullptr}, ":1"},
		{"case counts", {"Key", "key", "Key"}, "Key:2 key:1"},
	};
	for (const Case& c : cases) {
		Inventory inv;
		// Names compare whole and case-sensitive. A repeated name raises its count; a new name is
		// appended after the earlier ones.
		for (const char* n : c.names)
			if (n) inv.addItem(n);
		std::string got;
		for (InventoryItem* i = inv.head; i; i = i->next) {
			if (!got.empty()) got += " ";
			got += std::string(i->name) + ":" + std::to_string(i->count);
		}
		EXPECT_EQ(c.expected, got) << c.what;
	}
}

TEST(Inventory, CursorKeyItemsAndEmptying) {
	Inventory inv;
	EXPECT_EQ(0, inv.checkForKeyItem());
	EXPECT_EQ(nullptr, inv.findItem("anything"));
	inv.addItem("a");
	inv.addItem("b");
	// The cursor follows the last item added or matched. A failed findItem clears the cursor.
	EXPECT_STREQ("b", inv.cursor->name);
	inv.cursor->isKey = 1;
	inv.addItem("a");
	EXPECT_STREQ("a", inv.cursor->name);
	EXPECT_EQ(2, inv.cursor->count);
	EXPECT_EQ(1, inv.checkForKeyItem());
	EXPECT_EQ(nullptr, inv.findItem("c"));
	EXPECT_EQ(nullptr, inv.cursor);
	inv.emptyInventory();
	EXPECT_EQ(nullptr, inv.head);
	EXPECT_EQ(0, inv.checkForKeyItem());
	// After emptying, a new item becomes the head again.
	inv.addItem("c");
	EXPECT_STREQ("c", inv.head->name);
	EXPECT_EQ(nullptr, inv.head->next);
}

TEST(Inventory, OverlongNamesAreCutAndStillMatch) {
	Inventory inv;
	std::string longName(1000, 'n');
	inv.addItem(longName.c_str());
	inv.addItem(longName.c_str());
	ASSERT_NE(nullptr, inv.head);
	// Names are cut to 255 characters. Both adds are cut alike, so the second add matches the
	// first and raises its count.
	EXPECT_EQ(255u, strlen(inv.head->name));
	EXPECT_EQ(2, inv.head->count);
	EXPECT_EQ(nullptr, inv.head->next);
}

}  // namespace
