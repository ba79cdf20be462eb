// Guns, bolts and damage headless: volleys by weapon set and cooldown, the
// bolt ring and charge, bolts flying into shields and hulls through the
// level, the damage rules by sides and difficulty, kills and call-outs,
// destruction and respawn of carriers with their turrets, and deletion of
// ships while bolts fly. Meshes come from text, textures go through the
// recording hooks of test_ship_util.h, random numbers are seeded.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Globals.h"
#include "Lazers.h"
#include "MissionNode.h"
#include "SoundSystem.h"
#include "SpaceBillboard.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

// gunner: two lasers 1 left and right of the nose, hull 12 / shield 8.
// launcherfirst: a missile launcher listed before its two lasers.
// block: a 20-unit cube; shielded: the same with a shield; capital: a
// shielded cube with a docking station; gunblock: a cube with a gun.
class Guns : public ShipTree {
protected:
	SolarSystem level;
	int diff = DIFF_ACE;
	int mission = MISSION_STATE_IDLE;

	void SetUp() override {
		ShipTree::SetUp();
		// A cube for the shield: flat faces every bolt step meets.
		writeFile("Models/unitSphere.obj", boxObj(Vector(-1, -1, -1), Vector(1, 1, 1)));
		cacheModel(level, "Models/block.obj", boxObj(Vector(-10, -10, -10), Vector(10, 10, 10)));
		cacheModel(level, "Models/dart.obj", boxObj(Vector(-1, -1, -1), Vector(1, 1, 1)));
		const char* laser = "Textures/laser.png";
		char guns[512];
		snprintf(guns, sizeof(guns),
		         "gunPosition: 1 0 2 1 1 6 %s 12 8 40\ngunPosition: -1 0 2 1 1 6 %s 12 8 40\n", laser, laser);
		writeFile("Ships/gunner.ship", std::string("shipModel: Models/dart.obj\n") + guns +
		                                   "laserCooldown: 4\nlaserSpeed: 3\n");
		writeFile("Ships/launcherfirst.ship",
		          std::string("shipModel: Models/dart.obj\ngunPosition: 0 -2 5 1 1 1 missile 10 10 50\n") + guns +
		              "weaponSet: 0 1 1\n");
		writeFile("Ships/block.ship", "shipModel: Models/block.obj\n");
		writeFile("Ships/shielded.ship", "shipModel: Models/block.obj\nmaxShield: 50\n");
		writeFile("Ships/capital.ship",
		          "shipModel: Models/block.obj\nmaxShield: 50\ndockingStation: 0 0 0 1 1 1\n");
		writeFile("Ships/gunblock.ship",
		          "shipModel: Models/block.obj\ngunPosition: 0 0 12 1 1 6 Textures/laser.png 12 8 40\n");
		level.difficulty = &diff;
		level.missionEndTimer = &mission;
		srand(7);
	}
	Ship* add(const char* file, Vector at) {
		Ship* s = level.AddShip(file, at);
		// Computer-flown without a target: every gun fires along the nose.
		s->aiControlled = AI_CONTROL_ON;
		s->aiMode = AI_MODE_ATTACK;
		return s;
	}
	// Bolt steps of one ship until a bolt explodes, at most n ticks; the
	// tick of the first impact, or -1.
	static int flyUntilImpact(Ship* s, int n) {
		for (int t = 0; t < n; t++) {
			s->checkLaserCollision();
			for (int i = 0; i < s->laserCount; i++)
				for (int b = 0; b < s->laserCannons[i].boltCount; b++)
					if (s->laserCannons[i].bolts[b].exploding) return t;
		}
		return -1;
	}
	static int activeBolts(const Ship* s) {
		int n = 0;
		for (int i = 0; i < s->laserCount; i++)
			for (int b = 0; b < s->laserCannons[i].boltCount; b++) n += s->laserCannons[i].bolts[b].active;
		return n;
	}
};

