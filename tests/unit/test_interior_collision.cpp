// Collision and ray queries of the interior level on its platforms: shots,
// lines of sight, a falling body's floor, docking areas, and the game's
// own carrier decks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Body.h"
#include "ShipInterior.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

class InteriorRays : public ShipTree {
protected:
	std::unique_ptr<ShipInterior> level;
	Body body;

	void SetUp() override {
		ShipTree::SetUp();
		mkdir("Levels", 0777);
		writeFile("Models/floor.obj", boxObj(Vector(-10, -1, -10), Vector(10, 0, 10)));
		writeFile("Models/wall.obj", boxObj(Vector(-0.5f, 0, -10), Vector(0.5f, 6, 10)));
		level.reset(new ShipInterior());
	}
	void TearDown() override {
		level.reset();
		ShipTree::TearDown();
	}
	// A floor at y 0 under x, z -10..10 and walls at x = 5 and (listed
	// first) x = 8.
	void loadRoom() {
		writeFile("Levels/room.txt",
		          "Models:\nModels/floor.obj\nModels/wall.obj\nPlatforms:\n"
		          "1\t8\t0\t0\t0\t0\t0\t1\t1\t1\n"
		          "0\t0\t0\t0\t0\t0\t0\t1\t1\t1\n"
		          "1\t5\t0\t0\t0\t0\t0\t1\t1\t1\n"
		          "dockingArea: 0\t0\t0\t2\t2\t2\ndockingArea: 4\t0\t0\t2\t2\t2\ndockingArea: -4\t0\t0\t2\t2\t2\n");
		level->Load("Levels/room.txt", &body, "", 0);
	}
};

}  // namespace

TEST_F(InteriorRays, ShotsHitTheNearestSurface) {
	loadRoom();
	struct Case {
		const char* what;
		Vector start, end;
		float distance;
		Vector hit;
	} cases[] = {
		{"the nearer wall wins though listed later", Vector(0, 3, 0), Vector(400, 3, 0), 4.5f, Vector(4.5f, 3, 0)},
		{"down onto the floor", Vector(2, 3, 1), Vector(2, -397, 1), 3.0f, Vector(2, 0, 1)},
		{"the far side of a wall from behind it", Vector(7, 3, 0), Vector(-393, 3, 0), 1.5f, Vector(5.5f, 3, 0)},
		{"into open space", Vector(0, 3, 0), Vector(0, 403, 0), 9999.0f, Vector(0, -1000, 0)},
	};
	for (const Case& c : cases) {
		float d = level->checkForRayCollision(c.start, c.end);
		EXPECT_NEAR(d, c.distance, 1e-3f) << c.what;
		EXPECT_NEAR((level->rayHitPoint - c.hit).magnitude(), 0.0f, 1e-3f) << c.what;
	}
}

TEST_F(InteriorRays, LinesOfSight) {
	loadRoom();
	EXPECT_FALSE(level->checkForRayVisibility(Vector(0, 3, 0), Vector(7, 3, 0)));
	EXPECT_TRUE(level->checkForRayVisibility(Vector(0, 3, 0), Vector(4, 3, 1)));
	EXPECT_TRUE(level->checkForRayVisibility(Vector(0, 3, -5), Vector(0, 3, 5)));
	// An end point inside the floor's box: its surface lies on the line.
	EXPECT_FALSE(level->checkForRayVisibility(Vector(0, 3, 0), Vector(1, -0.5f, 0)));
	ShipInterior empty;
	EXPECT_TRUE(empty.checkForRayVisibility(Vector(), Vector(1, 1, 1)));
	EXPECT_FLOAT_EQ(empty.checkForRayCollision(Vector(), Vector(1, 1, 1)), 9999.0f);
}

TEST_F(InteriorRays, FallingBodyLandsAndWallsStopIt) {
	loadRoom();
	body.bbMin = Vector(-1, -2.5f, -1);
	body.bbMax = Vector(1, 1, 1);
	body.prevPos = Vector(0, 2.8f, 0);
	body.velocity = Vector(0, -0.5f, 0);
	body.pos = body.prevPos + body.velocity;
	body.worldBoxMin = body.pos + body.bbMin;
	body.worldBoxMax = body.pos + body.bbMax;
	body.onLadder = 1;
	level->checkForCollision(&body);
	EXPECT_EQ(body.hitY, 1);
	EXPECT_NEAR(body.limitY, 2.5f, 1e-4f);
	EXPECT_EQ(body.onLadder, 0);
	// Walking into the wall at x = 5.
	body.prevPos = Vector(3.8f, 2.5f, 0);
	body.velocity = Vector(0.5f, 0, 0);
	body.pos = body.prevPos + body.velocity;
	body.worldBoxMin = body.pos + body.bbMin;
	body.worldBoxMax = body.pos + body.bbMax;
	level->checkForCollision(&body);
	EXPECT_EQ(body.hitX, 1);
	EXPECT_NEAR(body.limitX, 3.5f, 1e-4f);
}

