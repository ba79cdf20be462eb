// The target list, the radio call-outs, the incoming-missile questions and
// the readouts of the cockpit screens, headless: the screen pass is fed
// window positions and depths by a projector of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Lazers.h"
#include "RenderGlobals.h"
#include "Ship.h"
#include "SolarSystem.h"
#include "SolarSystemHud.h"
#include "SoundSystem.h"
#include "lists.h"

namespace {

// Looks down +z from the origin: a world point lands at window
// (300 + x, 300 + y) and every point at the same depth; the depth buffer
// holds one value everywhere.
class FlatProjector : public ShipProjector {
public:
	float depth = 0.5f;
	float buffer = 1.0f;
	int depthReads = 0;
	Vector project(Vector p) override { return Vector(300.0f + p.x, 300.0f + p.y, depth); }
	float depthAt(int x, int y) override {
		depthReads++;
		return buffer;
	}
};

const Vector EYE(0, 0, 0);
const Vector VIEW(0, 0, 1);

class Hud : public ::testing::Test {
protected:
	SolarSystem level;
	FlatProjector projector;
	Ship* player = nullptr;
	int savedOcclusion = 0;

	void SetUp() override {
		savedOcclusion = useOcclusionQuery;
		useOcclusionQuery = 0;
		level.viewWidth = 600;
		level.viewHeight = 600;
		player = add(Vector(0, 0, 0), ALLEGIANCE_SERVICE);
		level.p1Ship = player;
	}
	void TearDown() override { useOcclusionQuery = savedOcclusion; }