TEST_F(Guns, VolleyCadenceFollowsTheCooldown) {
	struct Case {
		int cooldown;
		std::vector<int> firingTicks;	// of the first 12 with the key held
	} cases[] = {
		{4, {0, 5, 10}},
		{0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
		{1, {0, 2, 4, 6, 8, 10}},
		{-3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.cooldown);
		Ship* s = add("gunner.ship", Vector());
		s->laserCooldown = c.cooldown;
		std::vector<int> fired;
		for (int t = 0; t < 12; t++) {
			int before = s->laserCannons[0].nextBolt;
			bool r = s->fire_gun();
			if (s->laserCannons[0].nextBolt != before) {
				fired.push_back(t);
				EXPECT_TRUE(r);
			}
		}
		EXPECT_EQ(c.firingTicks, fired);
		level.DeleteShip(s);
	}
	// A destroyed ship does not fire, nor count its cooldown down.
	Ship* s = add("gunner.ship", Vector());
	s->gunCooldown = 3;
	s->shipState = SHIP_INACTIVE;
	EXPECT_FALSE(s->fire_gun());
	EXPECT_EQ(3, s->gunCooldown);
}

TEST_F(Guns, RingReusesTheOldestSlot) {
	Ship* s = add("gunner.ship", Vector());
	s->laserCooldown = 0;
	LaserCannon& c = s->laserCannons[0];
	ASSERT_EQ(LASER_RING_SIZE, c.boltCount);
	for (int i = 0; i < 20; i++) ASSERT_TRUE(s->fire_gun());
	EXPECT_EQ(0, c.nextBolt);
	for (int b = 0; b < 20; b++) EXPECT_TRUE(c.bolts[b].active);
	// Let the first bolt fly, then the 21st shot takes its slot back.
	for (int t = 0; t < 3; t++) c.bolts[0].Update();
	EXPECT_GT(c.bolts[0].boltPosition.z, 20.0f);
	c.bolts[0].explode();
	s->fire_gun();
	EXPECT_EQ(1, c.nextBolt);
	EXPECT_FLOAT_EQ(2.0f, c.bolts[0].boltPosition.z);
	EXPECT_FALSE(c.bolts[0].exploding);
	EXPECT_FLOAT_EQ(50.0f - 21.0f, c.charge);
}

TEST(LaserCannonCharge, EdgeCases) {
	struct Case {
		float charge;
		float capacity;
		int shotsBeforeEmpty;	// shots in a row from this charge
	} cases[] = {
		{0.5f, 50, 1},	// fires once more, to -0.5
		{1.0f, 50, 1},
		{0.0f, 50, 0},
		{50.0f, 20, 50},	// the capacity clamps only at the first recharge
		{50.0f, 0, 50},
		{-2.0f, 50, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.charge * 100 + c.capacity);
		LaserCannon cannon;
		cannon.Init(nullptr, "Textures/laser.png", Vector(1, 1, 6));
		cannon.charge = c.charge;
		cannon.capacity = c.capacity;
		int shots = 0;
		while (shots < 200 && cannon.Fire(Vector(), Vector(0, 0, 1), 3.0f)) shots++;
		EXPECT_EQ(c.shotsBeforeEmpty, shots);
		float lastCharge = cannon.charge;
		// 100 drawn frames without a shot regain nothing; from the 101st
		// one shot per five frames, up to the capacity.
		for (int f = 0; f < 100; f++) cannon.recharge();
		EXPECT_FLOAT_EQ(lastCharge, cannon.charge);
		for (int f = 0; f < 500; f++) cannon.recharge();
		float expect = lastCharge + 100.0f;
		if (expect > c.capacity) expect = c.capacity;
		EXPECT_NEAR(expect, cannon.charge, 1e-3);
		float frac = cannon.chargeFraction();
		EXPECT_TRUE(frac >= 0.0f && frac <= 1.0f);
		if (c.capacity == 0) {
			EXPECT_EQ(0.0f, frac);
		}
	}
	// Drawing without a viewer neither draws nor recharges.
	LaserCannon idle;
	idle.Init(nullptr, "Textures/laser.png", Vector(1, 1, 6));
	idle.charge = 0;
	for (int f = 0; f < 300; f++) idle.Draw();
	EXPECT_EQ(0.0f, idle.charge);
	// Not set up: nothing to fire.
	LaserCannon bare;
	EXPECT_FALSE(bare.Fire(Vector(), Vector(0, 0, 1), 1.0f));
}

TEST(LaserCannonTextures, ExplosionNameIsTheFileNameBeforeItsDot) {
	struct Case {
		const char* in;
		const char* out;
	} cases[] = {
		{"Textures/laser.png", "Textures/laserExplosion.png"},
		{"Textures/laser", "Textures/laserExplosion.png"},
		{"./Textures/laser.png", "./Textures/laserExplosion.png"},
		{"../data.v2/Textures/laserRed.png", "../data.v2/Textures/laserRedExplosion.png"},
		{"C:\\game.d\\laser.bmp", "C:\\game.d\\laserExplosion.png"},
		{"Textures/laser.red.png", "Textures/laserExplosion.png"},
		{"", "Explosion.png"},
	};
	for (const Case& c : cases) {
		char out[100];
		EXPECT_TRUE(LaserCannon::explosionTextureName(c.in, out, sizeof(out)));
		EXPECT_STREQ(c.out, out) << c.in;
	}
	char small[12];
	EXPECT_FALSE(LaserCannon::explosionTextureName("Textures/laser.png", small, sizeof(small)));
	EXPECT_STREQ("", small);
}

// The beam lies along the flight line, spriteSize.z long and spriteSize.y
// wide, facing the eye; close to the eye it folds toward it.
TEST(LaserBeam, FacesTheViewer) {
	Laser b;
	b.boltPosition = Vector(0, 0, 100);
	b.boltVelocity = Vector(0, 0, 5);
	float m[16];
	LaserCannon::beamMatrix(b, Vector(0, 50, 100), Vector(0, 2, 30), m);
	Vector side(m[0], m[1], m[2]), p(m[4], m[5], m[6]), axis(m[8], m[9], m[10]);
	EXPECT_NEAR(30.0f, axis.z, 1e-4);
	EXPECT_NEAR(2.0f, side.magnitude(), 1e-4);
	EXPECT_NEAR(-1.0f, p.y, 1e-4);	// from the eye across to the line
	EXPECT_EQ(100.0f, m[14]);
	EXPECT_EQ(1.0f, m[15]);
	LaserCannon::beamMatrix(b, Vector(0, 5, 100), Vector(0, 2, 30), m);
	EXPECT_NEAR(15.0f, m[10], 1e-4);	// half the length at distance 5
	EXPECT_NEAR(0.5f, m[9], 1e-4);
	// A bolt standing still draws a flat quad, not NaNs.
	b.boltVelocity = Vector();
	LaserCannon::beamMatrix(b, Vector(0, 50, 100), Vector(0, 2, 30), m);
	for (float v : m) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Guns, WeaponSetsChooseTheCannons) {
	struct Case {
		int sets;
		int current;
		int first, last;
		bool fires0, fires1;
	} cases[] = {
		{0, 0, 0, 0, true, true},	// no sets: every laser gun
		{2, 0, 0, 0, true, false},
		{2, 1, 1, 1, false, true},
		{1, 1, 1, 1, true, true},	// beyond the sets: every laser gun
		{1, 0, 0, 1, true, true},
		{1, 0, 1, 0, false, false},	// an empty range
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.sets * 100 + c.current * 10 + c.first);
		Ship* s = add("gunner.ship", Vector());
		s->weaponSetCount = c.sets;
		s->currentWeaponSet = c.current;
		for (int i = 0; i < SHIP_WEAPON_SETS; i++) s->weaponSets[i] = WeaponSet{c.first, c.last};
		EXPECT_TRUE(s->fire_gun());
		EXPECT_EQ(c.fires0, s->laserCannons[0].bolts[0].active != 0);
		EXPECT_EQ(c.fires1, s->laserCannons[1].bolts[0].active != 0);
		// The cooldown is set even when nothing fired.
		EXPECT_EQ(s->laserCooldown, s->gunCooldown);
		level.DeleteShip(s);
	}
}

