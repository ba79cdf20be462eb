// Space dust streaks drawn in a real GL context.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "GameBase.h"
#include "SpaceDust.h"

namespace {

// Counts the pixels of the whole 320 x 240 frame whose red, green and blue sum above zero; the
// read buffer is static, so every call reuses the same storage.
int litPixels() {
	static unsigned char px[320 * 240 * 4];
	glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, px);
	int lit = 0;
	// Alpha is left out because the clear colour's alpha is 1, so counting it would mark every
	// pixel as lit.
	for (int i = 0; i < 320 * 240; i++) lit += px[i * 4] + px[i * 4 + 1] + px[i * 4 + 2] > 0;
	return lit;
}

void frame() {
	glViewport(0, 0, 320, 240);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	// A width of 2 over a height of 1.5 gives the 4:3 shape of the 320 x 240 viewport.
	glFrustum(-1, 1, -0.75, 0.75, 1, 1000);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_DEPTH_TEST);
}

TEST(SpaceDustGL, MovingShipDrawsStreaksAndRestingOneNone) {
	// The camera at the eye looks down -z, the way the ship flies.
	GameModel ship;
	ship.upAxis = Vector(0, 1, 0);
	ship.sideAxis = Vector(1, 0, 0);
	ship.velocity = Vector(0, 0, -1.0f);
	playerBase viewer;
	// A fixed seed makes the rand sequence, and so the drawn frame, repeat from run to run.
	srand(5);
	SpaceDust dust;
	dust.dustTexture = nullptr;
	dust.dustShip = &ship;
	dust.dustViewer = &viewer;
	dust.spread(viewer.worldEyePos, ship.upAxis, ship.sideAxis, ship.velocity);
	for (int i = 0; i < 30; i++) dust.update();

	frame();
	dust.draw();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_GT(litPixels(), 0);
	// The state the scene expects afterwards.
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
	GLboolean depthWrites = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
	EXPECT_TRUE(depthWrites);

	// With the ship at rest, the test expects the same dust to light no pixel at all.
	ship.velocity = Vector(0, 0, 0);
	for (int i = 0; i < 30; i++) dust.update();
	frame();
	dust.draw();
	EXPECT_EQ(0, litPixels());
	glDisable(GL_LIGHTING);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

}  // namespace
