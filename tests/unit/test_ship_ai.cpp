// The computer pilot, headless: its decisions one by one (aim, bursts,
// targets, engagement, timers, escort, break-off, missiles, autopilot),
// turrets tracking within their limits, and two small wings from the game's
// data meeting in a level, run twice from one seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Globals.h"
#include "Lazers.h"
#include "ShipAI.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

bool finiteVector(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float dot3(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector unit(Vector v) {
	v.normalize();
	return v;
}

// A level of bare ships (no file, no model): enough for the searches and
// the mode rules, which read positions, allegiances and kinds only.
class BareLevel {
public:
	SolarSystem level;
	int difficulty;

	BareLevel() : difficulty(DIFF_VETERAN) { level.difficulty = &difficulty; }

	Ship* add(Vector p, int allegiance) {
		Ship* s = new Ship();
		s->ownerLevel = &level;
		s->pos = p;
		s->homePos = p;
		s->allegiance = (signed char)allegiance;
		s->aiControlled = AI_CONTROL_ON;
		Ship** link = &level.shipList;
		short id = 0;
		while (*link) {
			link = &(*link)->nextShip;
			id++;
		}
		s->shipID = id;
		*link = s;
		return s;
	}
	Ship* addCapital(Vector p, int allegiance) {
		Ship* s = add(p, allegiance);
		s->AddDockingStation();
		return s;
	}
};

}  // namespace

// ------------------------------------------------------------------- aim

TEST(ShipAI, AimTrainingByDifficulty) {
	struct Case {
		float q;
		bool inCone;
		int difficulty;
		float expected;
	} cases[] = {
		{0.5f, true, DIFF_ROOKIE, 0.5f},	// rookies never learn
		{0.5f, true, DIFF_VETERAN, 0.5055f},
		{0.5f, true, DIFF_ACE, 0.522f},
		{0.999f, true, DIFF_VETERAN, 1.0f},	// capped at 1
		{0.99f, true, DIFF_ACE, 1.0f},
		{0.5f, false, DIFF_ROOKIE, 0.467f},	// out of the cone everyone loses
		{0.5f, false, DIFF_ACE, 0.467f},
		{0.02f, false, DIFF_VETERAN, 0.0f},	// floored at 0
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.difficulty);
		EXPECT_NEAR(c.expected, aiTrainAim(c.q, c.inCone, c.difficulty), 1e-6);
	}
}

