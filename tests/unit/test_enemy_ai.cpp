// The enemy's state machine, steering, physics, damage and guns on a small
// room with a wall, with the random source scripted.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "enemy_fixture.h"

using namespace enemytest;

TEST_F(EnemyRoom, DormantUntilItSeesItsTarget) {
	// The target stands behind the wall at x = 10.
	target.pos = Vector(15, 1, 0);
	loadRoom("Enemy: Enemies/walker.enemy\t0\t1\t0\t0\n");
	Enemy* e = enemy(0);
	ASSERT_NE(e, nullptr);
	e->random = queuedRandom;
	queueRandom({5});
	e->Update();
	EXPECT_EQ(e->aiState, AI_ENEMY_DORMANT);
	EXPECT_EQ(e->aiTimer, 3 + 5 - 1);	// looks again after 3 + 5 ticks
	for (int i = 0; i < 7; i++) e->Update();
	EXPECT_EQ(e->aiState, AI_ENEMY_DORMANT);
	EXPECT_EQ(e->aiTimer, 0);
	EXPECT_EQ(e->pos.x, 0.0f);	// a sleeper does not move or turn
	EXPECT_EQ(e->forward.z, 1.0f);

	// In sight, with the wall behind the target: the sight line ends at the
	// target, so the wall does not hide it.
	struct Case {
		const char* what;
		int draw;
		int state;
		int timer;
	} cases[] = {
		{"an even draw: back toward home", 4, AI_ENEMY_RETURN, -1},
		{"an odd draw: attack for 100 + draw", 7, AI_ENEMY_ATTACK, 100 + 40},
	};
	for (const Case& c : cases) {
		target.pos = Vector(8, 1, 0);
		e->aiState = AI_ENEMY_DORMANT;
		e->aiTimer = 0;
		queueRandom({11, c.draw, 40});
		e->Update();
		EXPECT_EQ(e->aiState, c.state) << c.what;
		if (c.timer >= 0) EXPECT_EQ(e->aiTimer, c.timer) << c.what;
	}
}

TEST_F(EnemyRoom, AttackFiresOnlyWhenFacingTheTarget) {
	loadRoom("Enemy: Enemies/walker.enemy\t0\t1\t0\t0\n");
	Enemy* e = enemy(0);
	struct Case {
		const char* what;
		Vector at;
		bool fires;
	} cases[] = {
		{"straight ahead", Vector(0, 1, 8), true},
		{"above and ahead: height does not matter to a walker", Vector(0, 4, 8), true},
		{"at cos 0.8 it only turns", Vector(6, 1, 8), false},
		{"beside it", Vector(8, 1, 0), false},
	};
	for (const Case& c : cases) {
		level->Load("Levels/room.txt", &body, "", 0);
		e = enemy(0);
		target.pos = c.at;
		e->aiState = AI_ENEMY_ATTACK;
		e->aiTimer = 150;
		primeGuns(e);
		e->Update();
		EXPECT_EQ(activeBolts(e) > 0, c.fires) << c.what;
		if (c.fires) EXPECT_EQ(activeBolts(e), 2) << c.what << ": both ready guns fire";
	}
	// The shots fly along the enemy's forward axis and burst at the wall
	// they were aimed at.
	level->Load("Levels/room.txt", &body, "", 0);
	e = enemy(0);
	e->forward = Vector(1, 0, 0);
	e->sideAxis = Vector(0, 0, 1);
	target.pos = Vector(8, 1, 0);
	e->aiState = AI_ENEMY_ATTACK;
	e->aiTimer = 150;
	primeGuns(e);
	e->Update();
	ASSERT_EQ(activeBolts(e), 2);
	for (int i = 0; i < 5; i++) e->guns[0].Update();
	const EnemyBolt& b = e->guns[0].bolts[0];
	EXPECT_TRUE(b.exploding);
	EXPECT_NEAR(b.pos.x, 9.5f, 1e-3f);
}

