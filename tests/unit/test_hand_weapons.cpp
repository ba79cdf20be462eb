// Hand weapons headless: the 20-bullet ring, ammunition and regrowth, the
// cooldown, bullet flight and bursts, and hits on a body's box.
#include "Body.h"
#include "HWeapon.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

Vector forward(0, 0, 1);

TEST(HandWeapon, TheRingWrapsAtTwentyReplacingTheOldestBullet) {
	HWeapon w;
	w.ammo = 100;
	w.bulletSpeed = 1;
	for (int i = 0; i < 20; i++) {
		ASSERT_TRUE(w.Fire(Vector(0, 0, (float)i), forward, 9999, Vector()));
		EXPECT_EQ((i + 1) % 20, w.nextBullet);
	}
	for (int i = 0; i < 20; i++) EXPECT_TRUE(w.bullets[i].active) << i;
	w.Update();
	EXPECT_FALSE(w.bullets[0].exploding);	// still flying
	// The 21st shot takes slot 0 although its bullet is in flight.
	ASSERT_TRUE(w.Fire(Vector(50, 0, 0), forward, 9999, Vector()));
	EXPECT_EQ(1, w.nextBullet);
	EXPECT_NEAR(50.0f, w.bullets[0].pos.x + 0.0f, 0.31f);
	EXPECT_FLOAT_EQ(0.0f, w.bullets[0].travelled);
	EXPECT_FLOAT_EQ(79.0f, w.ammo);
	// A ring size set out of range is held inside the ring.
	w.bulletCount = 500;
	w.nextBullet = 77;
	ASSERT_TRUE(w.Fire(Vector(), forward, 10, Vector()));
	EXPECT_EQ(20, w.bulletCount);
	EXPECT_EQ(1, w.nextBullet);
}

TEST(HandWeapon, ShotLeavesBelowAndRightOfTheStart) {
	HWeapon w;
	w.bulletSpeed = 3;
	ASSERT_TRUE(w.Fire(Vector(1, 2, 3), Vector(1, 0, 0), 12, Vector(9, 9, 9)));
	const Bullet& b = w.bullets[0];
	EXPECT_FLOAT_EQ(1.0f, b.pos.x);
	EXPECT_FLOAT_EQ(1.6f, b.pos.y);
	EXPECT_FLOAT_EQ(3.3f, b.pos.z);
	EXPECT_FLOAT_EQ(3.0f, b.velocity.x);
	EXPECT_EQ(3, w.cooldown);
	EXPECT_EQ(2, w.flashTicks);
	EXPECT_FLOAT_EQ(0.5f, w.flashPos.x);
	EXPECT_FLOAT_EQ(12.0f, b.range);
	EXPECT_TRUE(b.phase >= 0.0f && b.phase < 1.0f);
	EXPECT_EQ(b.phase < 0.5f, b.phaseRising);
}

TEST(HandWeapon, EmptyWeaponRestartsItsCooldownButFiresNothing) {
	HWeapon w;
	w.ammo = 0.2f;	// regrown: still one shot
	w.cooldown = -5;
	EXPECT_TRUE(w.Fire(Vector(), forward, 10, Vector()));
	EXPECT_NEAR(-0.8f, w.ammo, 1e-5f);
	w.cooldown = -5;
	w.flashTicks = 0;
	EXPECT_FALSE(w.Fire(Vector(), forward, 10, Vector()));
	EXPECT_EQ(3, w.cooldown);
	EXPECT_NEAR(-0.8f, w.ammo, 1e-5f);
	EXPECT_EQ(0, w.flashTicks);
	EXPECT_EQ(1, w.nextBullet);
}

TEST(HandWeapon, BulletBurstsAtItsImpactPointAndFadesOnTheSixteenthUpdate) {
	HWeapon w;
	w.bulletSpeed = 3;
	ASSERT_TRUE(w.Fire(Vector(), forward, 7, Vector(0, 0, 7)));
	w.Update();
	w.Update();
	EXPECT_FALSE(w.bullets[0].exploding);	// 6 of 7
	w.Update();
	EXPECT_TRUE(w.bullets[0].exploding);
	EXPECT_FLOAT_EQ(7.0f, w.bullets[0].pos.z);
	int updates = 0;
	while (w.bullets[0].active && updates < 100) {
		w.Update();
		updates++;
	}
	EXPECT_EQ(16, updates);
	EXPECT_EQ(32, w.bullets[0].explosionAge);
	// A shot that hit nothing flies its 9999 units before it bursts.
	HWeapon far;
	far.bulletSpeed = 100;
	far.Fire(Vector(), forward, 9999, Vector(0, -1000, 0));
	for (int i = 0; i < 99; i++) far.Update();
	EXPECT_FALSE(far.bullets[0].exploding);
	far.Update();
	EXPECT_TRUE(far.bullets[0].exploding);
	EXPECT_FLOAT_EQ(-1000.0f, far.bullets[0].pos.y);
}