TEST(ShipAI, ManoeuvreFactor) {
	Vector f(0, 0, 1);
	Vector v(0, 0, 2);
	struct Case {
		const char* what;
		Vector lastForward, lastVelocity, velocity;
		int difficulty;
		float expected;
	} cases[] = {
		{"straight and steady", f, v, v, DIFF_VETERAN, 1.0f},
		{"first attack tick", Vector(), v, v, DIFF_ROOKIE, 0.0f},
		{"first attack tick, ace", Vector(), v, v, DIFF_ACE, 0.0f},
		{"5% faster", f, Vector(0, 0, 1.9f), v, DIFF_VETERAN, 0.5f},
		{"5% faster, ace", f, Vector(0, 0, 1.9f), v, DIFF_ACE, 0.85f},
		{"slow target: speed ignored", f, Vector(0, 0, 0.01f), Vector(0, 0, 0.05f), DIFF_ROOKIE, 1.0f},
		{"turned about", f * -1.0f, v, v, DIFF_ACE, 0.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_NEAR(c.expected, aiManoeuvreFactor(c.lastForward, f, c.lastVelocity, c.velocity, c.difficulty), 1e-4);
	}
	// A turn of 0.02 (1 - cos) costs 10 times that below ace, 3 times on ace.
	Vector turned = unit(Vector(0, sqrtf(1.0f - 0.96f * 0.96f), 0.96f));
	EXPECT_NEAR(0.8f, aiManoeuvreFactor(turned, f, v, v, DIFF_VETERAN), 1e-3);
	EXPECT_NEAR(0.94f, aiManoeuvreFactor(turned, f, v, v, DIFF_ACE), 1e-3);
}

TEST(ShipAI, ConstantCourseTrainsAimOnVeteran) {
	BareLevel L;
	Ship* s = L.add(Vector(0, 0, 0), 2);
	Ship* t = L.add(Vector(0, 0, 800), 3);
	t->forward = Vector(1, 0, 0);	// crossing ahead of the hunter, steady
	t->velocity = Vector(1, 0, 0);
	s->aiMode = AI_MODE_ATTACK;
	s->targetShip = t;
	aiAttackStep(s, t);
	EXPECT_FLOAT_EQ(0.0f, s->aimQuality);	// the unknown last course spoils the first tick
	for (int i = 1; i <= 20; i++) {
		aiAttackStep(s, t);
		EXPECT_NEAR(0.0055f * i, s->aimQuality, 1e-5) << i;
	}
	// Lead: the heading points where the target will be when the bolt is.
	Vector expected = unit(t->pos + t->velocity * (800.0f / 9.0f * s->aimQuality) - s->pos);
	EXPECT_NEAR(1.0f, dot3(expected, s->desiredDir), 1e-6);
}

TEST(ShipAI, WeaponSetFollowsTheTargetsShield) {
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	Ship* t = L.add(Vector(0, 0, 100), 3);
	s->weaponSetCount = 2;
	t->currentShield = 5;
	aiAttackStep(s, t);
	EXPECT_EQ(WEAPONSET_SHIELD, s->currentWeaponSet);
	t->currentShield = 0;
	aiAttackStep(s, t);
	EXPECT_EQ(WEAPONSET_HULL, s->currentWeaponSet);
	s->weaponSetCount = 1;	// one set: left alone
	t->currentShield = 5;
	aiAttackStep(s, t);
	EXPECT_EQ(WEAPONSET_HULL, s->currentWeaponSet);
}

// ---------------------------------------------------------------- bursts

TEST(ShipAI, RestTicksByDistance) {
	struct Case {
		float distance;
		bool turret;
		int rest;
	} cases[] = {
		{800, false, 8}, {800, true, 4}, {1999, false, 19}, {1999, true, 9},
		{50, false, 0}, {0, false, 0}, {-5, true, 0}, {1e30f, false, 100000},
	};
	for (const Case& c : cases) EXPECT_EQ(c.rest, aiRestTicks(c.distance, c.turret)) << c.distance;
	EXPECT_EQ(0, aiRestTicks(NAN, false));
}

TEST(ShipAI, BurstsOfTenThenRest) {
	for (bool turret : {false, true}) {
		SCOPED_TRACE(turret ? "turret" : "fighter");
		BareLevel L;
		Ship* s = L.add(Vector(), 2);
		Ship* t = L.add(Vector(0, 0, 800), 3);
		s->isTurret = turret;
		int rest = turret ? 4 : 8;
		// Starting with both counters empty, the first tick loads a burst.
		aiBurstStep(s, t, 800.0f);
		EXPECT_EQ(AI_BURST_SHOTS, s->burstCounter);
		for (int cycle = 0; cycle < 3; cycle++) {
			for (int shot = 1; shot <= AI_BURST_SHOTS; shot++) {
				aiBurstStep(s, t, 800.0f);
				EXPECT_EQ(AI_BURST_SHOTS - shot, s->burstCounter);
			}
			EXPECT_EQ(rest, s->restCounter);
			for (int r = 1; r < rest; r++) {
				aiBurstStep(s, t, 800.0f);
				EXPECT_EQ(0, s->burstCounter);
				EXPECT_EQ(rest - r, s->restCounter);
			}
			aiBurstStep(s, t, 800.0f);
			EXPECT_EQ(AI_BURST_SHOTS, s->burstCounter);
		}
	}
}

TEST(ShipAI, FiringWindowHoldsTheCounters) {
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	Ship* t = L.add(Vector(0, 0, 800), 3);
	s->burstCounter = 5;
	s->restCounter = 3;
	s->forward = Vector(1, 0, 0);	// target off to the side: outside the window
	s->aimQuality = 0.0f;
	aiAttackStep(s, t);
	EXPECT_EQ(5, s->burstCounter);
	EXPECT_EQ(3, s->restCounter);
	s->AddDockingStation();	// a capital ship fires whichever way it faces
	aiAttackStep(s, t);
	EXPECT_EQ(4, s->burstCounter);
}

TEST(ShipAI, ChargeRuleAboveRookie) {
	struct Case {
		int difficulty;
		float aim, charge, capacity;
		bool fires;
	} cases[] = {
		{DIFF_ROOKIE, 0.0f, 0.0f, 10.0f, true},	// rookies fire every shot
		{DIFF_VETERAN, 0.0f, 10.0f, 10.0f, false},	// full cannon, no aim: 0 > 0 fails
		{DIFF_VETERAN, 0.1f, 10.0f, 10.0f, true},
		{DIFF_VETERAN, 0.2f, 0.0f, 10.0f, false},	// empty cannon wants aim above 1/3
		{DIFF_ACE, 0.34f, 0.0f, 10.0f, true},
		{DIFF_ACE, 0.2f, 5.0f, 10.0f, true},	// 0.6 > 0.5
		{DIFF_ACE, 0.1f, 5.0f, 10.0f, false},
		{DIFF_ACE, 0.0f, 0.0f, 0.0f, false},	// no capacity counts as full
		{DIFF_ACE, 0.01f, 0.0f, 0.0f, true},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.fires, aiChargeAllows(c.difficulty, c.aim, c.charge, c.capacity))
		    << c.difficulty << " " << c.aim << " " << c.charge;

	Ship s;
	EXPECT_EQ(-1, aiRulingCannon(&s));	// no sets, no cannons
	LaserCannon cannons[3];
	s.laserCannons = cannons;
	s.laserCount = 3;
	s.weaponSetCount = 2;
	s.weaponSets[0] = {2, 2};
	s.weaponSets[1] = {0, 1};
	s.currentWeaponSet = WEAPONSET_SHIELD;
	EXPECT_EQ(2, aiRulingCannon(&s));
	s.currentWeaponSet = WEAPONSET_HULL;
	EXPECT_EQ(0, aiRulingCannon(&s));
	s.weaponSets[1] = {7, 9};	// a set naming guns the ship lacks
	EXPECT_EQ(-1, aiRulingCannon(&s));
	s.currentWeaponSet = 4;	// a set beyond those defined
	EXPECT_EQ(-1, aiRulingCannon(&s));
	s.laserCannons = nullptr;
}

TEST(ShipAI, WarningVoiceForThePlayer) {
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	Ship* player = L.add(Vector(0, 0, 500), 3);
	Ship* other = L.add(Vector(0, 0, -500), 3);
	L.level.p1Ship = player;
	s->launcherCount = 1;	// no missile sub-ships: aim stays below the launch mark
	s->missileAmmo = 2;
	s->aimQuality = 0.4f;
	struct Case {
		Ship* target;
		int cooldown, ammo;
		int after;
	} cases[] = {
		{player, 0, 2, 800},
		{player, 5, 2, 5},	// still cooling down
		{player, 0, 0, 0},	// nothing left to lock with
		{other, 0, 2, 0},	// only the player hears it
	};
	for (const Case& c : cases) {
		L.level.warningCooldown = c.cooldown;
		s->missileAmmo = c.ammo;
		s->burstCounter = 5;
		aiBurstStep(s, c.target, 500.0f);
		EXPECT_EQ(c.after, L.level.warningCooldown);
	}
	s->launcherCount = 0;
}

// --------------------------------------------------------------- targets

TEST(ShipAI, TargetFilter) {
	BareLevel L;
	Ship* self = L.add(Vector(), 0);
	Ship* player = L.addCapital(Vector(0, 0, 10), 2);
	player->aiControlled = AI_CONTROL_NONE;
	L.level.p1Ship = player;
	struct Case {
		const char* what;
		bool selfCapital, otherCapital;
		int allegiance;
		int turret, state, ai;
		bool first, second;
	} cases[] = {
		{"enemy fighter", false, false, 1, 0, SHIP_FLYING, AI_CONTROL_ON, true, true},
		{"same side", false, false, 0, 0, SHIP_FLYING, AI_CONTROL_ON, false, false},
		{"neutral", false, false, -1, 0, SHIP_FLYING, AI_CONTROL_ON, false, false},
		{"destroyed", false, false, 1, 0, SHIP_INACTIVE, AI_CONTROL_ON, false, false},
		{"parked", false, false, 1, 0, SHIP_PARKED, AI_CONTROL_ON, true, true},
		{"turret", false, false, 1, 1, SHIP_DOCKED, AI_CONTROL_ON, false, true},
		{"fighter on capital", false, true, 1, 0, SHIP_FLYING, AI_CONTROL_ON, false, true},
		{"capital on fighter", true, false, 1, 0, SHIP_FLYING, AI_CONTROL_ON, false, true},
		{"capital on AI capital", true, true, 1, 0, SHIP_FLYING, AI_CONTROL_ON, true, true},
		{"capital on idle capital", true, true, 1, 0, SHIP_FLYING, AI_CONTROL_NONE, false, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Ship a, o;
		if (c.selfCapital) a.AddDockingStation();
		if (c.otherCapital) o.AddDockingStation();
		a.allegiance = 0;
		o.allegiance = (signed char)c.allegiance;
		o.isTurret = c.turret;
		o.shipState = (unsigned char)c.state;
		o.aiControlled = c.ai;
		EXPECT_EQ(c.first, aiIsTargetCandidate(&a, &o, player, true));
		EXPECT_EQ(c.second, aiIsTargetCandidate(&a, &o, player, false));
	}
	// A capital ship takes on the player's capital ship though no AI flies it.
	Ship cap;
	cap.AddDockingStation();
	cap.allegiance = 0;
	EXPECT_TRUE(aiIsTargetCandidate(&cap, player, player, true));
	EXPECT_FALSE(aiIsTargetCandidate(self, self, player, false));
	EXPECT_FALSE(aiIsTargetCandidate(self, nullptr, player, false));
}

TEST(ShipAI, ClosestTargetPrefersItsKind) {
	BareLevel L;
	Ship* hunter = L.add(Vector(), 2);
	Ship* capital = L.addCapital(Vector(0, 0, 50), 3);
	Ship* turret = L.add(Vector(0, 0, 60), 3);
	turret->isTurret = 1;
	Ship* far = L.add(Vector(0, 0, 900), 3);
	Ship* near = L.add(Vector(0, 0, -700), 1);
	L.add(Vector(0, 0, 5), 2);	// a friend nearer than all
	EXPECT_NEAR(700.0f, hunter->findClosestTarget(), 1e-3);
	EXPECT_EQ(near, hunter->targetShip);
	near->shipState = SHIP_INACTIVE;
	hunter->findClosestTarget();
	EXPECT_EQ(far, hunter->targetShip);
	far->pos = Vector(0, 0, 4001);	// beyond globalRange
	hunter->findClosestTarget();
	EXPECT_EQ(capital, hunter->targetShip);	// second pass: nearest of any kind
	capital->allegiance = 2;
	hunter->findClosestTarget();
	EXPECT_EQ(turret, hunter->targetShip);
	turret->shipState = SHIP_INACTIVE;
	hunter->findClosestTarget();
	EXPECT_EQ(nullptr, hunter->targetShip);
	// An escort always takes the player's ship.
	hunter->aiRoutine = AI_ROUTINE_ESCORT;
	L.level.p1Ship = far;
	hunter->findClosestTarget();
	EXPECT_EQ(far, hunter->targetShip);
	// ... of another side. On the player's side it never fires at its
	// own: it searches like any pilot, and finds the foe in range.
	Ship* friendlyPlayer = L.add(Vector(0, 0, 10), 2);
	L.level.p1Ship = friendlyPlayer;
	far->pos = Vector(0, 0, 900);
	far->shipState = SHIP_FLYING;
	hunter->findClosestTarget();
	EXPECT_EQ(far, hunter->targetShip);
	far->shipState = SHIP_INACTIVE;
	hunter->findClosestTarget();
	EXPECT_EQ(nullptr, hunter->targetShip);
	L.level.p1Ship = nullptr;
	hunter->findClosestTarget();
	EXPECT_EQ(nullptr, hunter->targetShip);
	// Without a level nothing is found.
	Ship alone;
	alone.targetShip = hunter;
	alone.findClosestTarget();
	EXPECT_EQ(nullptr, alone.targetShip);
}

TEST(ShipAI, NearestMothershipOfItsOwnSide) {
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	EXPECT_EQ(nullptr, s->nearestMothership());
	Ship* enemyBase = L.addCapital(Vector(0, 0, 10), 3);
	Ship* farBase = L.addCapital(Vector(0, 0, 5000), 2);
	Ship* nearBase = L.addCapital(Vector(0, 0, -3000), 2);
	L.addCapital(Vector(0, 0, 3000), 2);	// as near: the first stays
	L.add(Vector(0, 0, 1), 2);		// not a capital ship
	EXPECT_EQ(nearBase, s->nearestMothership());
	(void)enemyBase;
	(void)farBase;
}

// ------------------------------------------------------------ engagement

TEST(ShipAI, EngagementRangesFromPatrol) {
	srand(77);
	struct Case {
		int routine;
		float distance;
		int engagedOf1000;	// -1: roughly one in ten
	} cases[] = {
		{AI_ROUTINE_STANDARD, 1499, 1000},	{AI_ROUTINE_STANDARD, 1500, 0},
		{AI_ROUTINE_STANDARD_ALT, 100, 1000},	{AI_ROUTINE_PERSISTENT, 1200, 1000},
		{AI_ROUTINE_PERSISTENT, 2000, 0},	{AI_ROUTINE_CLOSE_GUARD, 1000, 0},
		{AI_ROUTINE_CLOSE_GUARD, 299, -1},	{AI_ROUTINE_CLOSE_GUARD, 300, 0},
		{AI_ROUTINE_ESCORT, 10, 0},		{5, 10, 0},
		{12, 10, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.routine);
		int n = 0;
		for (int i = 0; i < 1000; i++) n += aiEngagesFromPatrol(c.routine, c.distance);
		if (c.engagedOf1000 >= 0)
			EXPECT_EQ(c.engagedOf1000, n) << c.distance;
		else
			EXPECT_TRUE(n > 50 && n < 150) << n;
	}
}

TEST(ShipAI, PatrolEngagesThroughTheModeMachine) {
	struct Case {
		int routine;
		float distance;
		int ticks;
		bool attacks;
	} cases[] = {
		{AI_ROUTINE_STANDARD, 1400, 1, true},
		{AI_ROUTINE_STANDARD, 1600, 200, false},
		{AI_ROUTINE_CLOSE_GUARD, 1000, 500, false},	// guards stay home
		{AI_ROUTINE_CLOSE_GUARD, 250, 200, true},
		{AI_ROUTINE_ESCORT, 250, 200, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.routine);
		srand(5);
		BareLevel L;
		Ship* s = L.add(Vector(), 2);
		Ship* t = L.add(Vector(c.distance, 0, 0), 3);
		s->aiRoutine = c.routine;
		s->aiTimer = 100000;
		s->targetShip = t;
		bool attacked = false;
		for (int i = 0; i < c.ticks && !attacked; i++) {
			s->aiMode = AI_MODE_PATROL_OUT;
			s->pos = Vector();	// stay put: only the decision is tried
			s->updateAI();
			attacked = s->aiMode == AI_MODE_ATTACK;
		}
		EXPECT_EQ(c.attacks, attacked);
	}
}

TEST(ShipAI, CloseGuardReturnsToPatrol) {
	srand(9);
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	Ship* t = L.add(Vector(0, 0, 600), 3);
	s->aiRoutine = AI_ROUTINE_CLOSE_GUARD;
	s->aiMode = AI_MODE_ATTACK;
	s->targetShip = t;
	int ticks = 0;
	while (s->aiMode == AI_MODE_ATTACK && ticks < 1000) {
		aiEngagementStep(s);
		ticks++;
	}
	EXPECT_EQ(AI_MODE_PATROL_OUT, s->aiMode);
	EXPECT_GE(s->aiTimer, 200);
	EXPECT_LT(s->aiTimer, 400);
	// Within 300 it never leaves.
	t->pos = Vector(0, 0, 200);
	s->aiMode = AI_MODE_ATTACK;
	for (int i = 0; i < 500; i++) aiEngagementStep(s);
	EXPECT_EQ(AI_MODE_ATTACK, s->aiMode);
}

// ----------------------------------------------------------------- timers

TEST(ShipAI, AttackTimerByRoutineAndDifficulty) {
	struct Case {
		int routine, difficulty;
		bool capital;
		int mode;	// after the attack timer ran out
	} cases[] = {
		{AI_ROUTINE_STANDARD, DIFF_ACE, false, AI_MODE_TURN},	// breaks off
		{AI_ROUTINE_STANDARD_ALT, DIFF_ROOKIE, false, AI_MODE_TURN},
		{AI_ROUTINE_ESCORT, DIFF_VETERAN, false, AI_MODE_TURN},
		{AI_ROUTINE_PERSISTENT, DIFF_VETERAN, false, AI_MODE_TURN},
		{AI_ROUTINE_PERSISTENT, DIFF_ACE, false, AI_MODE_ATTACK},	// attacks again
		{AI_ROUTINE_CLOSE_GUARD, DIFF_ROOKIE, false, AI_MODE_ATTACK},
		{5, DIFF_ACE, false, AI_MODE_ATTACK},				// no rule: keeps on
		{AI_ROUTINE_STANDARD, DIFF_ACE, true, AI_MODE_TURN},
		{AI_ROUTINE_CLOSE_GUARD, DIFF_ACE, true, AI_MODE_ATTACK},
	};
	srand(31);
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.routine << "/" << c.difficulty << "/" << c.capital);
		for (int draw = 0; draw < 50; draw++) {
			BareLevel L;
			L.difficulty = c.difficulty;
			Ship* s = c.capital ? L.addCapital(Vector(), 2) : L.add(Vector(), 2);
			Ship* t = c.capital ? L.addCapital(Vector(0, 0, 500), 3) : L.add(Vector(0, 0, 500), 3);
			s->aiRoutine = c.routine;
			s->aiMode = AI_MODE_ATTACK;
			s->targetShip = t;
			aiTimerExpired(s);
			EXPECT_EQ(c.mode, s->aiMode);
			int lo = c.capital ? 400 : 200;
			EXPECT_GE(s->aiTimer, lo);
			EXPECT_LE(s->aiTimer, c.capital ? 798 : 399);
			if (c.capital) {
				EXPECT_EQ(0, s->aiTimer % 2);
			}
		}
	}
}