// A launcher before the laser guns: each cannon still fires from its own
// mount, never from the launcher's.
TEST_F(Guns, LauncherBeforeTheLasersKeepsEachCannonOnItsMount) {
	Ship* s = add("launcherfirst.ship", Vector(0, 0, 0));
	ASSERT_EQ(2, s->laserCount);
	ASSERT_EQ(1, s->launcherCount);
	EXPECT_EQ(1, s->laserCannons[0].mount);
	EXPECT_EQ(2, s->laserCannons[1].mount);
	s->weaponSetCount = 0;
	ASSERT_TRUE(s->fire_gun());
	EXPECT_FLOAT_EQ(1.0f, s->laserCannons[0].bolts[0].boltPosition.x);
	EXPECT_FLOAT_EQ(-1.0f, s->laserCannons[1].bolts[0].boltPosition.x);
	EXPECT_FLOAT_EQ(2.0f, s->laserCannons[1].bolts[0].boltPosition.z);
	// The file's set 0 names the second laser gun.
	s->weaponSetCount = 1;
	s->gunCooldown = 0;
	ASSERT_TRUE(s->fire_gun());
	EXPECT_EQ(1, s->laserCannons[0].nextBolt);
	EXPECT_EQ(2, s->laserCannons[1].nextBolt);
}

// Guns and sets a ship file gets wrong: sets naming guns that are not
// there, a gun without charge capacity, bolts without speed. The ship
// fires, its bolts step and draw-step, and nothing turns into NaN.
TEST_F(Guns, BrokenGunFilesPlayOn) {
	writeFile("Ships/broken.ship",
	          "shipModel: Models/dart.obj\n"
	          "gunPosition: 1 0 2 1 1 6 Textures/laser.png 12 8 0\n"
	          "gunPosition: -1 0 2 1 1 6 Textures/laser.png 12 8 -5\n"
	          "laserSpeed: 0\nlaserCooldown: 0\n"
	          "weaponSet: 0 5 9\nweaponSet: 1 -4 40\nweaponSet: 4 2 1\n");
	Ship* target = add("block.ship", Vector(0, 0, 40));
	Ship* s = add("broken.ship", Vector());
	EXPECT_FLOAT_EQ(3.0f, s->laserSpeed);	// the reader refuses a speed of 0
	// The editor can still set one.
	s->laserSpeed = 0.0f;
	for (int set = 0; set < 6; set++) {
		s->currentWeaponSet = set;
		for (int who = 0; who < 3; who++) {
			// Computer-flown with its target ahead, remote with a far aim
			// point, and the local pilot: every aim rule without speed.
			s->aiControlled = who == 0 ? AI_CONTROL_ON : AI_CONTROL_NONE;
			s->remotePiloted = who == 1;
			s->targetShip = target;
			s->aimPoint = who == 1 ? Vector(5000, 0, 0) : Vector(0, 0, 9000);
			for (int t = 0; t < 60; t++) {
				s->fire_gun();
				s->checkLaserCollision();
				for (int i = 0; i < s->laserCount; i++) s->laserCannons[i].recharge();
			}
		}
	}
	for (int i = 0; i < s->laserCount; i++) {
		const LaserCannon& c = s->laserCannons[i];
		EXPECT_LE(c.charge, 0.0f);	// capacity 0 or below: no shots come back
		EXPECT_EQ(0.0f, c.chargeFraction());
		for (int b = 0; b < c.boltCount; b++) {
			EXPECT_TRUE(finite(c.bolts[b].boltPosition));
			EXPECT_TRUE(finite(c.bolts[b].boltVelocity));
		}
	}
	EXPECT_EQ(100, target->currentHull);	// bolts that do not move hit nothing 40 away
	EXPECT_EQ(1, s->weaponSets[0].first);	// the reader kept the sets on the guns there are
	EXPECT_EQ(1, s->weaponSets[0].last);
}

TEST_F(Guns, AimByPilotKind) {
	Ship* target = add("block.ship", Vector(0, 0, 400));
	Ship* s = add("gunner.ship", Vector());
	s->laserCooldown = 0;
	auto aimOf = [&](int cannon) {
		LaserCannon& c = s->laserCannons[cannon];
		Vector v = c.bolts[(c.nextBolt + c.boltCount - 1) % c.boltCount].boltVelocity;
		v.normalize();
		return v;
	};
	// Computer-flown without the target ahead: straight along the nose.
	s->fire_gun();
	EXPECT_FLOAT_EQ(1.0f, aimOf(0).z);
	// With it ahead the guns converge on the nose line, at 400 / 3 x 6 = 800.
	s->targetShip = target;
	s->fire_gun();
	Vector a = aimOf(0);
	EXPECT_NEAR(-1.0f / 798.0f, a.x / a.z, 1e-4);
	EXPECT_NEAR(1.0f / 798.0f, aimOf(1).x / aimOf(1).z, 1e-4);
	// The local pilot aims at the cursor point, led by the bolt speed.
	s->aiControlled = AI_CONTROL_NONE;
	s->aimPoint = Vector(100, 0, 100);
	s->fire_gun();
	a = aimOf(0);
	EXPECT_NEAR(99.0f / 107.0f, a.x / a.z, 1e-4);
	// A remote pilot's aim point is along its own axes: forward, up, side.
	s->remotePiloted = 1;
	s->aimPoint = Vector(100, 0, 50);	// side axis is -x
	s->fire_gun();
	a = aimOf(0);
	EXPECT_NEAR(-51.0f / 98.0f, a.x / a.z, 1e-4);
	// Far off and the target not ahead: back to the nose.
	target->pos = Vector(400, 0, 0);
	s->aimPoint = Vector(100, 0, 5000);
	s->fire_gun();
	EXPECT_FLOAT_EQ(1.0f, aimOf(0).z);
}