	// A bare ship appended to the level, as a fresh ship starts.
	Ship* add(Vector pos, int allegiance) {
		Ship* s = new Ship();
		s->pos = pos;
		s->allegiance = (signed char)allegiance;
		s->ownerLevel = &level;
		Ship** link = &level.shipList;
		while (*link) link = &(*link)->nextShip;
		*link = s;
		return s;
	}
	void pass() { level.screenPass(EYE, VIEW, &projector); }
	std::vector<Ship*> listed() {
		std::vector<Ship*> v;
		for (objectList* n = level.targetList; n; n = n->next) v.push_back(static_cast<Ship*>(n->object));
		return v;
	}
	bool marked(const Ship* s) const { return s->screenY >= -899; }
};

// ------------------------------------------------------------ next target

TEST(NextInList, WalksWrapsAndRestartsAtTheFirst) {
	GameBase a, b, c, stranger;
	objectList n3, n2, n1, single;
	n1.object = &a;
	n1.next = &n2;
	n2.object = &b;
	n2.next = &n3;
	n3.object = &c;
	single.object = &a;
	objectList two[2];
	two[0].object = &a;
	two[0].next = &two[1];
	two[1].object = &b;
	struct Case {
		const char* name;
		const objectList* list;
		const GameBase* current;
		const GameBase* next;
	} cases[] = {
		{"empty list, no target", nullptr, nullptr, nullptr},
		{"empty list, a target", nullptr, &a, nullptr},
		{"one entry, no target", &single, nullptr, &a},
		{"one entry, it the target", &single, &a, &a},
		{"one entry, target elsewhere", &single, &b, &a},
		{"first to second", &n1, &a, &b},
		{"second to third", &n1, &b, &c},
		{"last wraps to first", &n1, &c, &a},
		{"no target gives the first", &n1, nullptr, &a},
		{"target not listed gives the first", two, &stranger, &a},
		{"two entries, last wraps", two, &b, &a},
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		EXPECT_EQ(k.next, nextInList(k.list, k.current));
	}
}

TEST_F(Hud, FindNextTargetCyclesThePlayersTarget) {
	Ship* a = add(Vector(0, 0, 100), ALLEGIANCE_HOSTILE);
	Ship* b = add(Vector(10, 0, 100), ALLEGIANCE_HOSTILE);
	Ship* gone = add(Vector(0, 0, -100), ALLEGIANCE_HOSTILE);
	EXPECT_EQ(nullptr, level.findNextTarget());	// nothing in view yet
	pass();
	ASSERT_EQ((std::vector<Ship*>{a, b}), listed());
	EXPECT_EQ(a, player->targetShip);
	EXPECT_EQ(b, level.findNextTarget());
	player->targetShip = b;
	EXPECT_EQ(a, level.findNextTarget());	// from the last back to the first
	player->targetShip = nullptr;
	EXPECT_EQ(a, level.findNextTarget());
	// A target that left the view: cycling starts again at the first.
	player->targetShip = gone;
	EXPECT_EQ(a, level.findNextTarget());
	// Without a player ship the first listed ship.
	level.p1Ship = nullptr;
	EXPECT_EQ(a, level.findNextTarget());
	level.p1Ship = player;
}

// ------------------------------------------------------------ target list

TEST_F(Hud, ShipsAreListedInTheOrderTheyCameIntoView) {
	Ship* a = add(Vector(0, 0, -100), ALLEGIANCE_HOSTILE);	// behind for now
	Ship* b = add(Vector(20, 0, 100), ALLEGIANCE_HOSTILE);
	player->lockCounter = 30;
	level.targetListTicks = 80;
	pass();
	// b started the list: it is the target, with the lock started over.
	EXPECT_EQ((std::vector<Ship*>{b}), listed());
	EXPECT_EQ(b, player->targetShip);
	EXPECT_EQ(0, player->lockCounter);
	EXPECT_EQ(0, level.targetListTicks);
	EXPECT_EQ(320, b->screenX);
	EXPECT_EQ(300, b->screenY);
	EXPECT_FLOAT_EQ(0.5f, b->screenDepth);
	EXPECT_FALSE(marked(a));

	a->pos = Vector(-20, 0, 100);
	player->lockCounter = 12;
	level.targetListTicks = 9;
	pass();
	EXPECT_EQ((std::vector<Ship*>{b, a}), listed());
	EXPECT_EQ(b, player->targetShip);
	EXPECT_EQ(12, player->lockCounter);	// a joined a list that was not empty
	EXPECT_EQ(9, level.targetListTicks);

	// b leaves the view: out of the list at once, still the target.
	b->pos = Vector(0, 0, -100);
	pass();
	EXPECT_EQ((std::vector<Ship*>{a}), listed());
	EXPECT_EQ(b, player->targetShip);
	EXPECT_FALSE(marked(b));

	// Back in view it goes to the end.
	b->pos = Vector(20, 0, 100);
	pass();
	EXPECT_EQ((std::vector<Ship*>{a, b}), listed());
}

TEST_F(Hud, ShipsThatAreNeverMarked) {
	Ship* carrier = add(Vector(0, 0, 300), ALLEGIANCE_SERVICE);
	Ship* neutral = add(Vector(0, 0, 100), ALLEGIANCE_NEUTRAL);
	Ship* docked = add(Vector(5, 0, 100), ALLEGIANCE_SERVICE);
	docked->carrier = player;
	Ship* dying = add(Vector(10, 0, 100), ALLEGIANCE_HOSTILE);
	dying->deathTimer = 3;
	Ship* parked = add(Vector(15, 0, 100), ALLEGIANCE_HOSTILE);
	parked->shipState = SHIP_PARKED;
	Ship* offWindow = add(Vector(400, 0, 100), ALLEGIANCE_HOSTILE);
	Ship* below = add(Vector(0, -350, 100), ALLEGIANCE_HOSTILE);
	Ship* far = add(Vector(25, 0, 200), ALLEGIANCE_HOSTILE);
	far->detectionRange = 150;
	player->carrier = carrier;
	pass();
	for (Ship* s : {player, neutral, docked, dying, parked, offWindow, below, far}) {
		EXPECT_FALSE(marked(s)) << s->pos.x << " " << s->pos.y << " " << s->pos.z;
		EXPECT_EQ(-1000, s->screenY);
	}
	EXPECT_EQ((std::vector<Ship*>{carrier}), listed());
	// Beyond its detection range it gets no marker, but its distance is kept.
	EXPECT_EQ(201, far->viewerDistance);	// 201.56, truncated
}

TEST_F(Hud, NearestShipWithin400IsNotThePlayersCarrier) {
	Ship* carrier = add(Vector(0, 0, 10), ALLEGIANCE_SERVICE);
	player->carrier = carrier;
	Ship* far = add(Vector(0, 0, 390), ALLEGIANCE_HOSTILE);
	far->detectionRange = 100;	// unmarked, still the nearest
	Ship* farther = add(Vector(0, 0, 395), ALLEGIANCE_HOSTILE);
	level.nearestShip = carrier;
	pass();
	EXPECT_EQ(far, level.nearestShip);
	EXPECT_FLOAT_EQ(390.0f, level.nearestShipDistance);
	EXPECT_FALSE(marked(far));
	EXPECT_TRUE(marked(farther));

	far->pos = farther->pos = Vector(0, 0, 500);
	pass();
	EXPECT_EQ(nullptr, level.nearestShip);
	EXPECT_FLOAT_EQ(400.0f, level.nearestShipDistance);
}

// Without queries the depth buffer decides; with them the marker query of
// the frame before; a locked target shows through whatever covers it.
TEST_F(Hud, VisibilityByDepthQueryAndLock) {
	Ship* s = add(Vector(0, 0, 100), ALLEGIANCE_HOSTILE);
	struct Case {
		const char* name;
		int queries;
		float depth, buffer;
		unsigned samples;
		int lock;
		bool seen;
	} cases[] = {
		{"depth: nothing in front", 0, 0.5f, 1.0f, 0, 0, true},
		{"depth: covered", 0, 0.5f, 0.4f, 0, 0, false},
		{"depth: covered but locked", 0, 0.5f, 0.4f, 0, 2, true},
		{"depth: covered, lock only just started", 0, 0.5f, 0.4f, 0, 1, false},
		{"query: samples seen", 1, 0.5f, 0.0f, 5, 0, true},
		{"query: no samples", 1, 0.5f, 1.0f, 0, 0, false},
		{"query: no samples but locked", 1, 0.5f, 1.0f, 0, 46, true},
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		useOcclusionQuery = k.queries;
		projector.depth = k.depth;
		projector.buffer = k.buffer;
		projector.depthReads = 0;
		s->query2Samples = k.samples;
		player->targetShip = s;
		player->lockCounter = k.lock;
		pass();
		EXPECT_EQ(k.seen, marked(s));
		EXPECT_EQ(k.seen, level.objectInList(level.targetList, s));
		EXPECT_EQ(s, player->targetShip);
		if (k.queries) {
			EXPECT_EQ(0, projector.depthReads);
		} else if (k.lock <= 1) {
			EXPECT_GT(projector.depthReads, 0);
		}
	}
}

TEST_F(Hud, TurretOfANeutralCarrierIsSeenByTheCarriersQuery) {
	useOcclusionQuery = 1;
	Ship* base = add(Vector(0, 0, 200), ALLEGIANCE_NEUTRAL);
	Ship* turret = add(Vector(0, 10, 100), ALLEGIANCE_HOSTILE);
	turret->isTurret = 1;
	turret->carrier = base;
	turret->query2Samples = 0;
	base->query2Samples = 7;
	pass();
	EXPECT_TRUE(marked(turret));
	// Not for a carrier of a side of its own.
	base->allegiance = ALLEGIANCE_HOSTILE;
	base->query2Samples = 0;
	pass();
	EXPECT_FALSE(marked(turret));
	base->query2Samples = 7;
	base->allegiance = ALLEGIANCE_PIRATE;
	pass();
	EXPECT_FALSE(marked(turret));
}

// Ships start with a screen position of their own (0, 0): one in view from
// the first frame is listed all the same, and so are ships left in view when
// a deletion emptied the list.
TEST_F(Hud, ShipInViewFromTheStartIsListed) {
	Ship* a = add(Vector(0, 0, 100), ALLEGIANCE_HOSTILE);
	ASSERT_EQ(0, a->screenY);
	pass();
	EXPECT_EQ((std::vector<Ship*>{a}), listed());
	EXPECT_EQ(a, player->targetShip);
	level.deleteObjectList(&level.targetList);
	player->targetShip = nullptr;
	pass();
	EXPECT_EQ((std::vector<Ship*>{a}), listed());
	EXPECT_EQ(a, player->targetShip);
}

TEST_F(Hud, PlaceOnScreenKeepsTheWindowEdgesOut) {
	Ship* s = add(Vector(0, 0, 100), ALLEGIANCE_HOSTILE);
	struct Case {
		Vector win;
		bool seen;
	} cases[] = {
		{Vector(1, 1, 0.5f), true},     {Vector(0, 300, 0.5f), false},   {Vector(600, 300, 0.5f), false},
		{Vector(300, 0, 0.5f), false},  {Vector(300, 600, 0.5f), false}, {Vector(599.5f, 599.5f, 0.5f), true},
	};
	for (const Case& k : cases) {
		EXPECT_EQ(k.seen, level.placeOnScreen(s, k.win, 0.0f, 1.0f)) << k.win.x << "," << k.win.y;
		EXPECT_EQ(k.seen, marked(s));
	}
	EXPECT_FALSE(level.placeOnScreen(s, Vector(300, 300, 0.5f), 1.0f, 1.0f));	// equal depth is covered
}

// -------------------------------------------------------------- call-outs

TEST_F(Hud, CalloutSideByPositionAndHeading) {
	Vector side(-1, 0, 0);	// the player's side axis: +x is on the left
	struct Case {
		const char* name;
		Vector u, forward;
		int side;
	} cases[] = {
		{"behind, heading away", Vector(0, 0, -1), Vector(0, 0, -1), CALLOUT_BEHIND},
		{"behind, heading at the eye", Vector(0, 0, -1), Vector(0, 0, 1), CALLOUT_NONE},
		{"left, heading away", Vector(1, 0, 0), Vector(1, 0, 0), CALLOUT_LEFT},
		{"right, heading away", Vector(-1, 0, 0), Vector(-1, 0, 0), CALLOUT_RIGHT},
		{"above: neither side", Vector(0, 1, 0), Vector(0, 1, 0), CALLOUT_NONE},
		{"behind-left counts as behind", Vector(0.6f, 0, -0.8f), Vector(0.6f, 0, -0.8f), CALLOUT_BEHIND},
		{"heading only half away", Vector(1, 0, 0), Vector(0.6f, 0.8f, 0), CALLOUT_NONE},
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		EXPECT_EQ(k.side, calloutSide(k.u, k.forward, VIEW, side));
	}
}

TEST_F(Hud, WhichPositionalCalloutPlays) {
	Ship* e = add(Vector(), ALLEGIANCE_HOSTILE);
	struct Case {
		const char* name;
		Vector pos, forward;
		int aiMode, allegiance, cooldown;
		bool lastBehind, lastLeft, lastRight;
		int first, count;	// voice ids first .. first + count - 1, or -1
		int flag;		// CALLOUT_FLAG_ set this frame, or -1
	} cases[] = {
		{"behind, near", Vector(0, 0, -999), Vector(0, 0, -1), AI_MODE_ATTACK, 0, 0, false, false, false,
		 VOICE_ON_TAIL, 1, CALLOUT_FLAG_BEHIND},
		{"behind, far", Vector(0, 0, -1000), Vector(0, 0, -1), AI_MODE_ATTACK, 0, 0, false, false, false,
		 VOICE_ON_SIX, 1, CALLOUT_FLAG_BEHIND},
		{"behind, too far", Vector(0, 0, -2000), Vector(0, 0, -1), AI_MODE_ATTACK, 0, 0, false, false, false, -1,
		 0, -1},
		{"left", Vector(500, 0, 0), Vector(1, 0, 0), AI_MODE_ATTACK, 1, 0, false, false, false, VOICE_ON_LEFT, 4,
		 CALLOUT_FLAG_ON_LEFT},
		{"right", Vector(-500, 0, 0), Vector(-1, 0, 0), AI_MODE_ATTACK, 0, 0, false, false, false, VOICE_ON_RIGHT,
		 3, CALLOUT_FLAG_ON_RIGHT},
		{"behind, cooling down", Vector(0, 0, -500), Vector(0, 0, -1), AI_MODE_ATTACK, 0, 1, false, false, false,
		 -1, 0, CALLOUT_FLAG_BEHIND},
		{"left, cooling down", Vector(500, 0, 0), Vector(1, 0, 0), AI_MODE_ATTACK, 0, 20, false, false, false, -1,
		 0, CALLOUT_FLAG_ON_LEFT},
		{"behind, called last frame", Vector(0, 0, -500), Vector(0, 0, -1), AI_MODE_ATTACK, 0, 0, true, false,
		 false, -1, 0, CALLOUT_FLAG_BEHIND},
		{"left, called last frame", Vector(500, 0, 0), Vector(1, 0, 0), AI_MODE_ATTACK, 0, 0, false, true, false,
		 -1, 0, CALLOUT_FLAG_ON_LEFT},
		{"right, called last frame", Vector(-500, 0, 0), Vector(-1, 0, 0), AI_MODE_ATTACK, 0, 0, false, false,
		 true, -1, 0, CALLOUT_FLAG_ON_RIGHT},
		{"behind, left last frame", Vector(0, 0, -500), Vector(0, 0, -1), AI_MODE_ATTACK, 0, 0, false, true, true,
		 VOICE_ON_TAIL, 1, CALLOUT_FLAG_BEHIND},
		{"not attacking", Vector(0, 0, -500), Vector(0, 0, -1), AI_MODE_PATROL_OUT, 0, 0, false, false, false, -1,
		 0, -1},
		{"a friendly side", Vector(0, 0, -500), Vector(0, 0, -1), AI_MODE_ATTACK, 2, 0, false, false, false, -1, 0,
		 -1},
		{"coming at the eye", Vector(0, 0, -500), Vector(0, 0, 1), AI_MODE_ATTACK, 0, 0, false, false, false, -1,
		 0, -1},
	};
	srand(7);
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		e->pos = k.pos;
		e->forward = k.forward;
		e->aiMode = k.aiMode;
		e->allegiance = (signed char)k.allegiance;
		e->viewerDistance = (int)k.pos.magnitude();
		level.voiceCooldown = k.cooldown;
		level.lastCallouts[CALLOUT_FLAG_BEHIND] = k.lastBehind;
		level.lastCallouts[CALLOUT_FLAG_ON_LEFT] = k.lastLeft;
		level.lastCallouts[CALLOUT_FLAG_ON_RIGHT] = k.lastRight;
		level.enemyBehind = level.enemyOnLeft = level.enemyOnRight = false;
		int voice = level.radioCallout(e, k.pos - EYE, VIEW);
		if (k.first < 0) {
			EXPECT_EQ(-1, voice);
			EXPECT_EQ(k.cooldown, level.voiceCooldown);
		} else {
			EXPECT_GE(voice, k.first);
			EXPECT_LT(voice, k.first + k.count);
			EXPECT_EQ(CALLOUT_COOLDOWN, level.voiceCooldown);
		}
		EXPECT_EQ(k.flag == CALLOUT_FLAG_BEHIND, level.enemyBehind);
		EXPECT_EQ(k.flag == CALLOUT_FLAG_ON_LEFT, level.enemyOnLeft);
		EXPECT_EQ(k.flag == CALLOUT_FLAG_ON_RIGHT, level.enemyOnRight);
	}
	// A capital ship is never called out.
	e->pos = Vector(0, 0, -500);
	e->forward = Vector(0, 0, -1);
	e->aiMode = AI_MODE_ATTACK;
	e->allegiance = 0;
	e->viewerDistance = 500;
	e->AddDockingStation();
	level.voiceCooldown = 0;
	level.lastCallouts[CALLOUT_FLAG_BEHIND] = false;
	EXPECT_EQ(-1, level.radioCallout(e, e->pos, VIEW));
}