TEST(ShipAI, OtherTimersByMode) {
	struct Case {
		int mode;
		bool capital;
		int next, lo, hi;
	} cases[] = {
		{AI_MODE_PATROL_OUT, false, AI_MODE_PATROL_BACK, 200, 399},
		{AI_MODE_PATROL_BACK, false, AI_MODE_PATROL_OUT, 100, 199},
		{AI_MODE_PATROL_BACK, true, AI_MODE_PATROL_OUT, 200, 398},
		{AI_MODE_WANDER, false, AI_MODE_ATTACK, 400, 799},	// a target is at hand
		{AI_MODE_WANDER, true, AI_MODE_ATTACK, 800, 1598},
		{AI_MODE_GOTO, false, AI_MODE_GOTO, 200, 200},
		{AI_MODE_GOTO, true, AI_MODE_GOTO, 400, 400},
		{AI_MODE_MISSILE, false, AI_MODE_MISSILE, 200, 200},
		{AI_MODE_TURN, false, AI_MODE_WANDER, 200, 200},
	};
	srand(3);
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.mode << "/" << c.capital);
		for (int draw = 0; draw < 50; draw++) {
			BareLevel L;
			Ship* s = c.capital ? L.addCapital(Vector(), 2) : L.add(Vector(), 2);
			if (c.capital)
				L.addCapital(Vector(0, 0, 500), 3);
			else
				L.add(Vector(0, 0, 500), 3);
			s->aiMode = c.mode;
			aiTimerExpired(s);
			EXPECT_EQ(c.next, s->aiMode);
			EXPECT_GE(s->aiTimer, c.lo);
			EXPECT_LE(s->aiTimer, c.hi);
		}
	}
	// Attacking a target that is gone: look again, or patrol when none.
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	s->aiMode = AI_MODE_ATTACK;
	aiTimerExpired(s);
	EXPECT_EQ(AI_MODE_PATROL_BACK, s->aiMode);
	EXPECT_GE(s->aiTimer, 200);
}