TEST_F(Guns, DamageFactorBySidesAndDifficulty) {
	Ship* player = add("block.ship", Vector(0, 0, 0));
	player->allegiance = ALLEGIANCE_ALIEN;
	player->aiControlled = AI_CONTROL_NONE;
	level.setP1Ship(player);
	Ship* wingman = add("block.ship", Vector(100, 0, 0));
	wingman->allegiance = ALLEGIANCE_ALIEN;
	Ship* enemy = add("block.ship", Vector(200, 0, 0));
	enemy->allegiance = ALLEGIANCE_HOSTILE;
	Ship* neutral = add("block.ship", Vector(300, 0, 0));
	neutral->allegiance = ALLEGIANCE_NEUTRAL;
	Ship* remote = add("block.ship", Vector(400, 0, 0));
	remote->aiControlled = AI_CONTROL_NONE;
	remote->remotePiloted = 1;
	remote->allegiance = ALLEGIANCE_HOSTILE;
	struct Case {
		int difficulty;
		Ship* shooter;
		Ship* victim;
		float factor;
	} cases[] = {
		{DIFF_VETERAN, enemy, player, 0.5f},	{DIFF_VETERAN, player, enemy, 2.0f},
		{DIFF_VETERAN, player, neutral, 1.0f},	{DIFF_VETERAN, enemy, wingman, 0.5f},
		{DIFF_ROOKIE, enemy, player, 0.5f},	{DIFF_ROOKIE, wingman, enemy, 2.0f},
		{DIFF_ROOKIE, enemy, neutral, 1.0f},	{DIFF_ACE, enemy, player, 1.0f},
		{DIFF_ACE, player, enemy, 1.0f},	{DIFF_ACE, player, neutral, 1.0f},
		{DIFF_VETERAN, remote, player, 1.0f},	// another player's bolt counts once
		{DIFF_ROOKIE, remote, player, 1.0f},	{DIFF_VETERAN, remote, enemy, 2.0f},
		{DIFF_VETERAN, remote, wingman, 0.5f},
	};
	for (const Case& c : cases) {
		diff = c.difficulty;
		EXPECT_FLOAT_EQ(c.factor, level.laserDamageFactor(c.shooter, c.victim))
		    << "difficulty " << c.difficulty << " victim " << c.victim->shipID;
	}
	// Without a player's ship the side rule leaves 2 for fighting sides.
	level.setP1Ship(nullptr);
	diff = DIFF_VETERAN;
	EXPECT_FLOAT_EQ(2.0f, level.laserDamageFactor(enemy, wingman));
	EXPECT_FLOAT_EQ(1.0f, level.laserDamageFactor(enemy, neutral));
}

// A volley of two bolts flown into ships: shields take the shield damage,
// hulls the hull damage, a bolt that crosses shield and hull of a capital
// ship counts as a hull hit; another player's ship takes nothing here.
TEST_F(Guns, BoltHitsOnShieldsAndHulls) {
	struct Case {
		const char* file;
		int difficulty;
		bool remote;
		int shield, hull;	// after the volley
	} cases[] = {
		{"shielded.ship", DIFF_ACE, false, 50 - 2 * 8, 100},
		{"shielded.ship", DIFF_VETERAN, false, 50 - 2 * 16, 100},
		{"block.ship", DIFF_ACE, false, 0, 100 - 2 * 12},
		{"block.ship", DIFF_VETERAN, false, 0, 100 - 2 * 24},
		{"capital.ship", DIFF_ACE, false, 50, 100 - 2 * 12},
		{"block.ship", DIFF_ACE, true, 0, 100},
		{"shielded.ship", DIFF_ACE, true, 50, 100},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.file) + (c.remote ? " remote" : ""));
		diff = c.difficulty;
		Ship* victim = add(c.file, Vector(0, 0, 100));
		if (c.remote) {
			victim->aiControlled = AI_CONTROL_NONE;
			victim->remotePiloted = 1;
		}
		victim->aiMode = AI_MODE_ATTACK;
		victim->ticksSinceHit = 50;
		Ship* s = add("gunner.ship", Vector());
		ASSERT_TRUE(s->fire_gun());
		int t = flyUntilImpact(s, 30);
		EXPECT_GT(t, 5);
		EXPECT_EQ(c.shield, victim->currentShield);
		EXPECT_EQ(c.hull, victim->currentHull);
		EXPECT_EQ(0, victim->ticksSinceHit);
		EXPECT_EQ(0, victim->deathTimer);
		// Spent bolts show their impact for 15 ticks, then the slots idle.
		for (int k = 0; k < 14; k++) s->checkLaserCollision();
		EXPECT_EQ(2, activeBolts(s));
		s->checkLaserCollision();
		EXPECT_EQ(0, activeBolts(s));
		level.DeleteShip(s);
		level.DeleteShip(victim);
	}
}

// A turret's bolts pass through its own carrier; the carrier's bolts hit
// the turrets on it.
TEST_F(Guns, TurretsNeverHitTheirCarrier) {
	Ship* carrier = add("gunblock.ship", Vector(0, 0, 100));
	Ship* turret = add("gunner.ship", Vector(0, 0, 0));
	turret->isTurret = 1;
	turret->carrier = carrier;
	ASSERT_TRUE(turret->fire_gun());
	EXPECT_EQ(-1, flyUntilImpact(turret, 30));
	EXPECT_EQ(100, carrier->currentHull);
	// The carrier turns round and fires at the turret.
	carrier->forward = Vector(0, 0, -1);
	carrier->sideAxis = Vector(1, 0, 0);
	ASSERT_TRUE(carrier->fire_gun());
	EXPECT_GE(flyUntilImpact(carrier, 30), 0);
	EXPECT_EQ(100 - 12, turret->currentHull);
}

TEST_F(Guns, BillboardsStopBoltsWithoutDamage) {
	// The box pre-test takes the end of each bolt step: a slab, not a flat quad.
	writeFile("Models/quad.obj", boxObj(Vector(-20, -20, -5), Vector(20, 20, 5)));
	level.AddBillboard("Models/quad.obj", "none", 0, Vector(0, 0, 60));
	Ship* behind = add("block.ship", Vector(0, 0, 100));
	Ship* s = add("gunner.ship", Vector());
	s->fire_gun();
	EXPECT_GE(flyUntilImpact(s, 30), 0);
	for (int k = 0; k < 30; k++) s->checkLaserCollision();
	EXPECT_EQ(100, behind->currentHull);
	EXPECT_EQ(0, activeBolts(s));
}