TEST_F(Hud, CalloutVariantsAllTurnUp) {
	Ship* e = add(Vector(500, 0, 0), ALLEGIANCE_HOSTILE);
	e->forward = Vector(1, 0, 0);
	e->aiMode = AI_MODE_ATTACK;
	e->viewerDistance = 500;
	bool seen[4] = {};
	srand(1);
	for (int i = 0; i < 200; i++) {
		level.voiceCooldown = 0;
		level.lastCallouts[CALLOUT_FLAG_ON_LEFT] = false;
		int v = level.radioCallout(e, e->pos, VIEW);
		ASSERT_GE(v, VOICE_ON_LEFT);
		ASSERT_LT(v, VOICE_ON_LEFT + 4);
		seen[v - VOICE_ON_LEFT] = true;
	}
	for (bool b : seen) EXPECT_TRUE(b);
}

// Through the screen pass: the attacker on the tail is called out once;
// while it stays there nothing repeats even after the cooldown ran out.
TEST_F(Hud, TailCalloutDoesNotRepeatWhileTheSituationLasts) {
	Ship* e = add(Vector(0, 0, -1500), ALLEGIANCE_HOSTILE);
	e->forward = Vector(0, 0, -1);
	e->aiMode = AI_MODE_ATTACK;
	level.enemyBehind = false;	// not there the frame before
	level.voiceCooldown = 0;
	pass();
	EXPECT_TRUE(level.enemyBehind);
	EXPECT_EQ(CALLOUT_COOLDOWN, level.voiceCooldown);
	level.voiceCooldown = 0;	// as if 300 frames had passed
	pass();
	EXPECT_EQ(0, level.voiceCooldown);
	EXPECT_TRUE(level.enemyBehind);
	// It turns away for a frame, then comes back: a new call-out.
	e->forward = Vector(0, 0, 1);
	pass();
	EXPECT_FALSE(level.enemyBehind);
	e->forward = Vector(0, 0, -1);
	pass();
	EXPECT_EQ(CALLOUT_COOLDOWN, level.voiceCooldown);
}