TEST(ShipAI, FarFromHomeFliesBackToTheMothership) {
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	Ship* t = L.add(Vector(0, 0, 300), 3);
	Ship* base = L.addCapital(Vector(0, 5000, 0), 2);
	s->aiMode = AI_MODE_ATTACK;
	s->targetShip = t;
	aiTimerExpired(s);
	EXPECT_EQ(AI_MODE_GOTO, s->aiMode);
	EXPECT_EQ(base->pos.y, s->destination.y);
	// Within range it breaks off as usual.
	base->pos = Vector(0, 3000, 0);
	s->aiMode = AI_MODE_ATTACK;
	aiTimerExpired(s);
	EXPECT_EQ(AI_MODE_TURN, s->aiMode);
	// On arrival near the go-to point the pilot looks for a fight.
	s->aiMode = AI_MODE_GOTO;
	s->destination = Vector(0, 0, 399);
	s->aiTimer = 50;
	s->updateAI();
	EXPECT_EQ(AI_MODE_ATTACK, s->aiMode);
}

TEST(ShipAI, FreshShipFlipsToPatrolBackOnItsFirstTick) {
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	s->respawn();
	EXPECT_EQ(AI_MODE_PATROL_OUT, s->aiMode);
	s->updateAI();
	EXPECT_EQ(AI_MODE_PATROL_BACK, s->aiMode);
	EXPECT_GE(s->aiTimer, 200);
	EXPECT_LT(s->aiTimer, 400);
}

