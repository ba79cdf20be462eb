// The pilot seat, headless: key slots into ship controls, boost, mouse
// steering in the three mouse modes, the chase and window cameras, the
// missile lock, docking through the dock key, and key auto-repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BodyCamera.h"
#include "Game.h"
#include "Globals.h"
#include "KeyInput.h"
#include "PlayerControls.h"
#include "Ship.h"
#include "ShipCamera.h"
#include "ShipInterior.h"
#include "SolarSystem.h"
#include "player.h"

namespace {

bool rightButton = false;
bool fakeRightButton() { return rightButton; }

bool near(Vector a, Vector b, float eps) { return (a - b).magnitude() < eps; }

// A player in the pilot seat of a free-flying fighter at the origin,
// looking along +z, with the level it flies in. Mouse mode and pointer
// state are the test's.
class Seat : public ::testing::Test {
protected:
	SolarSystem level;
	Ship ship;
	Player player;
	int savedMouse = 0, savedInvert = 0;
	bool (*savedRight)() = nullptr;

	void SetUp() override {
		savedMouse = mouseMode;
		savedInvert = invertY;
		savedRight = pointerRightButtonDown;
		pointerRightButtonDown = fakeRightButton;
		rightButton = false;
		invertY = 0;
		mouseMode = MOUSE_LOOK;
		ship.ownerLevel = &level;
		ship.shipRadius = 10;
		ship.setPlayerBase(&player.body);
		player.level = &level;
		player.mode = PLAYER_PILOTING;
		player.ship = &ship;
		level.p1Ship = &ship;
	}
	void TearDown() override {
		mouseMode = savedMouse;
		invertY = savedInvert;
		pointerRightButtonDown = savedRight;
		level.p1Ship = nullptr;
	}
	// The key layer's side of a slot.
	void key(int slot, bool down) {
		player.keys[slot] = down ? 1 : 0;
		if (!down) player.holdCounters[slot] = 0;
	}
	// One game tick in the game's order: input, the player's step, the
	// ship's flight, the mouse cursor.
	void tick() {
		player.check_for_movement();
		player.update();
		ship.update();
		player.mouseCursor();
	}
	static float yawOf(Vector f) { return atan2f(f.x, f.z); }
	// Difference of two headings, brought into -pi..pi.
	static float turnBetween(float a, float b) { return remainderf(a - b, 6.2831853f); }
};

}  // namespace

TEST_F(Seat, TurnKeysRampOverTenTicksAndRestartAfterRelease) {
	struct Case {
		int slot;
		float sign;	// yaw impulse per unit: left +, right -
		bool yaw;
	} cases[] = {
		{KEY_TURN_LEFT, 1, true}, {KEY_TURN_RIGHT, -1, true}, {KEY_PITCH_UP, -1, false}, {KEY_PITCH_DOWN, 1, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.slot);
		key(c.slot, true);
		for (int t = 1; t <= 12; t++) {
			player.check_for_movement();
			float h = (t < 10 ? t : 10) / 10.0f;
			float got = c.yaw ? ship.angularImpulse.y : ship.angularImpulse.x;
			EXPECT_NEAR(c.sign * ship.rotationSpeed * h, got, 1e-7f) << "tick " << t;
			EXPECT_EQ(2, player.steeringSource);
			ship.angularImpulse = Vector();
		}
		key(c.slot, false);
		player.check_for_movement();
		key(c.slot, true);
		player.check_for_movement();
		float got = c.yaw ? ship.angularImpulse.y : ship.angularImpulse.x;
		EXPECT_NEAR(c.sign * ship.rotationSpeed * 0.1f, got, 1e-7f);
		key(c.slot, false);
		ship.angularImpulse = Vector();
	}
}

TEST_F(Seat, FireLatchResetsTheGunCooldownOnRelease) {
	ship.gunCooldown = 7;
	key(KEY_FIRE, true);
	player.check_for_movement();
	EXPECT_EQ(1, player.fireLatch);
	ship.gunCooldown = 7;
	player.check_for_movement();
	EXPECT_GT(ship.gunCooldown, 0);	// held: the guns keep their own rhythm (no reset)
	key(KEY_FIRE, false);
	player.check_for_movement();
	EXPECT_EQ(0, player.fireLatch);
	EXPECT_EQ(0, ship.gunCooldown);
	// On foot the key only latches (a jump per press).
	player.mode = PLAYER_WALKING;
	key(KEY_FIRE, true);
	player.check_for_movement();
	player.check_for_movement();
	EXPECT_EQ(1, player.fireLatch);
}

TEST_F(Seat, MissileKeyLatchesOncePerPressAndNotWhileBoosting) {
	key(KEY_MISSILE, true);
	for (int i = 0; i < 5; i++) player.check_for_movement();
	EXPECT_EQ(1, player.holdCounters[KEY_MISSILE]);
	key(KEY_MISSILE, false);
	key(KEY_BOOST, true);
	key(KEY_MISSILE, true);
	player.check_for_movement();
	EXPECT_EQ(0, player.holdCounters[KEY_MISSILE]);
}