TEST(HandWeapon, RegrowthAndTheAmmunitionCap) {
	Body body;
	HWeapon& pistol = body.laserPistol;
	ASSERT_TRUE(pistol.regenerates);
	ASSERT_EQ(8, pistol.fireDelay);
	pistol.ammo = 1;
	ASSERT_TRUE(pistol.Fire(Vector(), forward, 10, Vector()));
	EXPECT_FLOAT_EQ(0.0f, pistol.ammo);
	int firstGain = -1;
	for (int u = 1; u <= 300; u++) {
		pistol.Update();
		if (firstGain < 0 && pistol.ammo > 0) firstGain = u;
		if (u == 168) EXPECT_NEAR(20.0f, pistol.ammo, 1e-3f);
	}
	EXPECT_EQ(69, firstGain);
	EXPECT_FLOAT_EQ(20.0f, pistol.ammo);

	HWeapon& chain = body.chaingun;
	chain.ammo = 190;
	chain.addAmmo(20);
	EXPECT_FLOAT_EQ(200.0f, chain.ammo);
	for (int i = 0; i < 200; i++) chain.Update();
	EXPECT_FLOAT_EQ(200.0f, chain.ammo);	// no regrowth
}

TEST(HandWeapon, IdleCountersStayBounded) {
	HWeapon w;
	w.cooldown = -2147483000;
	w.flashTicks = -2147483000;
	for (int i = 0; i < 2000; i++) w.Update();
	EXPECT_LT(w.cooldown, -60);
	EXPECT_LT(w.flashTicks, 0);
}

TEST(HandWeapon, ABulletCrossingABodyBurstsSevenTenthsOfTheWayToIt) {
	Body target;
	target.pos = Vector(0, 0, 0);	// box -1 .. 1 in x and z
	HWeapon w;
	w.bulletSpeed = 3;
	// After the 0.4 drop and 0.3 shift the bullet sits on the box's axis,
	// 1.5 before its face at z = -1, with a step of 3.
	ASSERT_TRUE(w.Fire(Vector(0.3f, 0.4f, -2.5f), forward, 9999, Vector()));
	Bullet& b = w.bullets[0];
	ASSERT_NEAR(0.0f, b.pos.x, 1e-5f);
	ASSERT_NEAR(0.0f, b.pos.y, 1e-5f);
	EXPECT_TRUE(w.checkForBodyCollision(&target));
	EXPECT_TRUE(b.exploding);
	EXPECT_NEAR(-2.5f + 1.05f, b.pos.z, 1e-4f);
	EXPECT_FLOAT_EQ(0.0f, target.homePos.x);
	// A bursting bullet is not tested again; a miss is a miss.
	EXPECT_FALSE(w.checkForBodyCollision(&target));
	w.Fire(Vector(10, 0, -5), forward, 9999, Vector());
	EXPECT_FALSE(w.checkForBodyCollision(&target));
	EXPECT_FALSE(w.checkForBodyCollision(nullptr));
}

TEST(HandWeapon, AtMostOneBulletHitsPerCall) {
	Body target;
	HWeapon w;
	w.bulletSpeed = 3;
	for (int i = 0; i < 3; i++) w.Fire(Vector(0.3f, 0.4f, -2.5f), forward, 9999, Vector());
	int hits = 0;
	while (w.checkForBodyCollision(&target)) hits++;
	EXPECT_EQ(3, hits);
	for (int i = 0; i < 3; i++) EXPECT_TRUE(w.bullets[i].exploding);
}

TEST(HandWeapon, RecoilAndHandEaseKeepingAFifthOfTheGapEachTick) {
	HWeapon w;
	w.recoilTarget = Vector(0, -12, 10);
	w.handTarget = Vector(6, 0, 0);
	w.Update();
	EXPECT_NEAR(-2.0f, w.recoil.y, 1e-4f);
	EXPECT_NEAR(1.0f, w.hand.x, 1e-4f);
	// A fresh weapon's muzzle depth is defined before the HUD writes it.
	EXPECT_FLOAT_EQ(0.0f, HWeapon().muzzleDepth);
}

}  // namespace