TEST_F(EnemyRoom, AttackEndsAsleepWithoutSightAndReturnsHome) {
	target.pos = Vector(0, 1, 8);
	loadRoom("Enemy: Enemies/walker.enemy\t0\t1\t0\t0\n");
	Enemy* e = enemy(0);
	e->random = queuedRandom;
	// Out of sight when the attack ends: asleep.
	e->aiState = AI_ENEMY_ATTACK;
	e->aiTimer = 1;
	target.pos = Vector(15, 1, 0);
	e->Update();
	EXPECT_EQ(e->aiState, AI_ENEMY_DORMANT);
	// In sight: back home, and moving that way for the drawn time.
	target.pos = Vector(0, 1, 8);
	e->pos = Vector(-6, 1, 0);
	e->aiState = AI_ENEMY_ATTACK;
	e->aiTimer = 1;
	e->Update();
	EXPECT_EQ(e->aiState, AI_ENEMY_RETURN);
	queueRandom({60});
	e->Update();
	EXPECT_EQ(e->aiState, AI_ENEMY_MOVE);
	EXPECT_EQ(e->aiTimer, 59);
	EXPECT_NEAR(e->aim.x, 1.0f, 1e-4f);
	// It turns toward home and walks there.
	for (int i = 0; i < 50; i++) e->Update();
	EXPECT_GT(e->forward.x, 0.9f);
	EXPECT_GT(e->pos.x, -5.0f);
	EXPECT_NEAR(e->pos.y, 1.0f, 1e-3f);	// on the floor all the way
}

TEST_F(EnemyRoom, WalkersWalkFloatersFloat) {
	target.pos = Vector(0, 1, 30);
	loadRoom("Enemy: Enemies/walker.enemy\t-3\t4\t0\t0\nEnemy: Enemies/floater.enemy\t3\t4\t0\t0\n");
	Enemy* walker = enemy(0);
	Enemy* floater = enemy(1);
	for (Enemy* e : {walker, floater}) {
		e->aiState = AI_ENEMY_MOVE;
		e->aiTimer = 1000;
	}
	for (int i = 0; i < 60; i++) level->updateEnemies();
	// The walker fell onto the floor and walked ahead; the floater holds
	// its height.
	EXPECT_NEAR(walker->pos.y, 1.0f, 1e-3f);
	EXPECT_GT(walker->pos.z, 5.0f);
	EXPECT_NEAR(floater->pos.y, 4.0f, 1e-3f);
	EXPECT_GT(floater->pos.z, 5.0f);
	// A floater climbs toward a target above it; a walker's goal stays level.
	target.pos = Vector(3, 7, 20);
	floater->aiState = walker->aiState = AI_ENEMY_ATTACK;
	floater->aiTimer = walker->aiTimer = 1000;
	for (int i = 0; i < 10; i++) level->updateEnemies();
	EXPECT_GT(floater->forward.y, 0.05f);
	EXPECT_NEAR(walker->forward.y, 0.0f, 0.02f);
}

TEST_F(EnemyRoom, WalkerUnderOrOverItsGoalStaysFinite) {
	loadRoom("Enemy: Enemies/walker.enemy\t0\t1\t0\t0\nEnemy: Enemies/floater.enemy\t0\t5\t0\t0\n");
	struct Case {
		const char* what;
		int which;
		Vector targetAt;
		Vector home;
	} cases[] = {
		{"walker, target straight above", 0, Vector(0, 6, 0), Vector(0, 1, 0)},
		{"walker, target straight below", 0, Vector(0, -4, 0), Vector(0, 1, 0)},
		{"walker, home straight above", 0, Vector(0, 1, 8), Vector(0, 9, 0)},
		{"floater, target at its own position", 1, Vector(0, 5, 0), Vector(0, 5, 0)},
	};
	for (const Case& c : cases) {
		level->Load("Levels/room.txt", &body, "", 0);
		Enemy* e = enemy(c.which);
		e->homePos = c.home;
		target.pos = c.targetAt;
		e->aiState = c.which == 0 && c.home.y > 1 ? AI_ENEMY_RETURN : AI_ENEMY_ATTACK;
		e->aiTimer = 500;
		for (int i = 0; i < 300; i++) e->Update();
		EXPECT_TRUE(finite(e->pos) && finite(e->forward) && finite(e->upAxis) && finite(e->sideAxis)) << c.what;
		EXPECT_NEAR(e->forward.magnitude(), 1.0f, 1e-3f) << c.what;
	}
}