TEST_F(Hud, EnemyAheadOrComputerWarning) {
	struct Case {
		const char* name;
		bool inRange, lastInRange, onScreen, lastOnScreen;
		int first, count;
	} cases[] = {
		{"came into range on screen", true, false, true, false, VOICE_ENEMY_AHEAD, 5},
		{"came into range off screen", true, false, false, false, VOICE_COMPUTER_WARNING1, 1},
		{"came into range, on screen already", true, false, true, true, VOICE_COMPUTER_WARNING1, 1},
		{"in range already", true, true, true, false, -1, 0},
		{"nothing in range", false, false, false, false, -1, 0},
	};
	srand(3);
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		level.enemyInRange = k.inRange;
		level.enemyOnScreen = k.onScreen;
		level.lastCallouts[CALLOUT_FLAG_IN_RANGE] = k.lastInRange;
		level.lastCallouts[CALLOUT_FLAG_ON_SCREEN] = k.lastOnScreen;
		level.voiceCooldown = 250;	// these two do not wait for it
		int v = level.rangeCallout();
		if (k.first < 0) {
			EXPECT_EQ(-1, v);
		} else {
			EXPECT_GE(v, k.first);
			EXPECT_LT(v, k.first + k.count);
		}
		EXPECT_EQ(250, level.voiceCooldown);
	}
}