TEST_F(Guns, ImpactSourcesAdvanceOnlyWhenHeard) {
	struct Case {
		float playerDistance;
		int indexBefore, indexAfter;
	} cases[] = {
		{0, 0, 2},	// two bolts hit: two impacts heard
		{0, 2, 1},	// wraps past 2
		{1000, 1, 1},	// beyond 400 of the player: silent
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.indexBefore);
		Ship* victim = add("block.ship", Vector(0, 0, 100));
		Ship* player = add("dart.ship", Vector(c.playerDistance, 300, 90));
		level.setP1Ship(player);
		level.impactSourceIndex = (signed char)c.indexBefore;
		Ship* s = add("gunner.ship", Vector());
		s->fire_gun();
		ASSERT_GE(flyUntilImpact(s, 30), 0);
		EXPECT_EQ(c.indexAfter, level.impactSourceIndex);
		level.DeleteShip(s);
		level.DeleteShip(player);
		level.DeleteShip(victim);
	}
}

TEST_F(Guns, PassingBoltsAreRecordedNearestFirst) {
	Laser a, b, c, d;
	a.boltVelocity = Vector(0, 0, 3);
	b.boltVelocity = Vector(0, 0, -3);
	c.boltVelocity = Vector(0, 0.1f, -3);	// within 0.2 of b
	d.boltVelocity = Vector(3, 0, 0);
	for (int i = 0; i < 3; i++) {
		level.nearestBolts[i] = nullptr;
		level.nearestBoltDistances[i] = 400.0f;
	}
	level.recordPassingBolt(&a, 100);
	EXPECT_EQ(&a, level.nearestBolts[0]);
	level.recordPassingBolt(&b, 50);
	EXPECT_EQ(&b, level.nearestBolts[0]);
	EXPECT_EQ(&a, level.nearestBolts[1]);
	level.recordPassingBolt(&c, 20);	// too like the newest: not taken
	EXPECT_EQ(&b, level.nearestBolts[0]);
	level.recordPassingBolt(&d, 60);	// not nearer than the nearest
	EXPECT_EQ(&b, level.nearestBolts[0]);
	level.recordPassingBolt(&d, 10);
	EXPECT_EQ(&d, level.nearestBolts[0]);
	EXPECT_EQ(&b, level.nearestBolts[1]);
	EXPECT_EQ(&a, level.nearestBolts[2]);
	EXPECT_FLOAT_EQ(50.0f, level.nearestBoltDistances[1]);

	// Through the level: an enemy bolt near the player, none of its own.
	Ship* player = add("block.ship", Vector(0, 30, 60));
	level.setP1Ship(player);
	for (int i = 0; i < 3; i++) {
		level.nearestBolts[i] = nullptr;
		level.nearestBoltDistances[i] = 400.0f;
	}
	Ship* s = add("gunner.ship", Vector());
	s->fire_gun();
	s->checkLaserCollision();
	EXPECT_EQ(nullptr, level.nearestBolts[0]);	// 60 away, beyond 9 + 2 x radius
	for (int t = 0; t < 4; t++) s->checkLaserCollision();
	EXPECT_NE(nullptr, level.nearestBolts[0]);
}

TEST_F(Guns, BoltExplosionSizeByDamageAndDifficulty) {
	struct Case {
		int difficulty;
		int damage;
		float size;
	} cases[] = {
		{DIFF_ROOKIE, 40, 4.0f},
		{DIFF_ACE, 40, 1.0f + logf(30.0f) * logf(30.0f) / 10.0f},
		{DIFF_VETERAN, 10, 1.0f},
		{DIFF_ROOKIE, 10, 1.0f},
		{DIFF_ROOKIE, 20, 2.0f},
		{DIFF_VETERAN, 20, 1.0f + logf(10.0f) * logf(10.0f) / 10.0f},
		{DIFF_ACE, 5, 0.5f},
		{DIFF_ACE, 11, 1.0f},
		{DIFF_ROOKIE, 15, 1.5f},
	};
	Ship* s = add("gunner.ship", Vector());
	Ship* victim = add("block.ship", Vector(0, 0, 100));
	victim->currentHull = 100000;
	for (const Case& c : cases) {
		diff = c.difficulty;
		s->laserCannons[0].hullDamage = c.damage;
		victim->hullMeshHit = 1;
		victim->damage(s, 0, 3, 1.0f);
		EXPECT_NEAR(c.size, s->laserCannons[0].bolts[3].size, 1e-4) << c.difficulty << " " << c.damage;
	}
	// Truncated toward zero after the factor: 12 x 0.5 = 6, 7 x 0.5 = 3.
	int hull = victim->currentHull;
	s->laserCannons[0].hullDamage = 7;
	victim->damage(s, 0, 3, 0.5f);
	EXPECT_EQ(hull - 3, victim->currentHull);
	// Indices that name no cannon or bolt change nothing and read nothing.
	hull = victim->currentHull;
	victim->damage(s, 5, 0, 1.0f);
	victim->damage(nullptr, 0, 0, 1.0f);
	EXPECT_EQ(hull, victim->currentHull);
	victim->damage(s, 0, 99, 1.0f);
	EXPECT_EQ(hull - 7, victim->currentHull);
}

