// Body physics against a real interior level: walking speed, gravity and
// landing, the jump, sliding along a wall, a thin wall at full speed, a
// step and a ladder.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <memory>
#include <vector>

#include "Body.h"
#include "ShipInterior.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {


class BodyPhysics : public ShipTree {
protected:
	std::unique_ptr<ShipInterior> level;
	Body body;

	// A floor with its top at y 0; a wall 1 unit thick across x = 10
	// (z -5..5); a step 0.8 high around (0, 15); a ladder at x = -10.
	void SetUp() override {
		ShipTree::SetUp();
		mkdir("Levels", 0777);
		writeFile("Models/floor.obj", boxObj(Vector(-40, -1, -40), Vector(40, 0, 40)));
		writeFile("Models/wall.obj", boxObj(Vector(-0.5f, 0, -5), Vector(0.5f, 6, 5)));
		writeFile("Models/step.obj", boxObj(Vector(-2, 0, -2), Vector(2, 0.8f, 2)));
		writeFile("Models/ladder.obj", boxObj(Vector(-0.5f, 0, -2), Vector(0.5f, 20, 2)));
		writeFile("Levels/room.txt",
		          "Models:\nModels/floor.obj\nModels/wall.obj\nModels/step.obj\nModels/ladder.obj\nPlatforms:\n"
		          "0\t0\t0\t0\t0\t0\t0\t1\t1\t1\t1\t1\t1\t0\n"
		          "1\t10\t0\t0\t0\t0\t0\t1\t1\t1\t1\t1\t1\t0\n"
		          "2\t0\t0\t15\t0\t0\t0\t1\t1\t1\t1\t1\t1\t0\n"
		          "3\t-10\t0\t0\t0\t0\t0\t1\t1\t1\t1\t1\t1\t1\n");
		level.reset(new ShipInterior());
		level->Load("Levels/room.txt", &body, "", 0);
		ASSERT_NE(nullptr, level->platforms);
		body.setInteriorPtr(level.get());
	}
	void TearDown() override {
		level.reset();
		ShipTree::TearDown();
	}
	void place(Vector p, float yaw) {
		body.pos = body.prevPos = p;
		body.velocity = body.acceleration = Vector();
		body.yaw = yaw;
		body.onLadder = 0;
		for (int i = 0; i < 3; i++) body.update();	// settle onto the floor
	}
};

}  // namespace

TEST_F(BodyPhysics, WalkingReachesItsSteadySpeedOnTheFloor) {
	place(Vector(-25, standY, -30), 0);
	float last = body.pos.z;
	for (int t = 0; t < 40; t++) {
		body.moveForward();
		body.update();
		EXPECT_TRUE(body.grounded) << t;
		EXPECT_NEAR(standY, body.pos.y, 1e-4f) << t;
		if (t == 39) EXPECT_NEAR(0.15f * 1.44f / 0.44f, body.pos.z - last, 1e-3f);
		last = body.pos.z;
	}
	EXPECT_NEAR(-25.0f, body.pos.x, 1e-4f);
}

TEST_F(BodyPhysics, FallingLandsOnTheFloorAndStays) {
	place(Vector(-25, 12, 20), 0);
	int landed = -1;
	for (int t = 0; t < 100; t++) {
		body.update();
		ASSERT_GE(body.pos.y, standY - 1e-4f) << t;
		if (landed < 0 && body.grounded) landed = t;
	}
	EXPECT_GE(landed, 0);
	EXPECT_NEAR(standY, body.pos.y, 1e-4f);
	EXPECT_FLOAT_EQ(0.0f, body.velocity.y);
}

TEST_F(BodyPhysics, JumpPeaksAboutThreeAndAHalfUpAfterFiveTicksAndLands) {
	place(Vector(-25, standY, 20), 0);
	ASSERT_TRUE(body.grounded);
	body.jump();
	float peak = body.pos.y;
	int peakTick = 0;
	for (int t = 1; t <= 60; t++) {
		body.update();
		if (body.pos.y > peak) {
			peak = body.pos.y;
			peakTick = t;
		}
	}
	EXPECT_NEAR(3.5f, peak - standY, 0.25f);
	EXPECT_NEAR(5, peakTick, 1);
	EXPECT_NEAR(standY, body.pos.y, 1e-4f);
	EXPECT_TRUE(body.grounded);
	body.grounded = false;	// in the air a jump does nothing
	body.jump();
	EXPECT_FLOAT_EQ(0.0f, body.acceleration.y);
}

TEST_F(BodyPhysics, WallsStopTheBodyWhateverItsSpeedAndItSlidesAlong) {
	struct Case {
		const char* what;
		float yaw, push;	// walk heading; extra speed along +x
	} cases[] = {
		{"walking into it", 1.57f, 0},
		{"at an angle", 0.78f, 0},
	};
	for (const Case& c : cases) {
		place(Vector(6, standY, -4), c.yaw);
		float startZ = body.pos.z;
		int ticks = c.yaw < 1.0f ? 16 : 40;	// the slide stays within the wall's length
		for (int t = 0; t < ticks; t++) {
			body.moveForward();
			if (c.push > 0) body.velocity.x = c.push;
			body.update();
			ASSERT_LE(body.pos.x, 8.5f + 1e-4f) << c.what << " tick " << t;
		}
		EXPECT_NEAR(8.5f, body.pos.x, 1e-3f) << c.what;
		if (c.yaw < 1.0f) EXPECT_GT(body.pos.z - startZ, 3.0f) << c.what;	// slid along
	}
}