TEST_F(Seat, BoostSpendsOnlyWithThrustOverheatsAndRecoversAtTheMaximum) {
	ship.boost = ship.maxBoost = 40;
	// Boost alone: nothing spent, it counts as idle.
	key(KEY_BOOST, true);
	player.check_for_movement();
	EXPECT_EQ(40, ship.boost);
	EXPECT_EQ(1, ship.boostIdleTicks);

	key(KEY_FORWARD, true);
	player.check_for_movement();
	EXPECT_EQ(39, ship.boost);
	EXPECT_EQ(0, ship.boostIdleTicks);
	EXPECT_TRUE(near(ship.forward * (2 * ship.primaryThrust), ship.acceleration, 1e-6f));
	EXPECT_FLOAT_EQ(4.0f, ship.engineGlowTarget);	// move_forward's 2, doubled
	EXPECT_FLOAT_EQ(0.03f, player.body.shakeAmount);

	int ticks = 1;
	while (!ship.boostOverheated && ticks < 1000) {
		player.check_for_movement();
		ticks++;
	}
	EXPECT_EQ(-30, ship.boost);
	EXPECT_EQ(70, ticks);	// 40 down to -30
	// Overheated: held boost and thrust spend nothing.
	player.check_for_movement();
	EXPECT_EQ(-30, ship.boost);
	EXPECT_FLOAT_EQ(2.0f, ship.engineGlowTarget);

	// Recovery starts after 60 idle ticks, two a tick, and the lock lifts at
	// the maximum exactly.
	key(KEY_FORWARD, false);
	key(KEY_BOOST, false);
	ship.boostIdleTicks = 0;
	int t = 0;
	while (ship.boostOverheated && t < 1000) {
		player.check_for_movement();
		t++;
	}
	EXPECT_EQ(60 + 35, t);
	EXPECT_EQ(40, ship.boost);
}

TEST_F(Seat, AnOddMaximumStillEndsTheOverheat) {
	ship.maxBoost = 41;
	ship.boost = -30;
	ship.boostOverheated = 1;
	ship.boostIdleTicks = 61;
	for (int i = 0; i < 200; i++) player.check_for_movement();
	EXPECT_EQ(41, ship.boost);
	EXPECT_EQ(0, ship.boostOverheated);
}

TEST_F(Seat, OnFootTheShipControlsDoNothing) {
	player.mode = PLAYER_WALKING;
	for (int s : {KEY_ROLL_LEFT, KEY_MISSILE, KEY_BOOST, KEY_FORWARD}) key(s, true);
	ship.boost = 100;
	player.check_for_movement();
	EXPECT_TRUE(near(Vector(), ship.acceleration, 1e-9f));
	EXPECT_FLOAT_EQ(0, ship.angularImpulse.z);
	EXPECT_EQ(100, ship.boost);
	EXPECT_GT(player.body.acceleration.magnitude(), 0.1f);	// walking instead
}

TEST_F(Seat, EditorAnglesWrapAndClamp) {
	struct Case {
		float start, delta, expected;
	} yaw[] = {{6.0f, 0.5f, 6.5f - 6.28318f}, {0.1f, -0.3f, 6.28318f - 0.2f}, {3, 1, 4}, {0, 0, 0}};
	for (const Case& c : yaw) {
		player.body.editorCamYaw = c.start;
		player.set_angle_x(c.delta);
		EXPECT_NEAR(c.expected, player.body.editorCamYaw, 1e-5f);
	}
	Case pitch[] = {{1.2f, 0.2f, 1.256636f}, {-1.2f, -0.2f, -1.256636f}, {0, 0.5f, 0.5f}};
	for (const Case& c : pitch) {
		player.body.editorCamPitch = c.start;
		player.set_angle_y(c.delta);
		EXPECT_NEAR(c.expected, player.body.editorCamPitch, 1e-6f);
	}
}

TEST_F(Seat, MapCameraStaysBetweenFiveHundredAndSevenThousand) {
	bool (*saved)(int) = liveKeyDown;
	static int held;
	liveKeyDown = [](int code) { return code == held; };
	player.mode = PLAYER_MAP;
	held = 'Q';
	for (int i = 0; i < 100; i++) player.check_editor_movement();
	EXPECT_FLOAT_EQ(500, player.mapCameraTarget.y);
	EXPECT_GE(player.mapCamera.y, 500);
	held = 'E';
	for (int i = 0; i < 500; i++) player.check_editor_movement();
	EXPECT_FLOAT_EQ(7000, player.mapCameraTarget.y);
	liveKeyDown = saved;
}

