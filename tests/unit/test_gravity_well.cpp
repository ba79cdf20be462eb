// The gravity-well map's logic, headless: the list and its links, the
// pointer's hover in the inset and the full map, the trip and the arrival.
#include "Game.h"
#include "GravityWell.h"
#include "Ship.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

class WellMap : public ::testing::Test {
protected:
	Game* g = nullptr;
	Ship ship;

	void SetUp() override {
		g = new Game();
		g->viewWidth = 800;
		g->viewHeight = 600;
		g->solarSystem.cursorX = 0;
		g->solarSystem.cursorY = 0;
	}
	void TearDown() override {
		g->player.ship = nullptr;
		delete g;
	}
	int count() {
		int n = 0;
		for (gravityWell* w = g->wells; w; w = w->next) n++;
		return n;
	}
};

}  // namespace

TEST_F(WellMap, WellsCloserThanAHundredthAreRejected) {
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	struct Case {
		float x, y, radius;
		bool added;
	} cases[] = {
		{1.0f, 2.0f, 0.1f, true},		// sent as (10, 20)
		{1.02f, 2.0f, 0.1f, true},		// sent as (10.2, 20)
		{1.004f, 2.0f, 0.1f, false},	// sent as (10.04, 20)
		{1.0f, 2.0f, 0.3f, false},		// sent again
		{1.0f, 2.009f, 0.1f, false},
		{nan, 0.0f, 0.1f, false},		// not a position
		{0.0f, inf, 0.1f, false},
		{0.0f, 0.0f, nan, false},
		{0.0f, 0.0f, -0.1f, false},
		{0.0f, 0.0f, 0.0f, true},
	};
	int expected = 0;
	for (const Case& c : cases) {
		gravityWell* w = g->addWell(c.x, c.y, 0, c.radius);
		EXPECT_EQ(c.added, w != nullptr) << c.x << " " << c.y << " " << c.radius;
		if (!w) continue;
		EXPECT_EQ(expected, g->getWellNum(w));	// appended at the end
		EXPECT_EQ(c.radius, w->radius);
		EXPECT_EQ(0, w->owner);
		expected++;
	}
	EXPECT_EQ(expected, count());
}

TEST_F(WellMap, TheListIsBounded) {
	for (int i = 0; i < WELL_MAX + 50; i++) g->addWell((float)i, 0, 0, 0.1f);
	EXPECT_EQ(WELL_MAX, count());
	EXPECT_EQ(nullptr, g->addWell(-5, -5, 0, 0.1f));
}

TEST_F(WellMap, FindAndNumberWells) {
	gravityWell* a = g->addWell(0, 0, 0, 0.1f);
	gravityWell* b = g->addWell(1, 0, 0, 0.1f);
	gravityWell stranger;
	struct Case {
		int index;
		gravityWell* want;
	} cases[] = {{-1, nullptr}, {-1000, nullptr}, {0, a}, {1, b}, {2, nullptr}, {1 << 30, nullptr}};
	for (const Case& c : cases) EXPECT_EQ(c.want, g->findWell(c.index)) << c.index;
	EXPECT_EQ(1, g->getWellNum(b));
	EXPECT_EQ(-1, g->getWellNum(&stranger));
	EXPECT_EQ(-1, g->getWellNum(nullptr));
	EXPECT_EQ(-1, g->findWellOver());
	b->hovered = true;
	EXPECT_EQ(1, g->findWellOver());
	a->hovered = true;
	EXPECT_EQ(0, g->findWellOver());
}