TEST_F(Guns, MissileHitsDrainShieldThenHull) {
	struct Case {
		int shield;
		bool remote;
	} cases[] = {{300, false}, {100, false}, {0, false}, {-20, false}, {0, true}};
	Ship* launcher = add("gunner.ship", Vector());
	Ship missile;
	missile.aiMode = AI_MODE_MISSILE;
	missile.carrier = launcher;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.shield);
		Ship* victim = add("block.ship", Vector(0, 0, 100));
		victim->currentHull = 1000;
		victim->currentShield = c.shield;
		if (c.remote) {
			victim->aiControlled = AI_CONTROL_NONE;
			victim->remotePiloted = 1;
		}
		srand(11);
		int dmg = 250 + rand() % 50;
		srand(11);
		victim->damage(&missile, -1, -1, 1.0f);
		if (c.shield >= dmg) {
			EXPECT_EQ(c.shield - dmg, victim->currentShield);
			EXPECT_EQ(1000, victim->currentHull);
		} else if (c.shield > 0) {
			EXPECT_EQ(0, victim->currentShield);
			EXPECT_EQ(1000 - (dmg - c.shield), victim->currentHull);
		} else {
			// A remote player's ship loses the points here too (a bolt
			// would leave it alone); only its kill waits for its client.
			EXPECT_EQ(c.shield, victim->currentShield);
			EXPECT_EQ(1000 - dmg, victim->currentHull);
		}
		level.DeleteShip(victim);
	}
}

TEST_F(Guns, KillsAreCreditedOnceWithACallOut) {
	SoundSystem sound;	// no device: voices are only recorded
	sound.initVoiceBuffers(VOICE_FIXED_COUNT, 0);
	level.sound = &sound;
	Ship* player = add("gunner.ship", Vector());
	player->aiControlled = AI_CONTROL_NONE;
	level.setP1Ship(player);
	Ship* other = add("gunner.ship", Vector(50, 0, 0));
	struct Case {
		const char* name;
		bool turret, withChild, byPlayer, byMissile;
		int allegiance;
		int voiceLo, voiceHi;	// -1: none
	} cases[] = {
		{"turret", true, false, true, false, ALLEGIANCE_HOSTILE, VOICE_NICE_SHOT, VOICE_NICE_SHOT + 2},
		{"enemy", false, false, true, false, ALLEGIANCE_HOSTILE, VOICE_KILL_CHATTER, VOICE_KILL_CHATTER + 15},
		{"neutral carrier", false, true, true, false, ALLEGIANCE_NEUTRAL, VOICE_NICE_SHOT, VOICE_NICE_SHOT + 2},
		{"neutral", false, false, true, false, ALLEGIANCE_NEUTRAL, -1, -1},
		{"by another ship", false, false, false, false, ALLEGIANCE_HOSTILE, -1, -1},
		{"player's missile", false, false, true, true, ALLEGIANCE_HOSTILE, VOICE_KILL_CHATTER,
		 VOICE_KILL_CHATTER + 15},
	};
	Ship missile;
	missile.aiMode = AI_MODE_MISSILE;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Ship* victim = add("block.ship", Vector(0, 0, 100));
		victim->isTurret = c.turret;
		victim->allegiance = (signed char)c.allegiance;
		Ship* child = c.withChild ? add("dart.ship", Vector(0, 20, 100)) : nullptr;
		if (child) child->carrier = victim;
		victim->currentHull = 5;
		victim->hullMeshHit = 1;
		sound.lastVoice = -1;
		level.voiceCooldown = 0;
		Ship* shooter = c.byPlayer ? player : other;
		missile.carrier = shooter;
		if (c.byMissile)
			victim->damage(&missile, -1, -1, 1.0f);
		else
			victim->damage(shooter, 0, 0, 1.0f);
		EXPECT_EQ(1, victim->deathTimer);
		EXPECT_EQ(SHIP_INACTIVE, victim->shipState);
		EXPECT_EQ(1, victim->pendingKill);
		EXPECT_EQ(shooter->shipID, victim->killerID);
		if (c.voiceLo < 0) {
			EXPECT_EQ(-1, sound.lastVoice);
		} else {
			EXPECT_GE(sound.lastVoice, c.voiceLo);
			EXPECT_LE(sound.lastVoice, c.voiceHi);
		}
		EXPECT_EQ(c.byPlayer ? 30 : 0, level.voiceCooldown);
		if (child) {
			EXPECT_EQ(SHIP_INACTIVE, child->shipState);	// died with it
		}
		// Struck again in the same tick: more points, no second kill.
		sound.lastVoice = -1;
		level.voiceCooldown = 0;
		int hull = victim->currentHull;
		victim->damage(other, 0, 0, 1.0f);
		EXPECT_EQ(hull - 12, victim->currentHull);
		EXPECT_EQ(-1, sound.lastVoice);
		EXPECT_EQ(0, level.voiceCooldown);
		EXPECT_EQ(1, victim->deathTimer);
		EXPECT_EQ(other->shipID, victim->killerID);	// rewritten until reported
		if (child) level.DeleteShip(child);
		level.DeleteShip(victim);
	}
	level.sound = nullptr;
	sound.Shutdown();
}

TEST_F(Guns, RemotePlayersAreKilledOnlyOnTheirClient) {
	Ship* s = add("gunner.ship", Vector());
	Ship* remote = add("block.ship", Vector(0, 0, 100));
	remote->aiControlled = AI_CONTROL_NONE;
	remote->remotePiloted = 1;
	remote->currentHull = -5;	// already down on its own client's word
	remote->hullMeshHit = 1;
	remote->damage(s, 0, 0, 1.0f);
	EXPECT_EQ(0, remote->deathTimer);
	EXPECT_EQ(0, remote->pendingKill);
	// A missile takes its hull points but kills it only when an AI flies it
	// and the player launched the missile.
	Ship missile;
	missile.aiMode = AI_MODE_MISSILE;
	missile.carrier = s;
	remote->currentHull = 100;
	remote->damage(&missile, -1, -1, 1.0f);
	EXPECT_LT(remote->currentHull, 0);
	EXPECT_EQ(0, remote->deathTimer);
	level.setP1Ship(s);
	remote->aiControlled = AI_CONTROL_ON;
	remote->currentHull = 100;
	remote->damage(&missile, -1, -1, 1.0f);
	EXPECT_EQ(1, remote->deathTimer);
	EXPECT_EQ(s->shipID, remote->killerID);
}