TEST_F(InteriorRays, NearestDockingAreaAndBounds) {
	loadRoom();
	EXPECT_EQ(level->getNearestDockingIndex(Vector(3, 0, 0)), 1);
	EXPECT_EQ(level->getNearestDockingIndex(Vector(-2, 0, 0)), 0);	// a tie: the first
	EXPECT_TRUE(level->isPointInsideDockingArea(level->dockingAreas, Vector(1.9f, 0, 0)));
	EXPECT_FALSE(level->isPointInsideDockingArea(level->dockingAreas, Vector(2, 0, 0)));
	Vector u = level->getLevelPosition(Vector(0, 3, 0));
	Vector back = level->getAbsolutePosition(u);
	EXPECT_NEAR((back - Vector(0, 3, 0)).magnitude(), 0.0f, 1e-4f);
	ShipInterior empty;
	EXPECT_EQ(empty.getNearestDockingIndex(Vector()), -1);
}

// The carrier's decks: a pilot leaving a docked fighter stands on the
// hangar deck, and the stairs lead up to the upper deck.
TEST_F(InteriorRays, CarrierDecksCarryABody) {
	testfiles::removeTree("Models");
	ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/Models").c_str(), "Models"));
	writeFile("Levels/carrier.txt", readFile(std::string(TALVOK_DATA_DIR) + "/Levels/Talvok1Interior.txt"));
	level->Load("Levels/carrier.txt", &body, "", Vector(-9, -20.5f, 130));
	ASSERT_NE(level->platforms, nullptr);
	for (float x : {-35.0f, -9.0f, 9.0f, 35.0f})
		for (float z : {85.0f, 130.0f}) {
			float d = level->checkForRayCollision(Vector(x, -20.5f, z), Vector(x, -420.5f, z));
			EXPECT_NEAR(d, 2.5f, 0.01f) << x << " " << z;
		}
	// Half way up the second flight of stairs, the tread is under foot.
	float d = level->checkForRayCollision(Vector(4, 5, 56), Vector(4, -395, 56));
	EXPECT_NEAR(5 - d, -4.6f, 0.01f);
	// The bridge floor under the helm.
	EXPECT_NEAR(level->checkForRayCollision(Vector(1.5f, 6, 200), Vector(1.5f, -394, 200)), 4.8f, 0.01f);
	EXPECT_NE(level->dockingAreas, nullptr);
	EXPECT_GT(level->lightCount, 7);
}

// The face grid narrows the tests without changing a single answer: every
// segment finds the same face, point and normal as the loop over all faces.
TEST_F(InteriorRays, FaceGridAnswersAsTheLoopOverEveryFace) {
	testfiles::removeTree("Models");
	ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/Models").c_str(), "Models"));
	Model m;
	m.LoadData("Models/carrier_hangar.obj");
	ASSERT_GT(m.numFaces, 10000);
	BoundaryCollision grid, loop;
	grid.recalculate(&m, placementMatrix(Vector(1, 1, 1), Vector(0, 30, 0)));
	loop.recalculate(&m, placementMatrix(Vector(1, 1, 1), Vector(0, 30, 0)));
	loop.grid.clear();
	ASSERT_TRUE(grid.grid.built());
	srand(7);
	auto rnd = [](float lo, float hi) { return lo + (hi - lo) * (float)rand() / (float)RAND_MAX; };
	int hits = 0;
	for (int i = 0; i < 1500; i++) {
		Vector start(rnd(-60, 60), rnd(-30, 5), rnd(50, 240));
		// Body-sized steps, bullet-length shots and rays along the axes.
		float reach = i % 3 == 0 ? 3.0f : (i % 3 == 1 ? 400.0f : 60.0f);
		Vector delta(rnd(-1, 1), rnd(-1, 1), rnd(-1, 1));
		if (i % 7 == 0) delta = Vector(0, -1, 0);
		if (i % 11 == 0) delta = Vector(1, 0, 0);
		delta = delta * reach;
		int a = grid.longCollision_test(start, delta);
		int b = loop.longCollision_test(start, delta);
		ASSERT_EQ(a, b) << i;
		if (a) {
			hits++;
			ASSERT_EQ(grid.collisionPoint.x, loop.collisionPoint.x) << i;
			ASSERT_EQ(grid.collisionPoint.y, loop.collisionPoint.y) << i;
			ASSERT_EQ(grid.collisionPoint.z, loop.collisionPoint.z) << i;
			ASSERT_EQ(grid.collisionNormal.y, loop.collisionNormal.y) << i;
		}
		ASSERT_EQ(grid.threadSafe_collision_test(start, delta), loop.threadSafe_collision_test(start, delta)) << i;
		ASSERT_EQ(grid.collision_test(start, delta), loop.collision_test(start, delta)) << i;
	}
	EXPECT_GT(hits, 200);
}