TEST_F(WellMap, LinksGoToTheWellWithRoom) {
	gravityWell* w[8];
	for (int i = 0; i < 8; i++) w[i] = g->addWell((float)i, 0, 0, 0.1f);
	// w0 takes three links, w1 two.
	g->connectWell(w[0], w[2]);
	g->connectWell(w[0], w[3]);
	g->connectWell(w[0], w[4]);
	g->connectWell(w[1], w[5]);
	g->connectWell(w[1], w[6]);
	struct Step {
		gravityWell *a, *b;
		int countA, countB;		// link counts after the call
	} steps[] = {
		{w[0], w[1], 3, 3},		// a full: stored on b
		{w[1], w[0], 3, 3},		// sent again the other way round: skipped
		{w[0], w[2], 3, 0},		// already linked (stored on w0): skipped
		{w[2], w[0], 0, 3},
		{w[0], w[0], 3, 3},		// a well with itself: nothing
		{w[0], nullptr, 3, 0},	// a link to a missing well: nothing
		{nullptr, w[7], 0, 0},
		{w[0], w[7], 3, 1},		// stored on w7
		{w[1], w[7], 3, 2},
		{w[0], w[1], 3, 3},
	};
	for (const Step& s : steps) {
		g->connectWell(s.a, s.b);
		if (s.a) EXPECT_EQ(s.countA, s.a->linkCount);
		if (s.b) EXPECT_EQ(s.countB, s.b->linkCount);
	}
	// Both full: a new link is dropped.
	g->connectWell(w[3], w[4]);
	g->connectWell(w[3], w[5]);
	g->connectWell(w[3], w[6]);	// w3: w0 is not on w3, so w3 holds 3 now
	EXPECT_EQ(3, w[3]->linkCount);
	int before6 = w[6]->linkCount;
	ASSERT_EQ(3, w[1]->linkCount);
	g->connectWell(w[3], w[1]);
	EXPECT_EQ(3, w[3]->linkCount);
	EXPECT_EQ(3, w[1]->linkCount);
	EXPECT_FALSE(g->areWellsConnected(w[3], w[1]));
	EXPECT_EQ(before6, w[6]->linkCount);
	// Found from either side.
	EXPECT_TRUE(g->areWellsConnected(w[0], w[1]));
	EXPECT_TRUE(g->areWellsConnected(w[1], w[0]));
	EXPECT_TRUE(g->areWellsConnected(w[7], w[0]));
	EXPECT_FALSE(g->areWellsConnected(w[2], w[3]));
	EXPECT_FALSE(g->areWellsConnected(nullptr, w[0]));
	EXPECT_FALSE(g->areWellsConnected(w[0], nullptr));
}

TEST_F(WellMap, ClearingForgetsCurrentAndTarget) {
	g->currentWell = g->addWell(0, 0, 0, 0.1f);
	g->targetWell = g->addWell(1, 0, 0, 0.1f);
	g->clearWells();
	EXPECT_EQ(nullptr, g->wells);
	EXPECT_EQ(nullptr, g->currentWell);
	EXPECT_EQ(nullptr, g->targetWell);
	EXPECT_EQ(nullptr, g->findWell(0));
	// The same positions can be sent again.
	EXPECT_NE(nullptr, g->addWell(0, 0, 0, 0.1f));
	g->player.ship = &ship;
	ship.aiControlled = AI_CONTROL_ON;
	EXPECT_EQ(-1, g->checkWellArrival());
}

// Window 800 x 600. Full map: viewport (16, 12, 768, 576), a map point
// (x, y) at window (400 + 576 x, 300 - 576 y) from the top left. Inset:
// viewport (416, 12, 368, 276), at (600 + 276 x, 450 - 276 y), reacting
// within half the drawn glow.
TEST_F(WellMap, HoverFollowsTheDrawnGlow) {
	struct Case {
		int overlay;
		float wellX, wellY;		// map position, radius 0.1
		int panX, panY;			// cursorX, cursorY
		float px, py;			// pointer, window pixels from the top left
		bool hovered;
	} cases[] = {
		{OVERLAY_WELL_FULL, 0, 0, 0, 0, 400, 300, true},
		{OVERLAY_WELL_FULL, 0, 0, 0, 0, 400 + 57.0f, 300, true},	// inside the drawn edge (57.6)
		{OVERLAY_WELL_FULL, 0, 0, 0, 0, 400 + 58.2f, 300, false},
		{OVERLAY_WELL_FULL, 0, 0, 0, 0, 400, 300 - 57.0f, true},
		{OVERLAY_WELL_FULL, 0.5f, 0.25f, 0, 0, 400 + 288, 300 - 144, true},
		{OVERLAY_WELL_FULL, 0.5f, 0.25f, 0, 0, 400 + 288, 300 + 144, false},	// y counts from the top
		{OVERLAY_WELL_FULL, 0, 0, 100, 50, 400 + 96, 300 - 48, true},		// pan in window units
		{OVERLAY_WELL_FULL, 0, 0, 100, 50, 400, 300, false},
		{OVERLAY_WELL_INSET, 0, 0, 0, 0, 600, 450, true},
		{OVERLAY_WELL_INSET, 0, 0, 0, 0, 600 + 13.5f, 450, true},		// within half of 27.6
		{OVERLAY_WELL_INSET, 0, 0, 0, 0, 600 + 14.1f, 450, false},
		{OVERLAY_WELL_INSET, 0, 0, 0, 0, 600 + 27.3f, 450, false},		// at the drawn edge
		{OVERLAY_WELL_INSET, 0.5f, 0, 0, 0, 600 + 138, 450, true},
		{OVERLAY_WELL_INSET, 0, 0, 200, 0, 600 + 92, 450, true},
	};
	for (const Case& c : cases) {
		g->clearWells();
		gravityWell* w = g->addWell(c.wellX, c.wellY, 0, 0.1f);
		g->overlay = (unsigned char)c.overlay;
		g->solarSystem.cursorX = c.panX;
		g->solarSystem.cursorY = c.panY;
		g->checkForMouseHover((int)c.px, (int)c.py);
		EXPECT_EQ(c.hovered, w->hovered) << c.overlay << " at " << c.px << ", " << c.py;
		EXPECT_EQ(c.hovered ? 0 : -1, g->findWellOver());
	}
}