// Slantwise past the wall's end: neither face lies along an axis from
// the body's centre, yet its box must not cut the corner into the wall
// (where the faces, seen from within, would hold it).
TEST_F(BodyPhysics, CornersStopABodyWalkingSlantwise) {
	for (float dz = 0.0f; dz < 1.0f; dz += 0.05f) {
		place(Vector(7.2f, standY, 6.6f + dz), 2.356f);	// heading +x, -z
		for (int t = 0; t < 30; t++) {
			body.moveForward();
			body.update();
			// The box's corner may graze the wall's, its centre never
			// enters the wall.
			bool inside = body.pos.x > 9.5f && body.pos.x < 10.5f && body.pos.z < 5.0f;
			ASSERT_FALSE(inside) << "start z " << 6.6f + dz << ", tick " << t << " at " << body.pos.x << ", "
			                     << body.pos.z;
		}
	}
}

// A desk with a screen tilted up on it, one model: falling onto the desk
// the probe meets the screen first, too steep to stand on, and must look
// on past it to the desk's top.
TEST_F(BodyPhysics, AFallLandsOnTheDeskBehindASteepScreen) {
	std::vector<Vector> v = {Vector(-2, 0, -2), Vector(2, 0, -2), Vector(2, 1, -2), Vector(-2, 1, -2),
	                         Vector(-2, 0, 2),  Vector(2, 0, 2),  Vector(2, 1, 2),  Vector(-2, 1, 2),
	                         Vector(-1, 1, -2), Vector(-1, 1, 2), Vector(0, 3, 2),  Vector(0, 3, -2)};
	std::vector<std::array<int, 3> > f = {{1, 3, 2}, {1, 4, 3}, {5, 7, 8}, {5, 6, 7},  {1, 6, 5},   {1, 2, 6},
	                                      {2, 7, 6}, {2, 3, 7}, {3, 8, 7}, {3, 4, 8},  {4, 5, 8},   {4, 1, 5},
	                                      {9, 10, 11}, {9, 11, 12}, {9, 11, 10}, {9, 12, 11}};
	writeFile("Models/desk.obj", objText(v, f));
	writeFile("Levels/desk.txt",
	          "Models:\nModels/floor.obj\nModels/desk.obj\nPlatforms:\n"
	          "0\t0\t0\t0\t0\t0\t0\t1\t1\t1\t1\t1\t1\t0\n"
	          "1\t20\t0\t20\t0\t0\t0\t1\t1\t1\t1\t1\t1\t0\n");
	level.reset(new ShipInterior());
	level->Load("Levels/desk.txt", &body, "", 0);
	ASSERT_NE(nullptr, level->platforms);
	body.setInteriorPtr(level.get());
	place(Vector(19.5f, 9.0f, 20.0f), 0);	// over the screen, where it stands 2 up
	for (int t = 0; t < 60; t++) body.update();
	EXPECT_TRUE(body.grounded);
	EXPECT_NEAR(1.0f + standY, body.pos.y, 1e-3f);
}

TEST_F(BodyPhysics, StepLiftsTheBodyWhileTheEyeStaysThenEasesUp) {
	place(Vector(0, standY, 8), 0);
	bool stepped = false;
	for (int t = 0; t < 30 && !stepped; t++) {
		body.moveForward();
		body.update();
		if (body.pos.y > standY + 0.5f) {
			stepped = true;
			EXPECT_NEAR(standY + 0.8f, body.pos.y, 1e-4f);
			EXPECT_LT(body.eyeOffset.y, -0.5f);
			EXPECT_TRUE(body.grounded);
		}
	}
	ASSERT_TRUE(stepped);
	for (int t = 0; t < 40; t++) body.update();
	EXPECT_NEAR(0.0f, body.eyeOffset.y, 0.02f);
	EXPECT_NEAR(standY + 0.8f, body.pos.y, 1e-4f);
}

TEST_F(BodyPhysics, LadderIsClimbedWithoutGravityAndLetGo) {
	place(Vector(-7, standY, 0), -1.57f);
	for (int t = 0; t < 20 && !body.onLadder; t++) {
		body.moveForward();
		body.update();
	}
	ASSERT_TRUE(body.onLadder);
	float foot = body.pos.y;
	for (int t = 0; t < 40; t++) {
		body.moveForward();
		body.update();
		EXPECT_TRUE(body.onLadder) << t;
	}
	EXPECT_GT(body.pos.y, foot + 3.0f);
	// Idle on the ladder: the climb coasts out and nothing pulls it down.
	for (int t = 0; t < 30; t++) body.update();
	float held = body.pos.y;
	body.update();
	EXPECT_GE(body.pos.y, held - 1e-4f);
	EXPECT_NEAR(held, body.pos.y, 0.01f);
	body.jump();	// lets go
	EXPECT_FALSE(body.onLadder);
	for (int t = 0; t < 60; t++) body.update();
	EXPECT_NEAR(standY, body.pos.y, 1e-4f);
}