// ------------------------------------------------------ escort, break-off

TEST(ShipAI, EscortPosition) {
	Ship escort;
	escort.pos = Vector(100, 50, 0);
	escort.bbMax = Vector(40, 100, 200);
	struct Case {
		Vector up;
		Vector pos;
		bool goes;
	} cases[] = {
		{Vector(0, 1, 0), Vector(100, 69, 0), true},	// below a fifth of its height
		{Vector(0, 1, 0), Vector(100, 71, 500), false},
		{Vector(0, 1, 0), Vector(100, -500, 0), true},
		{Vector(0, -1, 0), Vector(100, 69, 0), true},	// upside down: "below" turns over
		{Vector(0, -1, 0), Vector(100, 31, 0), true},
		{Vector(0, -1, 0), Vector(100, 29, 0), false},
		{Vector(0, -1, 0), Vector(100, -500, 0), false},
		{Vector(1, 0, 0), Vector(0, 50, 0), true},	// on its side: "up" is +x
		{Vector(1, 0, 0), Vector(121, 50, 0), false},
	};
	for (const Case& c : cases) {
		escort.upAxis = c.up;
		Vector d(7, 7, 7);
		EXPECT_EQ(c.goes, aiEscortDestination(&escort, c.pos, &d));
		if (c.goes) {
			Vector want = escort.pos + c.up * 400.0f;
			EXPECT_NEAR(0.0f, (d - want).magnitude(), 1e-3);
		} else {
			EXPECT_EQ(7.0f, d.x);
		}
	}
}

TEST(ShipAI, EscortPicksTheNearestIcarus) {
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	Ship* player = L.add(Vector(0, 0, 900), 3);
	L.level.p1Ship = player;
	Ship* notCapital = L.add(Vector(0, 0, 10), 2);
	strcpy(notCapital->modelName, "Models/icarus.obj");
	Ship* other = L.addCapital(Vector(0, 0, 20), 2);
	strcpy(other->modelName, "Models/spacestation.obj");
	Ship* far = L.addCapital(Vector(0, 0, 3000), 2);
	strcpy(far->modelName, "Models/icarus.obj");
	Ship* tooFar = L.addCapital(Vector(0, 0, -9999), 2);
	strcpy(tooFar->modelName, "Models/icarus.obj");
	EXPECT_EQ(far, aiNearestEscortCarrier(s));
	far->pos = Vector(0, 0, 10000);
	EXPECT_EQ(nullptr, aiNearestEscortCarrier(s));
	far->pos = Vector(0, 3000, 0);
	far->bbMax = Vector(50, 100, 300);

	// Ticking: the escort is chosen on some tick, and the ship, which lies
	// below it, is sent above it.
	srand(11);
	s->aiRoutine = AI_ROUTINE_ESCORT;
	s->aiMode = AI_MODE_WANDER;
	s->aiTimer = 100000;
	for (int i = 0; i < 200 && !s->escort; i++) s->updateAI();
	ASSERT_EQ(far, s->escort);
	EXPECT_EQ(player, s->targetShip);
	EXPECT_EQ(AI_MODE_GOTO, s->aiMode);
	EXPECT_NEAR(3400.0f, s->destination.y, 1e-3);
	// The level deleting the escorted carrier leaves no dangling escort.
	L.level.DeleteShip(far);
	EXPECT_EQ(nullptr, s->escort);
	s->updateAI();
	EXPECT_TRUE(finiteVector(s->desiredDir));
}

TEST(ShipAI, BreakOffTurnsAwayThenWanders) {
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	Ship* t = L.add(Vector(0, 0, 300), 3);
	s->maxShield = 50;
	s->currentShield = 10;	// hurt: turn away from the target
	s->aiMode = AI_MODE_ATTACK;
	s->targetShip = t;
	aiTimerExpired(s);
	ASSERT_EQ(AI_MODE_TURN, s->aiMode);
	Vector heading(-s->desiredDir.x, s->desiredDir.y, s->desiredDir.z);
	EXPECT_NEAR(-1.0f, heading.z, 1e-5);

	// Shield full: a random direction, still a unit vector.
	srand(21);
	for (int i = 0; i < 100; i++) {
		s->currentShield = 50;
		Vector h = aiBreakOffHeading(s);
		EXPECT_TRUE(finiteVector(h));
		float m = h.magnitude();
		EXPECT_TRUE(m == 0.0f || fabsf(m - 1.0f) < 1e-5f) << m;
	}

	// A lone ship flown through the turn comes round and then wanders.
	Ship lone;
	lone.aiControlled = AI_CONTROL_ON;
	lone.aiMode = AI_MODE_TURN;
	lone.aiTimer = 1000;
	lone.desiredDir = Vector(0, 0, -1);	// straight behind
	int ticks = 0;
	while (lone.aiMode == AI_MODE_TURN && ticks < 1000) {
		lone.update();
		ticks++;
	}
	EXPECT_EQ(AI_MODE_WANDER, lone.aiMode);
	EXPECT_LT(ticks, 400);
	EXPECT_GT(dot3(lone.forward, Vector(0, 0, -1)), 0.99f);
}

TEST(ShipAI, DeletedTargetSendsTheAttackerToWander) {
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	Ship* t = L.add(Vector(0, 0, 300), 3);
	s->aiMode = AI_MODE_ATTACK;
	s->aiTimer = 100;
	s->targetShip = t;
	L.level.DeleteShip(t);
	EXPECT_EQ(nullptr, s->targetShip);
	srand(1);
	s->updateAI();	// the search finds nobody left
	EXPECT_EQ(AI_MODE_WANDER, s->aiMode);
}