TEST_F(WellMap, HoverClearsAsThePointerLeaves) {
	gravityWell* a = g->addWell(0, 0, 0, 0.1f);
	gravityWell* b = g->addWell(0.5f, 0, 0, 0.1f);
	g->overlay = OVERLAY_WELL_FULL;
	g->checkForMouseHover(400, 300);
	EXPECT_TRUE(a->hovered);
	EXPECT_FALSE(b->hovered);
	g->checkForMouseHover(688, 300);
	EXPECT_FALSE(a->hovered);
	EXPECT_TRUE(b->hovered);
	EXPECT_EQ(1, g->findWellOver());
	// Without a map shown the pointer is the editor's.
	g->overlay = OVERLAY_NONE;
	g->checkForMouseHover(400, 300);
	EXPECT_TRUE(b->hovered);
}

TEST_F(WellMap, TripTurnsTowardTheTargetAndArrivesPastIt) {
	struct Case {
		float tx, ty;				// target well; the current one is at (0, 0)
		Vector dir;					// desiredDir of the trip
		Vector before, after;		// world positions either side of the jump
	} cases[] = {
		{1, 0, Vector(-1, 0, 0), Vector(39999, 0, 0), Vector(40001, 0, 0)},
		{0, 1, Vector(0, 0, 1), Vector(0, 500, 39990), Vector(0, -500, 40010)},
		{-0.3f, 0.4f, Vector(0.6f, 0, 0.8f), Vector(-11900, 0, 15900), Vector(-12100, 0, 16100)},
	};
	for (const Case& c : cases) {
		g->clearWells();
		g->currentWell = g->addWell(0, 0, 0, 0.1f);
		g->targetWell = g->addWell(c.tx, c.ty, 0, 0.1f);
		g->connectWell(g->currentWell, g->targetWell);
		ship.aiControlled = AI_CONTROL_NONE;
		ship.aiRoutine = AI_ROUTINE_STANDARD;
		g->player.steeringSource = 1;
		g->player.ship = &ship;
		g->startWellTrip();
		EXPECT_NEAR(c.dir.x, ship.desiredDir.x, 1e-5f);
		EXPECT_NEAR(0.0f, ship.desiredDir.y, 1e-6f);
		EXPECT_NEAR(c.dir.z, ship.desiredDir.z, 1e-5f);
		EXPECT_EQ(AI_CONTROL_ON, ship.aiControlled);
		EXPECT_EQ(AI_ROUTINE_CRUISE, ship.aiRoutine);
		EXPECT_EQ(2, g->player.steeringSource);
		ship.pos = c.before;
		EXPECT_EQ(-1, g->checkWellArrival());
		EXPECT_EQ(AI_CONTROL_ON, ship.aiControlled);
		ship.pos = c.after;
		EXPECT_EQ(1, g->checkWellArrival());
		EXPECT_EQ(AI_CONTROL_NONE, ship.aiControlled);
		EXPECT_EQ(-1, g->checkWellArrival());	// once only
	}
}

TEST_F(WellMap, NoArrivalWithoutAPilotedTrip) {
	gravityWell* home = g->addWell(0, 0, 0, 0.1f);
	gravityWell* far = g->addWell(1, 0, 0, 0.1f);
	ship.pos = Vector(80000, 0, 0);
	ship.aiControlled = AI_CONTROL_ON;
	struct Case {
		bool hasShip;
		int ai;
		gravityWell *current, *target;
	} cases[] = {
		{false, AI_CONTROL_ON, home, far},
		{true, AI_CONTROL_NONE, home, far},
		{true, AI_CONTROL_ON, home, nullptr},
		{true, AI_CONTROL_ON, nullptr, far},
		{true, AI_CONTROL_ON, far, far},		// already there: never passed
	};
	for (const Case& c : cases) {
		g->player.ship = c.hasShip ? &ship : nullptr;
		ship.aiControlled = c.ai;
		g->currentWell = c.current;
		g->targetWell = c.target;
		EXPECT_EQ(-1, g->checkWellArrival());
		g->startWellTrip();	// without a ship or wells: nothing, no crash
	}
	// The ship's map position.
	g->player.ship = &ship;
	g->currentWell = far;
	ship.pos = Vector(4000, 7, -8000);
	Vector p;
	ASSERT_TRUE(g->wellMapShipPos(&p));
	EXPECT_NEAR(1.1f, p.x, 1e-6f);
	EXPECT_NEAR(-0.2f, p.y, 1e-6f);
	g->currentWell = nullptr;
	EXPECT_FALSE(g->wellMapShipPos(&p));
}