TEST_F(Hud, ScreenPassSetsTheRangeAndScreenFlags) {
	Ship* friendAhead = add(Vector(0, 0, 100), ALLEGIANCE_SERVICE);
	pass();
	EXPECT_FALSE(level.enemyInRange);
	EXPECT_FALSE(level.enemyOnScreen);
	EXPECT_TRUE(marked(friendAhead));
	Ship* enemy = add(Vector(0, 0, -100), ALLEGIANCE_HOSTILE);
	pass();
	EXPECT_TRUE(level.enemyInRange);
	EXPECT_FALSE(level.enemyOnScreen);
	enemy->pos = Vector(10, 0, 100);
	pass();
	EXPECT_TRUE(level.enemyOnScreen);
	EXPECT_TRUE(level.lastCallouts[CALLOUT_FLAG_IN_RANGE]);
	EXPECT_FALSE(level.lastCallouts[CALLOUT_FLAG_ON_SCREEN]);
}

TEST_F(Hud, WithoutAPlayerShipNothingIsMarked) {
	Ship* a = add(Vector(0, 0, 100), ALLEGIANCE_HOSTILE);
	level.p1Ship = nullptr;
	pass();
	EXPECT_FALSE(marked(a));
	EXPECT_EQ(nullptr, level.targetList);
}