TEST(ShipAI, DestroyedTargetIsChasedUntilTheTimerRunsOut) {
	srand(6);
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	Ship* t = L.add(Vector(0, 0, 300), 3);
	s->aiMode = AI_MODE_ATTACK;
	s->aiTimer = 20;
	s->targetShip = t;
	t->destroy();
	for (int i = 0; i < 20; i++) {
		s->updateAI();
		ASSERT_EQ(AI_MODE_ATTACK, s->aiMode) << i;
		ASSERT_EQ(t, s->targetShip);
	}
	s->updateAI();	// the timer ran out: break off
	EXPECT_EQ(AI_MODE_TURN, s->aiMode);
	s->findClosestTarget();	// the next search skips it
	EXPECT_EQ(nullptr, s->targetShip);
}

// ------------------------------------------------ missiles, cruise, parked

TEST(ShipAI, MissileHomesAndGivesUpWhenPassed) {
	BareLevel L;
	Ship* shooter = L.add(Vector(), 2);
	Ship* t = L.add(Vector(0, 0, 200), 3);
	L.level.p1Ship = shooter;
	Ship m;
	m.ownerLevel = &L.level;
	m.aiControlled = AI_CONTROL_ON;
	m.aiMode = AI_MODE_MISSILE;
	m.allegiance = -1;
	m.carrier = shooter;
	m.targetShip = t;
	m.velocity = Vector(0.5f, 0, 2);
	t->velocity = Vector(1, 0, 0);
	aiMissileStep(&m);
	EXPECT_NEAR(2.0616f, m.velocity.magnitude(), 1e-3);	// keeps its speed
	EXPECT_NEAR(1.0f, dot3(unit(m.velocity), m.forward), 1e-5);	// along its nose
	// Leads by range / speed / 2, at most 30 ticks.
	Vector lead = m.desiredDir - (t->pos - m.pos);
	EXPECT_NEAR(30.0f, lead.x, 1e-3);
	t->isTurret = 1;	// turrets are aimed at directly
	aiMissileStep(&m);
	EXPECT_NEAR(0.0f, m.desiredDir.x, 1e-4);
	t->isTurret = 0;

	// Passed: the shooter (the player) hears one of the four misses.
	t->pos = Vector(0, 0, -50);
	L.level.voiceCooldown = 0;
	aiMissileStep(&m);
	EXPECT_EQ(nullptr, m.targetShip);
	EXPECT_EQ(30, L.level.voiceCooldown);
	EXPECT_EQ(1.0f, m.desiredDir.z);
	// A missile never looks for a new target; it flies on.
	for (int i = 0; i < 30; i++) m.updateAI();
	EXPECT_EQ(nullptr, m.targetShip);
	EXPECT_EQ(AI_MODE_MISSILE, m.aiMode);
}

TEST(ShipAI, MissileTurnsHarderThanAShip) {
	for (int mode : {AI_MODE_MISSILE, AI_MODE_ATTACK}) {
		Ship s;
		s.aiMode = mode;
		s.desiredDir = Vector(1, 0, 0);	// stored form: world (-1, 0, 0), the +side
		s.autopilot();
		float full = mode == AI_MODE_MISSILE ? 1.0f : 0.8f;
		EXPECT_NEAR(-s.rotationSpeed * full, s.angularImpulse.y, 1e-7) << mode;
	}
}