TEST_F(EnemyRoom, TurretsTurnOnEachMounting) {
	// Each mounting, with a target out from its face and a little aside:
	// the turret turns to face it and fires, and never moves.
	struct Case {
		int side;
		Vector up;
	} cases[] = {
		{0, Vector(0, 1, 0)}, {1, Vector(0, -1, 0)}, {2, Vector(-1, 0, 0)},
		{3, Vector(1, 0, 0)}, {4, Vector(0, 0, 1)}, {5, Vector(0, 0, -1)},
	};
	for (const Case& c : cases) {
		level.reset(new ShipInterior());
		level->enemyTarget = &target;
		level->enemyRandom = scriptedRandom;
		// No platforms: sight is free everywhere.
		writeFile("Levels/open.txt", "Enemy: Enemies/turret.enemy\t0\t20\t0\t" + std::to_string(c.side) + "\n");
		level->Load("Levels/open.txt", &body, "", 0);
		Enemy* e = enemy(0);
		ASSERT_NE(e, nullptr);
		EXPECT_NEAR((e->upAxis - c.up).magnitude(), 0.0f, 1e-5f) << "mounted from the start, side " << c.side;
		Vector right = e->sideAxis * -1.0f;
		EXPECT_NEAR((right.cross(right, e->upAxis) - e->forward).magnitude(), 0.0f, 1e-5f)
		    << "a right-handed frame, side " << c.side;
		Vector fwd0 = e->forward;
		Vector aside = fwd0.cross(fwd0, c.up);
		target.pos = e->pos + c.up * 10.0f + fwd0 * 6.0f + aside * 5.0f;
		Vector start = e->pos;
		e->aiState = AI_ENEMY_ATTACK;
		e->aiTimer = 1000;
		int fired = 0;
		for (int i = 0; i < 400; i++) {
			e->Update();
			fired += activeBolts(e) > 0 ? 1 : 0;
		}
		Vector to = target.pos - e->pos;
		to.normalize();
		EXPECT_GT(to.dot(to, e->forward), 0.95f) << "side " << c.side;
		EXPECT_GT(fired, 0) << "side " << c.side;
		EXPECT_EQ((e->pos - start).magnitude(), 0.0f) << "side " << c.side;
		// The pitch stays within its stops.
		EXPECT_GE(e->rotation.x, 0.0f);
		EXPECT_LE(e->rotation.x, 1.573f);
	}
}

TEST_F(EnemyRoom, TurretPitchStopsAtItsLimit) {
	writeFile("Levels/open.txt", "Enemy: Enemies/turret.enemy\t0\t0\t0\t0\n");
	level->Load("Levels/open.txt", &body, "", 0);
	Enemy* e = enemy(0);
	target.pos = Vector(0, 50, -0.5f);	// overhead and a little behind
	e->aiState = AI_ENEMY_ATTACK;
	e->aiTimer = 1000;
	for (int i = 0; i < 300; i++) e->Update();
	EXPECT_FLOAT_EQ(e->rotation.x, 1.573f);
	EXPECT_EQ(e->angularVelocity.x, 0.0f);
}

TEST_F(EnemyRoom, DamageShieldWakeAndDeath) {
	loadRoom("Enemy: Enemies/floater.enemy\t0\t3\t0\t0\n");
	Enemy* e = enemy(0);
	ASSERT_EQ(e->shield, 20);
	ASSERT_EQ(e->aiState, AI_ENEMY_DORMANT);
	e->damage(30);	// the shield takes it all, and the enemy wakes
	EXPECT_EQ(e->shield, -10);
	EXPECT_EQ(e->hull, 100);
	EXPECT_EQ(e->aiState, AI_ENEMY_MOVE);
	EXPECT_EQ(e->shieldTimer, 0);
	e->damage(60);
	EXPECT_EQ(e->hull, 40);
	e->damage(40);	// 0 is not yet destroyed
	EXPECT_EQ(e->deathTimer, 0);
	e->damage(1);
	EXPECT_EQ(e->deathTimer, 1);
	EXPECT_FALSE(e->alive());
	e->destroy();
	EXPECT_EQ(e->deathTimer, 1);
	EXPECT_FLOAT_EQ(e->explosionSpeed, 0.1f);
	Vector at = e->pos;
	for (int i = 0; i < 150; i++) e->Update();
	EXPECT_EQ(e->deathTimer, 151);
	EXPECT_EQ((e->pos - at).magnitude(), 0.0f);
	EXPECT_NEAR(e->explosionSize, 0.1f / 0.015f * (1 - powf(0.985f, 150)), 1e-3f);
	EXPECT_EQ(level->aliveEnemyCount(), 0);
}

