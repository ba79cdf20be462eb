// The aim cursor of the player's ship in a real GL context: the world point
// under the cursor read back through the depth buffer, the look reticle
// where the nose points, and windows too small to project into.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Globals.h"
#include "Ship.h"

namespace {

class AimCursorGL : public ::testing::Test {
protected:
	GLint saved[4];
	int savedMouse = 0;

	void SetUp() override {
		glGetIntegerv(GL_VIEWPORT, saved);
		savedMouse = mouseMode;
		mouseMode = MOUSE_LOOK;
	}
	void TearDown() override {
		glViewport(saved[0], saved[1], saved[2], saved[3]);
		mouseMode = savedMouse;
	}
	// A camera at the origin looking down -z, as the chase view would load.
	static void camera(int w, int h) {
		glViewport(0, 0, w, h);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		gluPerspective(45.0, (double)w / (double)(h > 0 ? h : 1), 1.0, 5000.0);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glClearDepth(1.0);
		glClear(GL_DEPTH_BUFFER_BIT);
	}
	static bool finite(Vector v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

}  // namespace

TEST_F(AimCursorGL, ReticleFollowsTheNoseAndTheAimPointTheDepthBuffer) {
	camera(saved[2], saved[3]);
	Ship ship;
	ship.pos = Vector(0, 0, -100);
	ship.forward = Vector(0, 0, -1);
	ship.projectCursor();
	EXPECT_NEAR(0, ship.forwardScreenPoint.x, 0.01f);
	EXPECT_NEAR(0, ship.forwardScreenPoint.y, 0.01f);
	// Nothing drawn: the cursor ray meets the far plane.
	EXPECT_NEAR(-5000, ship.aimPoint.z, 50.0f);
	EXPECT_NEAR(0, ship.aimPoint.x, 30.0f);

	// The nose a tenth to the right and up: the reticle moves with it.
	Vector f(0.1f, 0.05f, -1);
	f.normalize();
	ship.forward = f;
	ship.cursor = Vector(-0.1f, 0, 0);
	ship.projectCursor();
	EXPECT_NEAR(0.1f, ship.forwardScreenPoint.x, 0.01f);
	EXPECT_NEAR(0.05f, ship.forwardScreenPoint.y, 0.01f);
	EXPECT_LT(ship.aimPoint.x, -100.0f);	// the cursor's ray, left of centre
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());

	// The follow modes leave the reticle alone.
	mouseMode = MOUSE_FOLLOW_ON;
	ship.forwardScreenPoint = Vector(7, 7, 7);
	ship.projectCursor();
	EXPECT_FLOAT_EQ(7, ship.forwardScreenPoint.x);
}

TEST_F(AimCursorGL, TinyWindowsGiveNoNaN) {
	for (int size : {1, 0}) {
		SCOPED_TRACE(size);
		camera(size, size);
		Ship ship;
		ship.pos = Vector(0, 0, -100);
		ship.forward = Vector(0, 0, -1);
		ship.cursor = Vector(0.2f, -0.1f, 0);
		ship.projectCursor();
		EXPECT_TRUE(finite(ship.forwardScreenPoint)) << ship.forwardScreenPoint.x << " " << ship.forwardScreenPoint.y << " " << ship.forwardScreenPoint.z;
		EXPECT_TRUE(finite(ship.aimPoint));
	}
	glGetError();
}