// Mouse steering by mode, right button (the level's flag for mode 2, the
// pointer for mode 3) and offset.
TEST_F(Seat, TrajectoryAdjustByModeButtonAndOffset) {
	const float k = 0.005f;
	struct Case {
		int mode;
		bool levelHeld, pointerDown;
		float offsetX, cursorX;
		float expectYaw;	// angular impulse y with a spin of w.y = 0.01
	} cases[] = {
		// Look: full rate from 0.05 rad, braking fades out by 0.2.
		{MOUSE_LOOK, false, false, 0.0f, 0, 0 - 0.01f * 0.6f},
		{MOUSE_LOOK, false, false, 0.025f, 0, k * 0.5f - 0.01f * (1 - 0.125f) * 0.6f},
		{MOUSE_LOOK, false, false, 0.3f, 0, k},
		{MOUSE_LOOK, false, false, -0.3f, 0, -k},
		{MOUSE_LOOK, true, false, 0.3f, 0, 0},	// right button: nothing
		// Follow off: steers only with the level's right-button flag.
		{MOUSE_FOLLOW_OFF, false, false, 0, 0.35f, -0.2f * 0.01f},
		{MOUSE_FOLLOW_OFF, true, false, 0, 0.35f, -k - 0.01f * 0.0f},
		{MOUSE_FOLLOW_OFF, true, false, 0, 0.0f, -0.01f * 0.01f},
		// Follow on: steers unless the pointer's right button is down.
		{MOUSE_FOLLOW_ON, false, false, 0, -0.7f, k},
		{MOUSE_FOLLOW_ON, false, true, 0, -0.7f, -0.2f * 0.01f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "mode " << c.mode << " held " << c.levelHeld << " offset " << c.offsetX
		                                << " cursor " << c.cursorX);
		mouseMode = c.mode;
		level.rightButtonHeld = c.levelHeld;
		rightButton = c.pointerDown;
		player.body.lookOffset = Vector(c.offsetX, 0, 0);
		ship.cursor = Vector(c.cursorX, 0, 0);
		ship.angularImpulse = Vector();
		ship.angularVelocity = Vector(0, 0.01f, 0);
		ship.trajectoryAdjust();
		EXPECT_NEAR(c.expectYaw, ship.angularImpulse.y, 1e-7f);
		EXPECT_FLOAT_EQ(0, ship.angularImpulse.z);
	}
}

TEST_F(Seat, AdjustCursorKeepsTheViewStillAndSurvivesRounding) {
	ship.desiredDir = Vector(0, sinf(0.1f), cosf(0.1f));
	player.body.lookOffset = Vector(0, 0.3f, 0);
	ship.adjustCursor();
	EXPECT_NEAR(0.4f, player.body.lookOffset.y, 1e-5f);
	EXPECT_NEAR(0.1f, player.body.lookOffsetEased.y, 1e-5f);
	EXPECT_TRUE(near(ship.forward, ship.desiredDir, 1e-7f));

	// A heading a hair longer than unit along an axis: asin of 1.01 has no
	// value; the offset takes the full quarter turn instead of NaN.
	ship.desiredDir = ship.upAxis * 1.01f;
	player.body.lookOffset = Vector();
	player.body.lookOffsetEased = Vector();
	ship.adjustCursor();
	EXPECT_TRUE(std::isfinite(player.body.lookOffset.y));
	EXPECT_NEAR(1.5707964f, player.body.lookOffset.y, 1e-5f);

	// Right button held: no compensation, but the heading is still tracked.
	level.rightButtonHeld = true;
	ship.desiredDir = Vector(1, 0, 0);
	ship.adjustCursor();
	EXPECT_NEAR(1.5707964f, player.body.lookOffset.y, 1e-5f);
	EXPECT_TRUE(near(ship.forward, ship.desiredDir, 1e-7f));
	// Follow modes leave both alone.
	mouseMode = MOUSE_FOLLOW_ON;
	ship.desiredDir = Vector(1, 0, 0);
	ship.adjustCursor();
	EXPECT_TRUE(near(Vector(1, 0, 0), ship.desiredDir, 1e-7f));
}

TEST_F(Seat, LookOffsetStaysOnTheCircleAndTheCursorInTheWindow) {
	player.processMouseLook(-400, -300);	// 1.0 and 0.75 rad before the clamp
	Vector o = player.body.lookOffset;
	EXPECT_NEAR(0.9f, sqrtf(o.x * o.x + o.y * o.y), 1e-5f);
	EXPECT_NEAR(0.75f / 1.0f, o.y / o.x, 1e-5f);
	EXPECT_EQ(1, player.steeringSource);

	// Follow modes: a move off the window keeps that axis only.
	mouseMode = MOUSE_FOLLOW_OFF;
	level.viewWidth = 800;
	level.viewHeight = 600;
	float fov = 45;
	player.fieldOfView = &fov;
	ship.cursor = Vector();
	player.processMouseLook(-70, 70);	// 0.1 right, 0.1 up
	EXPECT_NEAR(0.1f, ship.cursor.x, 1e-6f);
	EXPECT_NEAR(0.1f, ship.cursor.y, 1e-6f);
	player.processMouseLook(-7000, 70);	// far off to the right
	EXPECT_NEAR(0.1f, ship.cursor.x, 1e-6f);
	EXPECT_NEAR(0.2f, ship.cursor.y, 1e-6f);
	// Degenerate windows never divide by zero.
	for (int w : {0, 1}) {
		level.viewWidth = w;
		level.viewHeight = w;
		player.processMouseLook(-10, 10);
		EXPECT_TRUE(std::isfinite(ship.cursor.x) && std::isfinite(ship.cursor.y));
	}
	bool inX = true, inY = true;
	viewPointInWindow(0.1f, 0.1f, 45, 0, 0, &inX, &inY);
	viewPointInWindow(0.1f, 0.1f, 45, 1, 0, &inX, &inY);
	SUCCEED();
}