// -------------------------------------------------------- incoming missiles

TEST_F(Hud, NearestMissileOnThePlayer) {
	Ship* a = add(Vector(0, 0, 500), ALLEGIANCE_HOSTILE);
	Ship* b = add(Vector(0, 0, 800), ALLEGIANCE_HOSTILE);
	Ship* other = add(Vector(0, 0, 900), ALLEGIANCE_SERVICE);
	for (Ship* s : {a, b}) {
		s->missiles = new Ship[2];
		s->launcherCount = 2;
		for (int m = 0; m < 2; m++) s->missiles[m].shipState = SHIP_INACTIVE;
	}
	EXPECT_EQ(nullptr, level.nearestMissile());
	EXPECT_FALSE(level.isMissileOnPlayer());

	// Idle missiles aimed at the player do not count, nor flying ones at
	// someone else.
	a->missiles[0].targetShip = player;
	a->missiles[0].pos = Vector(0, 0, 10);
	a->missiles[1].shipState = SHIP_FLYING;
	a->missiles[1].targetShip = other;
	a->missiles[1].pos = Vector(0, 0, 5);
	EXPECT_EQ(nullptr, level.nearestMissile());
	EXPECT_FALSE(level.isMissileOnPlayer());

	b->missiles[1].shipState = SHIP_FLYING;
	b->missiles[1].targetShip = player;
	b->missiles[1].pos = Vector(0, 300, 0);
	EXPECT_EQ(&b->missiles[1], level.nearestMissile());
	EXPECT_TRUE(level.isMissileOnPlayer());

	a->missiles[0].shipState = SHIP_FLYING;
	EXPECT_EQ(&a->missiles[0], level.nearestMissile());

	// Beyond 9999 it is no answer, though one is still on its way.
	a->missiles[0].shipState = SHIP_INACTIVE;
	b->missiles[1].pos = Vector(0, 0, 10000);
	EXPECT_EQ(nullptr, level.nearestMissile());
	EXPECT_TRUE(level.isMissileOnPlayer());

	level.p1Ship = nullptr;
	EXPECT_EQ(nullptr, level.nearestMissile());
	EXPECT_FALSE(level.isMissileOnPlayer());
	level.p1Ship = player;
	// A launcher count without missiles is not read.
	other->launcherCount = 3;
	EXPECT_TRUE(level.isMissileOnPlayer());
}