TEST_F(EnemyRoom, ShieldRegrowsAfterAHundredQuietTicks) {
	target.pos = Vector(0, 3, 30);
	loadRoom("Enemy: Enemies/floater.enemy\t0\t3\t0\t0\n");
	Enemy* e = enemy(0);
	e->damage(15);
	e->aiState = AI_ENEMY_MOVE;
	e->aiTimer = 1000;
	for (int i = 0; i < 100; i++) e->Update();
	EXPECT_EQ(e->shield, 5);
	for (int i = 0; i < 10; i++) e->Update();
	EXPECT_EQ(e->shield, 15);
}

TEST_F(EnemyRoom, TickHooksAndDamageByDifficulty) {
	loadRoom("Enemy: Enemies/walker.enemy\t0\t1\t0\t0\n");
	static int shotsAsked, damageTaken, hits;
	shotsAsked = damageTaken = hits = 0;
	level->enemyHooks.bodyShotHits = [](ShipInterior*, Enemy*) {
		shotsAsked++;
		return true;
	};
	level->enemyHooks.bodyDamaged = [](ShipInterior*, int amount) {
		damageTaken += amount;
		hits++;
	};
	struct Case {
		int difficulty;
		int shot, hit;
	} cases[] = {{0, 20, 5}, {1, 20, 6}, {2, 10, 10}};
	for (const Case& c : cases) {
		int d = c.difficulty;
		level->difficulty = &d;
		EXPECT_EQ(level->bodyShotDamage(), c.shot);
		EXPECT_EQ(level->enemyShotDamage(), c.hit);
	}
	int veteran = 1;
	level->difficulty = &veteran;
	Enemy* e = enemy(0);
	target.pos = Vector(0, 1, 12);	// beyond the first tick's flight of a beam
	level->updateEnemies();
	EXPECT_EQ(e->hull, 80);
	EXPECT_EQ(shotsAsked, 1);
	// Its beams reach the target standing in front: 6 hit points each.
	e->aiState = AI_ENEMY_ATTACK;
	e->aiTimer = 1000;
	level->enemyHooks.bodyShotHits = nullptr;
	for (int i = 0; i < 6; i++) level->updateEnemies();
	EXPECT_GT(hits, 0);
	EXPECT_EQ(damageTaken, 6 * hits);
	// A dead enemy is no longer asked about; a dead body is no longer hit.
	level->enemyHooks.bodyShotHits = [](ShipInterior*, Enemy*) {
		shotsAsked++;
		return true;
	};
	e->destroy();
	shotsAsked = 0;
	level->updateEnemies();
	EXPECT_EQ(shotsAsked, 0);
	body.health = -1;
	hits = 0;
	for (int i = 0; i < 20; i++) level->updateEnemies();
	EXPECT_EQ(hits, 0);
}

// The hooks every interior starts with, through the whole interior tick:
// the boarders' guns against the local body, its pistol against them.
TEST_F(EnemyRoom, WalkerGunsHurtTheBodyAndThePistolKillsTheWalker) {
	level->enemyTarget = nullptr;	// hunt the local body
	loadRoom("Enemy: Enemies/walker.enemy\t-12\t1\t0\t0\n");
	int veteran = 1;
	level->difficulty = &veteran;
	Enemy* e = enemy(0);
	ASSERT_NE(e, nullptr);
	ASSERT_EQ(e->target, &body);
	body.setInteriorPtr(level.get());

	// The body stands; the walker wakes, turns and fires. Its shield takes
	// half of each 6-point hit first.
	const int shield0 = body.shield, health0 = body.health;
	int t = 0;
	for (; t < 3000 && body.shield == shield0; t++) level->Update(false);
	ASSERT_LT(t, 3000) << "the walker never hit the body";
	EXPECT_EQ((shield0 - body.shield) % 3, 0);
	EXPECT_EQ(body.health, health0);
	body.shield = 0;
	for (t = 0; t < 3000 && body.health == health0; t++) level->Update(false);
	ASSERT_LT(t, 3000) << "the walker never hit the unshielded body";
	EXPECT_EQ((health0 - body.health) % 6, 0);

	// The pistol, aimed at the walker and clicked every other tick: every
	// hit takes 20 off its hull until it explodes.
	body.health = health0;
	HWeapon& pistol = body.laserPistol;
	ASSERT_EQ(body.currentWeapon, &pistol);
	std::vector<int> hulls;
	int shots = 0;
	for (t = 0; t < 3000 && e->alive(); t++) {
		body.health = health0;	// the body outlives the duel
		Vector to = e->pos - body.pos;
		to.normalize();
		body.viewDir = to;
		pistol.triggerHeld = t % 2 == 1;
		pistol.ammo = (float)pistol.maxAmmo;
		if (t % 2 == 0) {
			float before = pistol.ammo;
			body.Fire();
			shots += pistol.ammo < before;
		}
		int hull = e->hull;
		level->Update(false);
		if (e->hull != hull) hulls.push_back(hull - e->hull);
	}
	ASSERT_FALSE(e->alive()) << "still standing after " << shots << " shots";
	EXPECT_GE(hulls.size(), 5u);	// 100 hit points, 20 a hit, dead below 0
	for (int d : hulls) EXPECT_EQ(d, 20);
	EXPECT_GT(e->deathTimer, 0);
	EXPECT_EQ(level->aliveEnemyCount(), 0);
}