TEST(ShipAI, AutopilotCommands) {
	struct Case {
		const char* what;
		Vector world;		// heading
		Vector angularVelocity;
		int turret;
		float pitch, yaw;	// expected impulses in rotationSpeed units
	} cases[] = {
		{"ahead, still", Vector(0, 0, 1), Vector(), 0, 0.0f, 0.0f},
		{"ahead, damps the spin", Vector(0, 0, 1), Vector(0.01f, 0.02f, 0), 0, -0.01f * 0.6f / 0.005f,
		 -0.02f * 0.6f / 0.005f},
		{"up", Vector(0, 1, 0), Vector(), 0, 0.8f, 0.0f},
		{"down", Vector(0, -1, 0), Vector(), 0, -1.0f, 0.0f},
		{"a little up", unit(Vector(0, 0.025f, 1)), Vector(), 0, 0.5f, 0.0f},
		{"to -side", Vector(1, 0, 0), Vector(), 0, 0.0f, 1.0f},
		{"behind", Vector(0, 0, -1), Vector(), 0, 0.8f, -0.8f},
		{"behind, turret", Vector(0, 0, -1), Vector(), 1, 0.0f, -0.8f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Ship s;
		s.isTurret = c.turret;
		s.angularVelocity = c.angularVelocity;
		s.desiredDir = Vector(-c.world.x, c.world.y, c.world.z);
		s.angularImpulse = Vector(9, 9, 9);
		s.autopilot();
		EXPECT_NEAR(c.pitch * s.rotationSpeed, s.angularImpulse.x, 2e-5);
		EXPECT_NEAR(c.yaw * s.rotationSpeed, s.angularImpulse.y, 2e-5);
		EXPECT_EQ(9.0f, s.angularImpulse.z);	// roll is the controls'
	}
}

TEST(ShipAI, CruiseJumpsToTravelSpeedOnceAligned) {
	Ship s;
	s.aiControlled = AI_CONTROL_ON;
	s.aiRoutine = AI_ROUTINE_CRUISE;
	s.desiredDir = Vector(0, 0, 1);
	s.update();
	// 100 along the nose, plus this tick's thrust, less friction.
	EXPECT_NEAR((100.0f + s.primaryThrust) / s.spaceFriction, s.velocity.magnitude(), 1e-3);
	EXPECT_EQ(AI_MODE_PATROL_OUT, s.aiMode);	// no mode work while cruising
	EXPECT_EQ(0, s.aiTimer);

	Ship turning;
	turning.aiControlled = AI_CONTROL_ON;
	turning.aiRoutine = -7;
	turning.desiredDir = Vector(-1, 0, 0);	// world +x
	turning.update();
	EXPECT_LT(turning.velocity.magnitude(), 1.0f);
	for (int i = 0; i < 600 && turning.velocity.magnitude() < 50.0f; i++) turning.update();
	EXPECT_GT(turning.velocity.magnitude(), 50.0f);
	EXPECT_GT(turning.forward.x, 0.99f);
}

TEST(ShipAI, DormantShipWaitsForItsTrigger) {
	BareLevel L;
	Ship* s = L.add(Vector(), 2);
	L.add(Vector(0, 0, 100), 3);
	s->aiControlled = AI_CONTROL_DORMANT;
	s->respawn();
	ASSERT_EQ(SHIP_PARKED, s->shipState);
	for (int i = 0; i < 50; i++) s->update();
	EXPECT_EQ(AI_MODE_PATROL_OUT, s->aiMode);
	EXPECT_EQ(nullptr, s->targetShip);
	EXPECT_EQ(0, s->aiTimer);
	EXPECT_EQ(50, s->idleTicks);
	s->updateAI();	// also when called directly
	EXPECT_EQ(0, s->aiTimer);
	// Launched, it flies and fights.
	s->shipState = SHIP_FLYING;
	srand(2);
	for (int i = 0; i < 5; i++) s->updateAI();
	EXPECT_EQ(AI_MODE_ATTACK, s->aiMode);
}

TEST(ShipAI, BadHeadingBecomesStraightAhead) {
	Vector headings[] = {Vector(), Vector(NAN, 0, 1), Vector(0.01f, 0, 0.05f), Vector(INFINITY, 0, 0)};
	for (const Vector& h : headings) {
		for (int routine : {AI_ROUTINE_STANDARD, AI_ROUTINE_CRUISE}) {
			SCOPED_TRACE(testing::Message() << h.x << " " << routine);
			Ship s;
			s.aiRoutine = routine;
			s.aiControlled = AI_CONTROL_ON;
			s.aiMode = 9;	// no mode work: the heading is taken as it came
			s.aiTimer = 10;
			s.desiredDir = h;
			s.update();
			// The pilot mends its own heading; a cruise heading is the
			// player's, and the autopilot only holds the nose on it.
			if (routine >= 0) {
				EXPECT_TRUE(finiteVector(s.desiredDir));
			}
			EXPECT_TRUE(finiteVector(s.forward));
			EXPECT_TRUE(finiteVector(s.angularVelocity));
			EXPECT_TRUE(finiteVector(s.velocity));
		}
	}
}

// ----------------------------------------------------------------- turrets

namespace {

// A carrier with one AI turret on top and a target somewhere around it.
struct TurretRig {
	BareLevel L;
	Ship* carrier;
	Ship* turret;
	Ship* target;

	explicit TurretRig(Vector targetPos) {
		carrier = L.addCapital(Vector(), 2);
		carrier->aiControlled = AI_CONTROL_NONE;
		turret = L.add(Vector(0, 10, 0), 2);
		turret->isTurret = 1;
		turret->carrier = carrier;
		turret->dockOffset = Vector(0, 10, 0);
		turret->shipState = SHIP_DOCKED;
		turret->minTurretAngle = -0.05f;
		turret->rotationSpeed = 0.004f;
		target = L.add(targetPos, 3);
		target->aiControlled = AI_CONTROL_NONE;
		target->shipState = SHIP_PARKED;	// holds still
		// A routine without a break-off keeps attacking: only the
		// tracking is tried here.
		turret->aiRoutine = 5;
		turret->aiMode = AI_MODE_ATTACK;
		turret->aiTimer = 100000;
	}
};

}  // namespace

TEST(ShipAI, TurretTracksWithinItsPitchLimits) {
	struct Case {
		const char* what;
		Vector target;
		bool pinnedLow, pinnedHigh;
	} cases[] = {
		{"level ahead", Vector(0, 10, 800), false, false},
		{"up and to the side", Vector(600, 400, 300), false, false},
		{"below the deck", Vector(200, -500, 600), true, false},
		{"behind", Vector(0, 10, -800), false, false},
		{"overhead and behind", Vector(0, 900, -20), false, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		srand(4);
		TurretRig rig(c.target);
		Ship* t = rig.turret;
		float lowest = 10.0f, highest = -10.0f;
		int shots = 0;
		for (int i = 0; i < 900; i++) {
			int burst = t->burstCounter;
			t->update();
			ASSERT_TRUE(finiteVector(t->forward) && finiteVector(t->rotation) && finiteVector(t->angularVelocity));
			lowest = fminf(lowest, t->rotation.x);
			highest = fmaxf(highest, t->rotation.x);
			if (t->burstCounter < burst) shots++;
		}
		EXPECT_GE(lowest, t->minTurretAngle);
		EXPECT_LE(highest, TURRET_MAX_PITCH);
		ASSERT_EQ(rig.target, t->targetShip);
		Vector to = unit(c.target - t->pos);
		Vector flat = unit(Vector(to.x, 0, to.z));
		Vector fwdFlat = unit(Vector(t->forward.x, 0, t->forward.z));
		if (c.pinnedLow) {
			EXPECT_FLOAT_EQ(t->minTurretAngle, t->rotation.x);
			EXPECT_EQ(0.0f, t->angularVelocity.x);
			EXPECT_GT(dot3(flat, fwdFlat), 0.99f);	// yaw still follows
		} else if (c.pinnedHigh) {
			EXPECT_FLOAT_EQ(TURRET_MAX_PITCH, t->rotation.x);
			EXPECT_EQ(0.0f, t->angularVelocity.x);
		} else {
			EXPECT_GT(dot3(to, t->forward), 0.99f);
			EXPECT_GT(shots, 50);	// it fired bursts once on target
		}
	}
}

// ------------------------------------------------------- wings in a level

namespace {

// The game's ship files and meshes, linked into a scratch tree.
class AiData : public ShipTree {
protected:
	void SetUp() override {
		ShipTree::SetUp();
		linkData({"Models", "Textures", "Ships"});
	}
};

struct WingRun {
	std::vector<Vector> positions;	// every ship, every tick
	std::vector<int> shots;		// burst shots taken per ship
	std::vector<float> bestFacing;	// best forward . (to target) per ship
	std::vector<float> startFacing;
	std::vector<float> closest;	// nearest approach to the target per ship
	bool allFinite = true;
};

WingRun flyWings(unsigned seed, int ticks) {
	srand(seed);
	WingRun run;
	int difficulty = DIFF_ROOKIE;	// every burst shot pulls the trigger
	SolarSystem level;
	level.difficulty = &difficulty;
	struct Start {
		const char* file;
		Vector pos, forward;
		int allegiance;
	} starts[] = {
		{"Fighter1.ship", Vector(-60, 0, -600), Vector(1, 0, 0), ALLEGIANCE_SERVICE},
		{"Fighter1.ship", Vector(60, 20, -620), Vector(0, 0, -1), ALLEGIANCE_SERVICE},
		{"erispirate.ship", Vector(-40, 0, 600), Vector(-1, 0, 0), ALLEGIANCE_PIRATE},
		{"erispirate.ship", Vector(80, -30, 640), Vector(0, 0, 1), ALLEGIANCE_PIRATE},
	};
	std::vector<Ship*> ships;
	for (const Start& st : starts) {
		Ship* s = level.AddShip(st.file, st.pos);
		s->forward = st.forward;
		s->upAxis = Vector(0, 1, 0);
		Vector side = Vector().cross(st.forward, Vector(0, 1, 0));	// -side = up x forward
		s->sideAxis = side;
		s->homePos = st.pos;
		s->aiControlled = AI_CONTROL_ON;
		s->aiRoutine = AI_ROUTINE_STANDARD;
		s->allegiance = (signed char)st.allegiance;
		s->respawn();
		ships.push_back(s);
	}
	run.shots.assign(ships.size(), 0);
	run.bestFacing.assign(ships.size(), -1.0f);
	run.closest.assign(ships.size(), 1e9f);
	for (size_t i = 0; i < ships.size(); i++) {
		Ship* other = ships[i < 2 ? 2 : 0];
		run.startFacing.push_back(dot3(ships[i]->forward, unit(other->pos - ships[i]->pos)));
	}
	for (int tick = 0; tick < ticks; tick++) {
		std::vector<int> bursts;
		for (Ship* s : ships) bursts.push_back(s->burstCounter);
		level.Update(false, 0);
		for (size_t i = 0; i < ships.size(); i++) {
			Ship* s = ships[i];
			run.positions.push_back(s->pos);
			if (!finiteVector(s->pos) || !finiteVector(s->forward) || !finiteVector(s->velocity) ||
			    !finiteVector(s->desiredDir) || !std::isfinite(s->aimQuality))
				run.allFinite = false;
			if (s->burstCounter < bursts[i]) run.shots[i]++;
			if (s->targetShip) {
				float f = dot3(s->forward, unit(s->targetShip->pos - s->pos));
				if (f > run.bestFacing[i]) run.bestFacing[i] = f;
				run.closest[i] = fminf(run.closest[i], (s->targetShip->pos - s->pos).magnitude());
			}
		}
	}
	return run;
}

}  // namespace

TEST_F(AiData, TwoWingsMeetAndFireTheSameWayFromOneSeed) {
	const int ticks = 400;
	WingRun a = flyWings(4242, ticks);
	EXPECT_TRUE(a.allFinite);
	for (size_t i = 0; i < a.shots.size(); i++) {
		SCOPED_TRACE(i);
		EXPECT_LT(a.startFacing[i], 0.5f);	// none starts on its target
		EXPECT_GT(a.bestFacing[i], 0.95f);	// each comes round onto one
		EXPECT_GT(a.shots[i], 0);		// and pulls the trigger
		EXPECT_LT(a.closest[i], 400.0f);	// the wings close from 1200 apart
	}
	WingRun b = flyWings(4242, ticks);
	ASSERT_EQ(a.positions.size(), b.positions.size());
	for (size_t i = 0; i < a.positions.size(); i++) {
		ASSERT_EQ(a.positions[i].x, b.positions[i].x) << "tick " << i / 4 << " ship " << i % 4;
		ASSERT_EQ(a.positions[i].y, b.positions[i].y) << "tick " << i / 4 << " ship " << i % 4;
		ASSERT_EQ(a.positions[i].z, b.positions[i].z) << "tick " << i / 4 << " ship " << i % 4;
	}
}

TEST_F(AiData, StationTurretsTrackAFighterAndFire) {
	srand(8);
	int difficulty = DIFF_ACE;
	SolarSystem level;
	level.difficulty = &difficulty;
	Ship* station = level.AddShip("spacestation.ship", Vector());
	ASSERT_TRUE(station->isCapitalShip());
	station->allegiance = ALLEGIANCE_SERVICE;
	std::vector<Ship*> turrets;
	for (Ship* s = level.shipList; s; s = s->nextShip)
		if (s->isTurret && s->carrier == station) {
			s->aiControlled = AI_CONTROL_ON;
			s->allegiance = ALLEGIANCE_SERVICE;
			turrets.push_back(s);
		}
	ASSERT_EQ(2u, turrets.size());
	// A raider hanging still above the station, off to one side.
	Ship* raider = level.AddShip("erispirate.ship", Vector(300, 600, 500));
	raider->allegiance = ALLEGIANCE_PIRATE;
	raider->shipState = SHIP_PARKED;

	// An attack lasts at least 200 ticks before the pilot breaks off.
	std::vector<int> shots(turrets.size(), 0);
	for (int tick = 0; tick < 195; tick++) {
		std::vector<int> bursts;
		for (Ship* t : turrets) bursts.push_back(t->burstCounter);
		level.Update(false, 0);
		for (size_t i = 0; i < turrets.size(); i++) {
			Ship* t = turrets[i];
			ASSERT_TRUE(finiteVector(t->forward) && finiteVector(t->rotation)) << tick;
			ASSERT_GE(t->rotation.x, t->minTurretAngle) << tick;
			ASSERT_LE(t->rotation.x, TURRET_MAX_PITCH) << tick;
			if (t->burstCounter < bursts[i]) shots[i]++;
		}
	}
	for (size_t i = 0; i < turrets.size(); i++) {
		EXPECT_EQ(raider, turrets[i]->targetShip) << i;
		EXPECT_EQ(AI_MODE_ATTACK, turrets[i]->aiMode) << i;
	}
	// The top turret comes onto the raider and fires; the bottom one
	// cannot pitch through the station and stays at its limit.
	Ship* top = turrets[0]->turretSide == TURRET_TOP ? turrets[0] : turrets[1];
	Ship* bottom = top == turrets[0] ? turrets[1] : turrets[0];
	EXPECT_GT(dot3(top->forward, unit(raider->pos - top->pos)), 0.99f);
	EXPECT_GT(shots[top == turrets[0] ? 0 : 1], 20);
	EXPECT_FLOAT_EQ(bottom->minTurretAngle, bottom->rotation.x);
}