// ------------------------------------------------------------- readouts

TEST_F(Hud, LaserReadoutStaysInsideTheCannons) {
	Ship* s = add(Vector(), ALLEGIANCE_HOSTILE);
	float charge = -1, capacity = -1;
	// Launchers only: no laser cannon, no readout.
	s->gunCount = 2;
	s->laserCount = 0;
	s->weaponSetCount = 2;
	s->weaponSets[0] = {0, 1};
	EXPECT_FALSE(laserReadout(s, &charge, &capacity));
	EXPECT_FALSE(laserReadout(nullptr, &charge, &capacity));

	s->laserCount = 2;
	s->laserCannons = new LaserCannon[2];
	s->laserCannons[0].charge = 11;
	s->laserCannons[0].capacity = 40;
	s->laserCannons[1].charge = 22;
	s->laserCannons[1].capacity = 80;
	s->weaponSets[0] = {0, 0};
	s->weaponSets[1] = {1, 1};
	s->weaponSets[4] = {1, 1};
	struct Case {
		const char* name;
		int sets, current, firstOfSet1;
		float charge;
	} cases[] = {
		{"set 0", 2, 0, 1, 11},
		{"set 1", 2, 1, 1, 22},
		{"no weapon sets", 0, 1, 1, 11},
		{"set beyond those defined", 2, 4, 1, 11},
		{"set beyond the five", 5, 7, 1, 11},
		{"negative set", 2, -1, 1, 11},
		{"set count beyond the five", 9, 4, 1, 22},
		{"set naming a cannon it lacks", 2, 1, 9, 11},
		{"set naming a negative cannon", 2, 1, -3, 11},
	};
	for (const Case& k : cases) {
		SCOPED_TRACE(k.name);
		s->weaponSetCount = k.sets;
		s->currentWeaponSet = k.current;
		s->weaponSets[1].first = k.firstOfSet1;
		ASSERT_TRUE(laserReadout(s, &charge, &capacity));
		EXPECT_FLOAT_EQ(k.charge, charge);
		EXPECT_FLOAT_EQ(k.charge == 11 ? 40.0f : 80.0f, capacity);
	}
}