TEST_F(Guns, DestroyingACarrierTakesItsTurretsAndEndsTheMission) {
	writeFile("Ships/turret.ship", "shipModel: Models/dart.obj\nisTurret: 1\n");
	struct Case {
		int objective;
		bool otherEnemyAi;	// an AI enemy elsewhere survives
		bool otherEnemyPlain;	// an enemy without AI survives
		bool over;
	} cases[] = {
		{OBJECTIVE_NONE, false, false, false},
		{OBJECTIVE_DESTROY_AI, false, false, true},
		{OBJECTIVE_DESTROY_AI, true, false, false},
		{OBJECTIVE_DESTROY_AI, false, true, true},
		{OBJECTIVE_DESTROY_ALL, false, true, false},
		{OBJECTIVE_DESTROY_ALL, false, false, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.objective * 100 + c.otherEnemyAi * 10 + c.otherEnemyPlain);
		level.deleteShips();
		level.missionObjective = c.objective;
		mission = MISSION_STATE_IDLE;
		Ship* player = add("gunner.ship", Vector(0, 0, -200));
		player->aiControlled = AI_CONTROL_NONE;
		// A fighting side's ship counts for "destroy all", the player's own
		// too: this one flies for the service.
		player->allegiance = ALLEGIANCE_SERVICE;
		level.setP1Ship(player);
		// Neutral, service and parked ships never hold the mission up.
		add("block.ship", Vector(500, 0, 0))->allegiance = ALLEGIANCE_NEUTRAL;
		add("block.ship", Vector(600, 0, 0))->allegiance = ALLEGIANCE_SERVICE;
		Ship* carrier = add("capital.ship", Vector(0, 0, 100));
		Ship* t1 = add("turret.ship", Vector(0, 12, 100));
		Ship* t2 = add("turret.ship", Vector(0, -12, 100));
		Ship* t3 = add("turret.ship", Vector(0, -14, 100));
		t1->carrier = t2->carrier = carrier;
		t3->carrier = t2;	// a turret on a turret
		if (c.otherEnemyAi) add("block.ship", Vector(-500, 0, 0));
		if (c.otherEnemyPlain) add("block.ship", Vector(-600, 0, 0))->aiControlled = AI_CONTROL_NONE;
		player->targetShip = carrier;
		player->lockCounter = 30;
		level.destroyShip(carrier);
		for (Ship* s : {carrier, t1, t2, t3}) EXPECT_EQ(SHIP_INACTIVE, s->shipState);
		EXPECT_EQ(nullptr, player->targetShip);
		EXPECT_EQ(0, player->lockCounter);
		EXPECT_EQ(c.over ? MISSION_STATE_OVER : MISSION_STATE_IDLE, mission);
	}
	// Losing the player's ship always ends the mission.
	level.missionObjective = OBJECTIVE_NONE;
	mission = MISSION_STATE_IDLE;
	level.destroyShip(level.p1Ship);
	EXPECT_EQ(MISSION_STATE_OVER, mission);
	level.destroyShip(nullptr);
}

// Carrier chains the editor can make loop: destruction and respawn stop.
TEST_F(Guns, CarrierLoopsAndDeepChainsEnd) {
	Ship* a = add("dart.ship", Vector(0, 0, 0));
	Ship* b = add("dart.ship", Vector(10, 0, 0));
	Ship* self = add("dart.ship", Vector(20, 0, 0));
	a->carrier = b;
	b->carrier = a;
	self->carrier = self;
	a->isTurret = b->isTurret = self->isTurret = 1;
	level.destroyShip(a);
	EXPECT_EQ(SHIP_INACTIVE, b->shipState);
	level.destroyShip(self);
	// Turrets on a dead carrier stay down, so neither loop comes back.
	level.respawnShip(a, Vector(1, 2, 3), nullptr);
	level.respawnShip(self, Vector(1, 2, 3), self);
	a->isTurret = b->isTurret = 0;
	level.respawnShip(a, Vector(1, 2, 3), nullptr);
	EXPECT_EQ(0, a->deathTimer);
	// A chain of 300 turrets, each on the one before.
	std::vector<Ship*> chain;
	Ship* prev = add("capital.ship", Vector(0, 0, 500));
	Ship* root = prev;
	for (int i = 0; i < 300; i++) {
		Ship* t = add("dart.ship", Vector(0, 0, 500));
		t->isTurret = 1;
		t->carrier = prev;
		chain.push_back(t);
		prev = t;
	}
	level.destroyShip(root);
	// 64 carriers deep the walk stops; nothing real is built that deep.
	EXPECT_EQ(SHIP_INACTIVE, chain[0]->shipState);
	EXPECT_EQ(SHIP_INACTIVE, chain[62]->shipState);
	EXPECT_EQ(SHIP_FLYING, chain[63]->shipState);
	EXPECT_EQ(SHIP_FLYING, chain[299]->shipState);
	level.respawnShip(root, Vector(), nullptr);
	EXPECT_EQ(0, root->deathTimer);
	EXPECT_EQ(0, chain[0]->deathTimer);
	EXPECT_EQ(0, chain[62]->deathTimer);
}

TEST_F(Guns, RespawnPutsShipsOnTheirCarrier) {
	writeFile("Ships/turret.ship", "shipModel: Models/dart.obj\nisTurret: 1\n");
	Ship* carrier = add("capital.ship", Vector(0, 0, 100));
	Ship* fighter = add("dart.ship", Vector(50, 0, 0));
	Ship* turret = add("turret.ship", Vector(0, 12, 100));
	turret->carrier = fighter;
	level.setP1Ship(fighter);
	level.destroyShip(carrier);
	level.destroyShip(fighter);
	carrier->pos = Vector(9, 9, 9);
	level.respawnShip(carrier, Vector(1, 1, 1), fighter);
	EXPECT_EQ(0, carrier->deathTimer);
	EXPECT_FLOAT_EQ(100.0f, carrier->pos.z);	// at home, no carrier
	level.respawnShip(fighter, Vector(5, -20, 140), carrier);
	EXPECT_EQ(carrier, fighter->carrier);
	EXPECT_EQ(SHIP_DOCKED, fighter->shipState);
	EXPECT_EQ(carrier, level.nearestCollider);
	EXPECT_EQ(0, turret->deathTimer);
	Ship stranger;
	level.respawnShip(&stranger, Vector(), nullptr);	// not in the level: untouched
	level.respawnShip(nullptr, Vector(), nullptr);
}