TEST_F(Seat, DeadOrDestroyedPlayersDoNotLookAround) {
	Game* g = new Game();
	g->player.ship = &ship;
	g->player.mode = PLAYER_PILOTING;
	ship.shipState = SHIP_INACTIVE;
	g->processMouseLook(50, 0);
	EXPECT_FLOAT_EQ(0, g->player.body.lookOffset.x);
	ship.shipState = SHIP_FLYING;
	g->player.body.health = -1;
	g->processMouseLook(50, 0);
	EXPECT_FLOAT_EQ(0, g->player.body.lookOffset.x);
	g->player.body.health = 100;
	g->processMouseLook(40, 0);
	EXPECT_FLOAT_EQ(0.1f, g->player.body.lookOffset.x);
	g->player.ship = nullptr;
	g->startWellTrip();	// no ship: no trip, no crash
	delete g;
}

// A scripted flight in each mouse mode: known pose, a sequence of slots or
// pointer moves, the pose after N ticks against an independent integration
// of the flight model.
TEST_F(Seat, ScriptedFlightKeyboard) {
	ship.pos = Vector(10, 20, 30);
	// 60 ticks of thrust: v' = (v + a) / f, p' = p + v + a.
	key(KEY_FORWARD, true);
	float v = 0, z = 30;
	for (int i = 0; i < 60; i++) {
		tick();
		z += v + ship.primaryThrust;
		v = (v + ship.primaryThrust) / ship.spaceFriction;
	}
	EXPECT_NEAR(z, ship.pos.z, 1e-3f);
	EXPECT_NEAR(10, ship.pos.x, 1e-4f);
	EXPECT_NEAR(v, ship.velocity.z, 1e-5f);
	key(KEY_FORWARD, false);
	// 15 ticks turning left, then 40 ticks coasting: w' = (w + k h) / 1.03.
	key(KEY_TURN_LEFT, true);
	float w = 0, yaw = 0;
	for (int i = 1; i <= 55; i++) {
		if (i == 16) key(KEY_TURN_LEFT, false);
		tick();
		float h = i <= 15 ? (i < 10 ? i : 10) / 10.0f : 0.0f;
		w += ship.rotationSpeed * h;
		yaw += w;
		w /= ship.spaceRotationFriction;
	}
	EXPECT_NEAR(0, turnBetween(yaw, yawOf(ship.forward)), 1e-3f);
	EXPECT_GT(yaw, 0.5f);
	EXPECT_LT(yaw, 3.0f);
	EXPECT_NEAR(0, ship.forward.y, 1e-4f);
	EXPECT_NEAR(1, ship.upAxis.y, 1e-4f);
	EXPECT_NEAR(0, player.hud.turnTarget, 1e-6f);	// reset once the key is up
}

TEST_F(Seat, ScriptedFlightMouseLookTurnsTheShipOntoTheView) {
	mouseMode = MOUSE_LOOK;
	player.processMouseLook(120, 0);	// 0.3 rad to the left
	float lookYaw = player.body.lookOffset.x;
	ASSERT_NEAR(0.3f, lookYaw, 1e-6f);
	for (int i = 0; i < 600; i++) tick();
	// The view stayed put in space and the ship came round onto it.
	EXPECT_NEAR(lookYaw, yawOf(ship.forward), 0.02f);
	EXPECT_NEAR(0, player.body.lookOffset.x, 0.02f);
	EXPECT_NEAR(0, ship.forward.y, 1e-3f);
}

TEST_F(Seat, ScriptedFlightFollowModes) {
	struct Case {
		int mode;
		bool levelHeld, pointerDown;
		bool turns;
	} cases[] = {
		{MOUSE_FOLLOW_OFF, false, false, false},
		{MOUSE_FOLLOW_OFF, true, false, true},
		{MOUSE_FOLLOW_ON, false, false, true},
		{MOUSE_FOLLOW_ON, false, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.mode);
		ship.forward = Vector(0, 0, 1);
		ship.sideAxis = Vector(-1, 0, 0);
		ship.upAxis = Vector(0, 1, 0);
		ship.angularVelocity = Vector();
		ship.cursor = Vector();
		player.steeringSource = 2;
		mouseMode = c.mode;
		level.rightButtonHeld = c.levelHeld;
		rightButton = c.pointerDown;
		player.processMouseLook(-245, 0);	// cursor 0.35 right: full rate
		ASSERT_NEAR(0.35f, ship.cursor.x, 1e-5f);
		float w = 0, yaw = 0, k = ship.rotationSpeed;
		for (int i = 0; i < 25; i++) {
			tick();
			float impulse = c.turns ? -k - w * fmaxf(0.0f, fabsf(w) - 20 * k) : -0.2f * w;
			w += impulse;
			yaw += w;
			w /= ship.spaceRotationFriction;
		}
		EXPECT_NEAR(0, turnBetween(yaw, yawOf(ship.forward)), 1e-3f);
		EXPECT_GT(yaw, -3.0f);
		if (c.turns) EXPECT_LT(yaw, -0.2f);	// to the right, after the cursor
		else EXPECT_NEAR(0, yaw, 1e-6f);
	}
}