TEST_F(EnemyRoom, MarkersAddedAfterLoadHaveNoGunsYet) {
	loadRoom("Enemy: Enemies/walker.enemy\t0\t1\t0\t0\n");
	Enemy* e = enemy(0);
	LevelMarker first = e->gunMarkers[0];
	e->AddGunPosition(Vector(1, 2, 3), Vector(1, 1, 1), "extra");
	e->AddGunPosition(Vector(4, 5, 6), Vector(1, 1, 1), std::string(90, 'x').c_str());
	EXPECT_EQ(e->gunCount, 4);
	EXPECT_EQ(e->weaponCount, 2);
	EXPECT_EQ(e->gunMarkers[0].offset.x, first.offset.x);
	EXPECT_STREQ(e->gunMarkers[0].laserColor, "left");
	EXPECT_STREQ(e->gunMarkers[2].laserColor, "extra");
	EXPECT_EQ(strlen(e->gunMarkers[3].laserColor), sizeof(e->gunMarkers[3].laserColor) - 1);
	e->setPlayerBase(&target);	// only the two guns there are
	target.pos = Vector(0, 1, 8);
	e->aiState = AI_ENEMY_ATTACK;
	e->aiTimer = 100;
	primeGuns(e);
	e->Update();
	EXPECT_EQ(activeBolts(e), 2);
}

TEST_F(EnemyRoom, RayTestUsesTheEnemysOwnOrientation) {
	loadRoom("Enemy: Enemies/walker.enemy\t0\t1\t0\t0\n");
	Enemy* e = enemy(0);
	// Turned a quarter about y, the box's 0.6 half-width faces along x.
	e->forward = Vector(1, 0, 0);
	e->sideAxis = Vector(0, 0, 1);
	float d = e->checkForRayCollision(Vector(-5, 1, 0.3f), Vector(5, 1, 0.3f));
	EXPECT_NEAR(d, 4.4f, 1e-4f);
	EXPECT_EQ(e->checkForRayCollision(Vector(-5, 1, 0.7f), Vector(5, 1, 0.7f)), 0.0f);
}

namespace {

// A hash of everything that moves in a fight, bit for bit.
unsigned long long fightHash(ShipInterior& level, const Target& target) {
	unsigned long long h = 1469598103934665603ull;
	auto mix = [&h](const void* p, size_t n) {
		const unsigned char* b = static_cast<const unsigned char*>(p);
		for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
	};
	auto vec = [&mix](const Vector& v) {
		float f[3] = {v.x, v.y, v.z};
		mix(f, sizeof(f));
	};
	vec(target.pos);
	for (Enemy* e = level.enemies; e; e = e->next) {
		vec(e->pos);
		vec(e->forward);
		vec(e->upAxis);
		int s[5] = {e->aiState, e->aiTimer, e->hull, e->shield, e->deathTimer};
		mix(s, sizeof(s));
		for (int g = 0; g < e->weaponCount; g++)
			for (const EnemyBolt& b : e->guns[g].bolts) vec(b.pos);
	}
	return h;
}

// The game's own models, enemies and carrier interiors (the Service's as
// Levels/carrier.txt, the raiders' tender as Levels/tender.txt) in place of
// the fixture's.
void useTheGamesCarrier() {
	testfiles::removeTree("Models");
	testfiles::removeTree("Enemies");
	for (const char* d : {"Models", "Enemies"})
		ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/" + d).c_str(), d));
	writeFile("Levels/carrier.txt", readFile(std::string(TALVOK_DATA_DIR) + "/Levels/Talvok1Interior.txt"));
	writeFile("Levels/tender.txt", readFile(std::string(TALVOK_DATA_DIR) + "/Levels/CorvinaInterior.txt"));
}

}  // namespace