TEST_F(Guns, CountdownEndsWithOrWithoutATarget) {
	// No trigger and no target: the mission just ends.
	add("block.ship", Vector());
	mission = -1;
	level.advanceCountdown();
	EXPECT_EQ(MISSION_STATE_OVER, mission);
	// With a trigger, what lies within its range goes.
	level.deleteShips();
	Trigger* t = level.AddTrigger(Vector(0, 0, 0));
	t->bbMax = Vector(200, 0, 0);
	Ship* near = add("block.ship", Vector(100, 0, 0));
	Ship* far = add("block.ship", Vector(300, 0, 0));
	mission = -1;
	level.advanceCountdown();
	EXPECT_EQ(SHIP_INACTIVE, near->shipState);
	EXPECT_EQ(SHIP_FLYING, far->shipState);
	// The bomb's ship takes only itself (and the mission with it when it
	// is the player's).
	Ship* bombed = add("block.ship", Vector(1000, 0, 0));
	level.setP1Ship(bombed);
	level.timerTargetShip = bombed;
	mission = -1;
	level.advanceCountdown();
	EXPECT_EQ(SHIP_INACTIVE, bombed->shipState);
	EXPECT_EQ(SHIP_FLYING, far->shipState);
	EXPECT_EQ(MISSION_STATE_OVER, mission);
	// Without a level state pointer nothing is written.
	level.missionEndTimer = nullptr;
	level.timerTargetShip = nullptr;
	level.advanceCountdown();
}

// Ships deleted while bolts fly at them or from them: nothing is left
// pointing at them (run under the sanitizer build to catch a dangling use).
TEST_F(Guns, DeletingShipsWhileBoltsFly) {
	Ship* player = add("block.ship", Vector(0, 25, 60));
	level.setP1Ship(player);
	Ship* victim = add("shielded.ship", Vector(0, 0, 100));
	Ship* shooter = add("gunner.ship", Vector());
	shooter->laserCooldown = 0;
	victim->targetShip = shooter;
	player->targetShip = victim;
	for (int t = 0; t < 5; t++) {
		shooter->fire_gun();
		level.Update(false, 0);
	}
	ASSERT_NE(nullptr, level.nearestBolts[0]);
	level.DeleteShip(victim);
	for (int t = 0; t < 20; t++) {
		shooter->fire_gun();
		level.Update(false, 0);
	}
	EXPECT_EQ(nullptr, player->targetShip);
	level.DeleteShip(shooter);
	for (int i = 0; i < 3; i++) EXPECT_EQ(nullptr, level.nearestBolts[i]);
	for (int t = 0; t < 5; t++) level.Update(false, 0);
	level.DeleteShip(player);
	level.Update(false, 0);
}

}  // namespace

namespace {

ALuint boundBuffer(ALuint source) {
	ALint b = 0;
	alGetSourcei(source, AL_BUFFER, &b);
	return (ALuint)b;
}

// The sounds of firing and hitting on the real effects (openal-soft's null
// output): the nearest other ship's gun by its model, the impact by what
// was struck, the warning when an unshielded player's ship is first hit.
TEST_F(Guns, GunAndImpactSounds) {
	setenv("ALSOFT_DRIVERS", "null", 0);
	ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/Sounds").c_str(), "Sounds"));
	SoundSystem sound;
	sound.Init();
	ASSERT_TRUE(sound.isOpen());
	level.sound = &sound;
	sound.initSource(&level.nearShipGunSource, SFX_LASER_EXPLOSION);
	for (int i = 0; i < 3; i++) sound.initSource(&level.impactSources[i], SFX_LASER_EXPLOSION);
	ASSERT_NE(0u, level.nearShipGunSource);
	ASSERT_NE(sound.effectBuffers[SFX_CANNON_YELLOW], sound.effectBuffers[SFX_LASER_BLUE]);

	Ship* player = add("block.ship", Vector(0, 0, 100));
	player->aiControlled = AI_CONTROL_NONE;
	level.setP1Ship(player);
	for (const char* model : {"Models/alien2.obj", "Models/dart.obj"}) {
		Ship* s = add("gunner.ship", Vector(0, 0, 0));
		snprintf(s->modelName, sizeof(s->modelName), "%s", model);
		level.nearestShip = s;
		ASSERT_TRUE(s->fire_gun());
		EXPECT_EQ(sound.effectBuffers[strstr(model, "alien") ? SFX_CANNON_YELLOW : SFX_LASER_BLUE],
		          boundBuffer(level.nearShipGunSource))
		    << model;
		// An unshielded player's ship at full hull gets the warning as
		// the first bolt strikes it.
		sound.lastVoice = -1;
		player->currentHull = player->maxHull;
		level.impactSourceIndex = 0;
		ASSERT_GE(flyUntilImpact(s, 30), 0);
		EXPECT_EQ(VOICE_COMPUTER_WARNING2, sound.lastVoice);
		EXPECT_EQ(sound.effectBuffers[SFX_LASER_EXPLOSION], boundBuffer(level.impactSources[0]));
		level.DeleteShip(s);
	}
	// A shield hit rebinds the impact to the shield sound.
	Ship* shielded = add("shielded.ship", Vector(0, 0, 300));
	Ship* s = add("gunner.ship", Vector(0, 0, 200));
	level.impactSourceIndex = 1;
	s->fire_gun();
	ASSERT_GE(flyUntilImpact(s, 30), 0);
	EXPECT_LT(shielded->currentShield, 50);
	EXPECT_EQ(sound.effectBuffers[SFX_SHIELD_HIT], boundBuffer(level.impactSources[1]));
	level.sound = nullptr;
	for (int i = 0; i < 3; i++) alDeleteSources(1, &level.impactSources[i]);
	alDeleteSources(1, &level.nearShipGunSource);
	level.nearShipGunSource = 0;
	for (int i = 0; i < 3; i++) level.impactSources[i] = 0;
	sound.Shutdown();
}

}  // namespace