TEST(ShownFraction, GuardsAnEmptyMaximum) {
	struct Case {
		float value, maximum, q;
	} cases[] = {
		{5, 10, 0.5f}, {10, 10, 1}, {0, 10, 0}, {20, 10, 1}, {-3, 10, 0}, {5, 0, 0}, {0, 0, 0}, {5, -4, 0},
	};
	for (const Case& k : cases) EXPECT_FLOAT_EQ(k.q, shownFraction(k.value, k.maximum)) << k.value << "/" << k.maximum;
}

}  // namespace

// Two ships close on screen: the second label moves down below the first
// instead of writing over it ("NEXT" on "Turret"); a label clear of the
// others stays where it is, and one that cannot get clear stops moving.
TEST(ShipLabels, ALabelThatWouldCoverAnotherMovesBelowIt) {
	LabelBox placed[2] = {{100, 90, 200, 115}, {100, 65, 180, 90}};
	LabelBox clear = {300, 90, 380, 115};
	EXPECT_FLOAT_EQ(0.0f, stackLabel(placed, 2, &clear, 14.0f, 8));
	EXPECT_FLOAT_EQ(90.0f, clear.y0);
	LabelBox over = {150, 95, 250, 120};
	float moved = stackLabel(placed, 2, &over, 14.0f, 8);
	EXPECT_FLOAT_EQ(56.0f, moved);
	EXPECT_LE(over.y1, 65.0f);
	EXPECT_FLOAT_EQ(moved, 120.0f - over.y1);
	LabelBox stuck = {0, 0, 1000, 1000};
	EXPECT_FLOAT_EQ(3 * 14.0f, stackLabel(placed, 2, &stuck, 14.0f, 3));
	LabelBox alone = {150, 95, 250, 120};
	EXPECT_FLOAT_EQ(0.0f, stackLabel(nullptr, 0, &alone, 14.0f, 8));
}