TEST_F(Seat, MissileLockRules) {
	Ship target;
	target.allegiance = ALLEGIANCE_ALIEN;
	ship.allegiance = ALLEGIANCE_SERVICE;
	target.pos = Vector(0, 0, 500);
	target.screenY = 100;
	ship.targetShip = &target;
	ship.missileAmmo = 4;
	ship.launcherCount = 2;
	ship.missiles = new Ship[2];
	ship.missiles[0].shipState = ship.missiles[1].shipState = SHIP_INACTIVE;
	ship.missiles[0].deathTimer = ship.missiles[1].deathTimer = 200;

	player.update();
	EXPECT_EQ(1, ship.lockCounter);
	for (int i = 0; i < 5; i++) player.update();
	EXPECT_EQ(6, ship.lockCounter);

	struct Case {
		const char* what;
		void (*change)(Ship& own, Ship& target, Player& p);
		int expected;
	} cases[] = {
		{"same side", [](Ship& o, Ship& t, Player&) { t.allegiance = o.allegiance; }, 0},
		{"far", [](Ship&, Ship& t, Player&) { t.pos = Vector(0, 0, 1600); }, 0},
		{"behind", [](Ship&, Ship& t, Player&) { t.pos = Vector(0, 0, -500); }, 0},
		{"disarmed", [](Ship&, Ship&, Player& p) { p.missilesArmed = 0; }, 0},
		{"no ammunition keeps it", [](Ship& o, Ship&, Player&) { o.missileAmmo = 0; }, 6},
		{"walking", [](Ship&, Ship&, Player& p) { p.mode = PLAYER_WALKING; }, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Ship t2;
		t2.allegiance = ALLEGIANCE_ALIEN;
		t2.pos = Vector(0, 0, 500);
		t2.screenY = 100;
		ship.targetShip = &t2;
		ship.lockCounter = 6;
		ship.missileAmmo = 4;
		player.missilesArmed = 1;
		player.mode = PLAYER_PILOTING;
		c.change(ship, t2, player);
		player.update();
		EXPECT_EQ(c.expected, ship.lockCounter);
	}
	// Off screen never starts a lock.
	ship.targetShip = &target;
	ship.lockCounter = 0;
	target.screenY = -950;
	player.update();
	EXPECT_EQ(0, ship.lockCounter);

	// Ammunition on a ship without launchers never looks at a missile.
	delete[] ship.missiles;
	ship.missiles = nullptr;
	ship.launcherCount = 0;
	target.screenY = 100;
	ship.missileAmmo = 4;
	player.update();
	EXPECT_EQ(0, ship.lockCounter);
	ship.targetShip = nullptr;
}

TEST_F(Seat, LockHintOnlyOnTheTutorialMission) {
	Ship target;
	target.allegiance = ALLEGIANCE_ALIEN;
	target.pos = Vector(0, 0, 500);
	target.screenY = 100;
	ship.allegiance = ALLEGIANCE_SERVICE;
	ship.targetShip = &target;
	ship.missileAmmo = 5;
	ship.launcherCount = 1;
	ship.missiles = new Ship[1];
	ship.missiles[0].shipState = SHIP_INACTIVE;
	ship.missiles[0].deathTimer = 200;
	for (int node : {1, 2}) {
		level.destinationNodeID = node;
		ship.lockCounter = 0;
		player.hintAge = 100;
		player.hintText[0] = 0;
		for (int i = 0; i < 202; i++) player.update();
		EXPECT_EQ(node == 2, strcmp(player.hintText, "Ctrl to Fire Missile") == 0) << node;
	}
	ship.targetShip = nullptr;
}

TEST_F(Seat, EditorModeByPlayerModeAndShip) {
	struct Case {
		int mode;
		bool ship, turret;
		int expected;
	} cases[] = {
		{PLAYER_MAP, true, false, VIEW_MISSION_MAP}, {PLAYER_PILOTING, true, false, VIEW_SPACE},
		{PLAYER_PILOTING, true, true, VIEW_INTERIOR}, {PLAYER_WALKING, true, false, VIEW_INTERIOR},
		{PLAYER_WALKING, false, false, PLAYER_WALKING}, {PLAYER_PANEL, false, false, PLAYER_PANEL},
	};
	for (const Case& c : cases) {
		player.mode = c.mode;
		player.ship = c.ship ? &ship : nullptr;
		ship.isTurret = c.turret;
		EXPECT_EQ(c.expected, player.getEditorMode()) << c.mode << " " << c.ship << " " << c.turret;
	}
}

TEST_F(Seat, ChaseViewOverTheShipAndBehindTheWreck) {
	ship.pos = Vector(1, 2, 3);
	CameraView v = chaseView(&ship, Vector(0, 0, 1), Vector(0, 0.5f, 0));
	EXPECT_TRUE(near(Vector(1, 2 + 0.5f + 8.5f, 3 - 29), v.eye, 1e-4f));
	EXPECT_TRUE(near(Vector(1, 2.5f, 1003), v.centre, 1e-3f));
	ship.deathTimer = 5;
	v = chaseView(&ship, Vector(1, 0, 0), Vector(9, 9, 9));
	EXPECT_TRUE(near(Vector(1, 22, -17), v.eye, 1e-4f));
	EXPECT_TRUE(near(ship.pos, v.centre, 1e-6f));
}

TEST_F(Seat, BodyCameras) {
	Body& b = player.body;
	b.yaw = 0;
	b.pitch = 0;
	CameraView v = bodyInteriorView(&b);
	EXPECT_TRUE(near(Vector(0, 0, 1), v.centre - v.eye, 1e-6f));
	b.yaw = 1.57f;
	b.lookOffsetEased = Vector(-1.57f, 0, 0);
	v = bodyInteriorView(&b);
	EXPECT_TRUE(near(Vector(0, 0, 1), v.centre - v.eye, 1e-5f));	// the look offset turned it back
	EXPECT_FLOAT_EQ(0, b.yawOffset);
	b.lookOffsetEased = Vector();

	// Seated in a fighter: the window view runs along the ship's nose.
	ship.forward = Vector(1, 0, 0);
	ship.sideAxis = Vector(0, 0, 1);
	ship.pos = Vector(100, 0, 0);
	ship.bbMin = Vector(-5, -5, -5);
	ship.bbMax = Vector(5, 5, 5);
	b.pos = Vector(2, 1, 0.5f);
	b.cameraShake = Vector(1, 1, 1);
	b.shakeAmount = 0;
	v = bodyWindowView(&b, &ship, ship.bbMin, ship.bbMax);
	EXPECT_TRUE(near(Vector(100 + 2, 1, 0.5f), v.eye, 1e-4f));
	EXPECT_TRUE(near(ship.forward, b.shipViewDir, 1e-3f));
	EXPECT_TRUE(near(v.eye, b.worldEyePos, 1e-6f));
	b.shakeAmount = 0.5f;
	EXPECT_TRUE(near(Vector(127, 26, 25.5f), bodyWindowView(&b, &ship, ship.bbMin, ship.bbMax).eye, 1e-3f));
	ship.isTurret = 1;	// turrets hold steady
	EXPECT_TRUE(near(Vector(102, 1, 0.5f), bodyWindowView(&b, &ship, ship.bbMin, ship.bbMax).eye, 1e-4f));
	ship.isTurret = 0;
	b.shakeAmount = 0;

	// A capital ship: interior z along the nose, seen with yaw 0; a flat
	// model box does not divide by zero.
	ship.AddDockingStation();
	b.yaw = 0;
	ship.bbMin.y = ship.bbMax.y = 0;
	v = bodyWindowView(&b, &ship, ship.bbMin, ship.bbMax);
	EXPECT_TRUE(near(ship.forward, b.shipViewDir, 1e-5f));
	EXPECT_TRUE(near(Vector(100.5f, 1, -2), v.eye, 1e-4f));
	b.shakeAmount = 0.5f;
	EXPECT_TRUE(near(v.eye, bodyWindowView(&b, &ship, ship.bbMin, ship.bbMax).eye, 1e-6f));
}

// A ship without an interior level leaves the interior empty: the seated
// pilot's eye must stay in the seat however long the interior ticks (it
// used to fall with the floorless body and leave the ship).
TEST_F(Seat, PilotInAShipWithoutAnInteriorKeepsItsEyeInTheSeat) {
	ShipInterior interior;
	Body& b = player.body;
	b.setInteriorPtr(&interior);
	interior.Load("", &b, "", 0);
	ASSERT_EQ(nullptr, interior.platforms);
	interior.InitPiloting();
	ship.forward = Vector(1, 0, 0);
	ship.sideAxis = Vector(0, 0, 1);
	ship.bbMin = Vector(-5, -5, -5);
	ship.bbMax = Vector(5, 5, 5);
	Vector seat = bodyWindowView(&b, &ship, ship.bbMin, ship.bbMax).eye;
	for (int t = 0; t < 300; t++) interior.Update(false);
	EXPECT_TRUE(near(seat, bodyWindowView(&b, &ship, ship.bbMin, ship.bbMax).eye, 1e-3f));
	EXPECT_TRUE(near(ship.forward, b.shipViewDir, 1e-3f));
}

TEST_F(Seat, LookOffsetEasesAndShakeOnlyWhileShaking) {
	Body& b = player.body;
	b.lookOffset = Vector(0.6f, 0, 0);
	b.updateView();
	EXPECT_NEAR(0.1f, b.lookOffsetEased.x, 1e-5f);
	b.shakeAmount = 0;
	b.updateView();
	EXPECT_TRUE(near(Vector(), b.cameraShake, 1e-9f));
	srand(3);
	b.shakeAmount = 0.5f;
	for (int i = 0; i < 20; i++) b.updateView();
	EXPECT_GT(b.cameraShake.magnitude(), 0.0f);
	EXPECT_LE(fabsf(b.cameraShake.x), 0.5f);
}

TEST_F(Seat, SwitchingSeatsAndThePilotSeatYawWrap) {
	ShipInterior interior;
	player.interior = &interior;
	player.switchPiloting();
	EXPECT_EQ(PLAYER_WALKING, player.mode);
	EXPECT_TRUE(near(Vector(), player.body.currentWeapon->recoilTarget, 1e-9f));
	player.body.velocity = Vector(1, 0, 0);
	gunLightOn = 1;
	player.switchPiloting();
	EXPECT_EQ(PLAYER_PILOTING, player.mode);
	EXPECT_TRUE(near(Vector(0, -12, 10), player.body.currentWeapon->recoilTarget, 1e-9f));
	EXPECT_TRUE(near(Vector(), player.body.velocity, 1e-9f));
	EXPECT_EQ(0, gunLightOn);

	interior.Load("", &player.body, "", 0);
	interior.pilotMarker.pos = Vector(3, 0, 0);
	for (float yaw : {0.0f, 10.0f, -20.0f, 1e30f}) {
		player.body.yaw = yaw;
		player.body.pitch = 0.2f;
		interior.SetPiloting(0);
		float y = player.body.yawOffsetTarget;
		EXPECT_TRUE(y > -3.1459f - 1e-4f && y <= 3.1459f + 1e-4f) << yaw << " -> " << y;
		EXPECT_FLOAT_EQ(-0.2f, player.body.pitchOffsetTarget);
	}
	EXPECT_TRUE(near(Vector(3, 0, 0), player.body.cameraOffset, 1e-6f));
}

// ---------------------------------------------------------------- docking

namespace {

const char* boxText =
	"v -50 -50 -50\nv 50 -50 -50\nv 50 50 -50\nv -50 50 -50\nv -50 -50 50\nv 50 -50 50\nv 50 50 50\nv -50 50 50\n"
	"vt 0 0\nvn 0 0 1\n"
	"f 1/1/1 3/1/1 2/1/1\nf 1/1/1 4/1/1 3/1/1\nf 5/1/1 7/1/1 8/1/1\nf 5/1/1 6/1/1 7/1/1\n"
	"f 1/1/1 6/1/1 5/1/1\nf 1/1/1 2/1/1 6/1/1\nf 2/1/1 7/1/1 6/1/1\nf 2/1/1 3/1/1 7/1/1\n"
	"f 3/1/1 8/1/1 7/1/1\nf 3/1/1 4/1/1 8/1/1\nf 4/1/1 5/1/1 8/1/1\nf 4/1/1 1/1/1 5/1/1\n";

// A game with a carrier (a hollow 100-unit box with a docking bay in its
// lower half) and the player flying a fighter.
class DockKey : public ::testing::Test {
protected:
	Game* g = nullptr;
	CollisionStructure mesh;
	Ship* carrier = nullptr;
	Ship* fighter = nullptr;
	int mode = MODE_PLAY;

	void SetUp() override {
		g = new Game();
		g->gameModePtr = &mode;
		mesh.model.LoadFromText(boxText, strlen(boxText), nullptr, 0, "", nullptr, nullptr, nullptr, nullptr);
		mesh.calculatePlanes();
		carrier = new Ship();
		fighter = new Ship();
		carrier->mesh = &mesh;
		carrier->calculateBounds();
		carrier->pos = Vector(1000, 0, 0);
		carrier->velocity = Vector(0.5f, 0, 0);
		carrier->AddDockingStation(Vector(0, -30, 0), Vector(40, 15, 40));
		carrier->update();	// markers follow the carrier
		carrier->ownerLevel = fighter->ownerLevel = &g->solarSystem;
		carrier->nextShip = fighter;
		g->solarSystem.shipList = carrier;
		g->player.level = &g->solarSystem;
		g->player.mode = PLAYER_PILOTING;
		g->player.ship = fighter;
		g->solarSystem.p1Ship = fighter;
		fighter->pos = Vector(0, 0, 0);
	}
	void TearDown() override {
		g->solarSystem.shipList = nullptr;
		g->solarSystem.p1Ship = nullptr;
		g->solarSystem.nearestCollider = nullptr;
		delete carrier;
		delete fighter;
		delete g;
	}
	void release() { g->keyPress(KEY_BOOST, false); }
};

}  // namespace

TEST_F(DockKey, FarFromABayTheKeyBoosts) {
	g->contextAction();
	EXPECT_EQ(1, g->player.keys[KEY_BOOST]);
	EXPECT_EQ(SHIP_FLYING, fighter->shipState);
	// Touched the carrier but outside its bay: still boost.
	release();
	g->solarSystem.nearestCollider = carrier;
	fighter->pos = carrier->pos + Vector(0, 30, 0);
	g->contextAction();
	EXPECT_EQ(1, g->player.keys[KEY_BOOST]);
	EXPECT_EQ(SHIP_FLYING, fighter->shipState);
}

TEST_F(DockKey, DocksOncePerPressAndUndocksOnTheNext) {
	g->solarSystem.nearestCollider = carrier;
	fighter->pos = carrier->pos + Vector(-10, -35, 5);
	ASSERT_TRUE(g->solarSystem.dockingProximity(fighter->pos));
	g->contextAction();
	EXPECT_EQ(0, g->player.keys[KEY_BOOST]);
	EXPECT_EQ(SHIP_DOCKING, fighter->shipState);
	EXPECT_EQ(carrier, fighter->carrier);
	EXPECT_EQ(1, g->player.holdCounters[KEY_BOOST]);
	// On the bay floor (y -50 in the carrier), two units up.
	EXPECT_TRUE(near(carrier->pos + Vector(-10, -48, 5), fighter->destination, 1e-3f));
	EXPECT_TRUE(near(Vector(-10, -48, 5), fighter->dockOffset, 1e-3f));
	EXPECT_TRUE(near(fighter->destination, fighter->lastDockTarget, 1e-3f));
	// The carrier is at larger x than the probe: the first side.
	EXPECT_EQ(DOCK_FACE_SIDE, fighter->dockSide);

	// Held key (repeat or ticks): nothing more.
	fighter->shipState = SHIP_DOCKED;
	g->contextAction();
	g->contextAction();
	EXPECT_EQ(SHIP_DOCKED, fighter->shipState);

	release();
	g->contextAction();
	EXPECT_EQ(SHIP_FLYING, fighter->shipState);
	EXPECT_EQ(nullptr, fighter->carrier);
	EXPECT_TRUE(near(carrier->velocity, fighter->velocity, 1e-6f));
	EXPECT_TRUE(near(fighter->forward, fighter->desiredDir, 1e-6f));
}

TEST_F(DockKey, ATurretStaysDockedAndWithoutAShipNothingHappens) {
	fighter->isTurret = 1;
	fighter->shipState = SHIP_DOCKED;
	fighter->carrier = carrier;
	g->contextAction();
	EXPECT_EQ(SHIP_DOCKED, fighter->shipState);
	g->player.ship = nullptr;
	g->contextAction();
	g->pilotSwitch();
	SUCCEED();
}

TEST_F(DockKey, PilotKeyInADockedShipWithoutInteriorLeavesForTheCarrier) {
	fighter->hasInterior = 0;
	fighter->shipState = SHIP_DOCKED;
	fighter->carrier = carrier;
	fighter->dockSide = 1;
	fighter->dockOffset = Vector(20, 0, 0);
	// A carrier without an interior file: nothing.
	g->pilotSwitch();
	EXPECT_EQ(PLAYER_PILOTING, g->player.mode);
	EXPECT_EQ(fighter, g->player.ship);
	snprintf(carrier->interiorLevel, sizeof(carrier->interiorLevel), "%s", "Levels/carrier.txt");
	g->player.interior = &g->interior;
	g->pilotSwitch();
	EXPECT_EQ(PLAYER_WALKING, g->player.mode);
	EXPECT_EQ(carrier, g->player.ship);
	EXPECT_TRUE(near(Vector(7, 0, 0), g->player.body.pos, 1e-6f));
}

// ------------------------------------------------------------- auto-repeat

TEST(KeyRepeat, AHeldKeyNeverTogglesAgain) {
	KeyContext play;
	KeyContext menu;
	menu.menuVisible = true;
	struct Event {
		bool down;
		int code;
		const KeyContext* ctx;
		int action;	// what runs
		int param;
	} script[] = {
		{true, KEYCODE_ESCAPE, &play, KA_ESCAPE, 0},
		{true, KEYCODE_ESCAPE, &menu, KA_NONE, 0},	// repeat: the menu stays open
		{true, KEYCODE_ESCAPE, &menu, KA_NONE, 0},
		{false, KEYCODE_ESCAPE, &menu, 0, 0},
		{true, KEYCODE_ESCAPE, &menu, KA_ESCAPE, 0},	// a new press closes it
		{false, KEYCODE_ESCAPE, &play, 0, 0},
		{true, KEYCODE_TAB, &play, KA_PILOT_SWITCH, 0},
		{true, KEYCODE_TAB, &play, KA_NONE, 0},
		{true, 'W', &play, KA_HOLD, KEY_FORWARD},
		{true, 'W', &play, KA_HOLD, KEY_FORWARD},	// held slots are set again
		{true, KEYCODE_SPACE, &play, KA_SPACE, KEY_FIRE},
		{true, KEYCODE_SPACE, &play, KA_HOLD, KEY_FIRE},	// no second launch or skip
		{true, KEYCODE_SHIFT, &play, KA_CONTEXT, 0},
		{true, KEYCODE_SHIFT, &play, KA_CONTEXT_HELD, 0},
		{true, KEYCODE_CONTROL, &play, KA_CTRL_FIRE, 0},
		{true, KEYCODE_CONTROL, &play, KA_CTRL_FIRE, 0},
		{true, KEYCODE_INSERT, &play, KA_NEXT_CAMERA, 0},
		{true, KEYCODE_INSERT, &play, KA_NONE, 0},
		{true, KEYCODE_F1, &play, KA_EDIT_ENTER, 0},
		{true, KEYCODE_F1, &play, KA_NONE, 0},
		{true, '3', &play, KA_WEAPON, 3},
		{true, '3', &play, KA_NONE, 0},
	};
	KeyRepeatFilter keys;
	for (const Event& e : script) {
		SCOPED_TRACE(testing::Message() << "code " << e.code << (e.down ? " down" : " up"));
		if (!e.down) {
			keys.release(e.code);
			continue;
		}
		KeyAction a = decodeKeyDown(e.code, *e.ctx);
		if (keys.press(e.code)) a = repeatedKeyAction(a);
		EXPECT_EQ(e.action, a.action);
		EXPECT_EQ(e.param, a.param);
	}
}

TEST(KeyRepeat, TypingRepeatsAndFocusForgetsHeldKeys) {
	KeyContext menu;
	menu.menuVisible = true;
	KeyRepeatFilter keys;
	EXPECT_FALSE(keys.press('A'));
	EXPECT_TRUE(keys.press('A'));
	KeyAction a = repeatedKeyAction(decodeKeyDown('A', menu));
	EXPECT_TRUE(a.type);
	a = repeatedKeyAction(decodeKeyDown(KEYCODE_BACKSPACE, menu));
	EXPECT_EQ(KA_BACKSPACE, a.action);
	a = repeatedKeyAction(decodeKeyDown(KEYCODE_BACKSPACE, KeyContext()));
	EXPECT_EQ(KA_NONE, a.action);	// no panel redraw storm
	keys.clear();
	EXPECT_FALSE(keys.press('A'));
	EXPECT_FALSE(keys.press(-5));	// outside the table: always a press
	EXPECT_FALSE(keys.press(100000));
	EXPECT_FALSE(keys.press(100000));
}