// The game's own boarders in the carrier, against a target that walks a
// fixed round through the hangar door and shoots back through the tick's
// hook: the same run gives the same state, bit for bit.
TEST_F(EnemyRoom, CarrierBoardersFightTheSameWayEveryRun) {
	useTheGamesCarrier();
	static int bodyHits;
	level->enemyHooks.bodyDamaged = [](ShipInterior*, int amount) { bodyHits += amount; };
	// The target hits whatever enemy it faces every 20th tick.
	static int tick;
	level->enemyHooks.bodyShotHits = [](ShipInterior*, Enemy* e) { return tick % 20 == 0 && e->pos.x <= 0.0f; };
	unsigned long long hashes[2];
	int hits[2];
	for (int run = 0; run < 2; run++) {
		rngState() = 7;
		bodyHits = 0;
		level->Load("Levels/carrier.txt", &body, "", 0);
		ASSERT_EQ(level->aliveEnemyCount(), 6);	// the turret over the hangar deck, five on the way to the bridge
		for (tick = 0; tick < 3000; tick++) {
			float a = tick * 0.004f;
			target.pos = Vector(2.0f * sinf(a), -20.5f, 66.0f + 8.0f * cosf(a));	// through the hangar door and back
			level->Update(false);
			for (Enemy* e = level->enemies; e; e = e->next)
				ASSERT_TRUE(finite(e->pos) && finite(e->forward)) << "tick " << tick;
		}
		hashes[run] = fightHash(*level, target);
		hits[run] = bodyHits;
	}
	EXPECT_EQ(hashes[0], hashes[1]);
	EXPECT_EQ(hits[0], hits[1]);
	EXPECT_GT(hits[0], 0);	// the boarders did find and hit the target
	EXPECT_LT(level->aliveEnemyCount(), 6);	// and the target got at least one
	// The lower deck's walkers stayed on its floor (a sleeper where it was
	// put, 1.6 above it; one that walked settled 1.5 above it).
	for (Enemy* e = level->enemies; e; e = e->next)
		if (!e->floater && !e->isTurret && e->alive() && e->homePos.y < -10.0f) EXPECT_NEAR(e->pos.y, -21.45f, 0.06f);
}

// A pilot who leaves the fighter docked in a carrier's bay stands on the
// hangar deck 13 beside it, wherever along the bay it docked. No boarder
// may see that spot: their guns would shoot the player down before the
// first step. The raiders' tender has the same bay and more boarders.
TEST_F(EnemyRoom, CarrierBoardersDoNotSeeThePilotStepOut) {
	useTheGamesCarrier();
	static int bodyHits;
	struct Case {
		const char* level;
		Vector stepOut;
	} cases[] = {
	    {"Levels/carrier.txt", Vector(13.0f, -20.5f, 170.0f)},	// beside the first docking station's fighter
	    {"Levels/carrier.txt", Vector(13.0f, -20.5f, 219.0f)},	// docked at the bay's mouth
	    {"Levels/tender.txt", Vector(13.0f, -20.5f, 170.0f)},
	    {"Levels/tender.txt", Vector(13.0f, -20.5f, 219.0f)},
	    {"Levels/tender.txt", Vector(-13.0f, -20.5f, 140.0f)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.level) + " z " + std::to_string(c.stepOut.z));
		bodyHits = 0;
		level->enemyHooks.bodyDamaged = [](ShipInterior*, int amount) { bodyHits += amount; };
		rngState() = 7;
		level->Load(c.level, &body, "", 0);
		target.pos = c.stepOut;
		for (int tick = 0; tick < 150; tick++) level->Update(false);	// four and a half seconds
		EXPECT_EQ(bodyHits, 0);
		for (Enemy* e = level->enemies; e; e = e->next) EXPECT_EQ(e->aiState, AI_ENEMY_DORMANT) << e->homePos.z;
	}
}
