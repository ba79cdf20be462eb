// Laser bolts and their impacts on screen: beams drawn along their flight
// line facing the viewer, the impact sprite where a bolt hit, nothing for a
// cannon without a viewer, and the recharge that runs with the drawing.
#include "SceneFixture.h"

#include "Lazers.h"

namespace {

class LasersGL : public SceneGL {};

// A fighter broadside to the camera fires across the view; its bolts show
// ahead of it, and a bolt that hit shows its impact sprite.
TEST_F(LasersGL, BeamsAndImpactsShowWhereTheBoltsAre) {
	SolarSystem level;
	plainLevel(level);
	Ship* s = level.AddShip("Fighter1.ship", Vector(-150, 0, -400));
	ASSERT_NE(nullptr, s);
	ASSERT_EQ(2, s->laserCount);
	EXPECT_NE(nullptr, s->laserCannons[0].boltTexture);
	EXPECT_NE(nullptr, s->laserCannons[0].explosionTexture);
	s->forward = Vector(1, 0, 0);
	s->sideAxis = Vector(0, 0, 1);
	s->upAxis = Vector(0, 1, 0);
	s->aiControlled = AI_CONTROL_ON;
	playerBase viewer;
	viewer.worldEyePos = Vector(0, 0, 0);

	ASSERT_TRUE(s->fire_gun());
	for (int t = 0; t < 20; t++) s->checkLaserCollision();
	Vector bolt = s->laserCannons[0].bolts[0].boltPosition;
	ASSERT_GT(bolt.x, 0.0f);	// 180 on from the mount, ahead of the ship

	// No viewer: nothing drawn and no recharge.
	s->laserCannons[0].charge = 0;
	spaceFrame(level);
	EXPECT_EQ(0, litAround(bolt, 6));
	EXPECT_EQ(0.0f, s->laserCannons[0].charge);

	s->setPlayerBase(&viewer);
	spaceFrame(level);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_GT(litAround(bolt, 6), 0);
	snapshot("lasers_beams.png");

	// The same bolt struck something: its impact sprite, 20 across.
	Laser& b = s->laserCannons[0].bolts[0];
	b.explode();
	b.size = 2.0f;
	for (int k = 0; k < 2; k++) s->laserCannons[1].bolts[k].active = 0;
	spaceFrame(level);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_GT(litAround(bolt, 6), 0);
	snapshot("lasers_impact.png");
	// Out of view it is skipped, and still expires: 15 ticks after the
	// tick of its hit, which ages it once already.
	b.boltPosition = Vector(0, 0, 400);
	spaceFrame(level);
	for (int t = 0; t < 15; t++) s->checkLaserCollision();
	EXPECT_EQ(1, b.active);
	s->checkLaserCollision();
	EXPECT_EQ(0, b.active);

	// Each drawn frame ticks the recharge.
	int frames = s->laserCannons[0].ticksSinceShot;
	spaceFrame(level);
	EXPECT_EQ(frames + 1, s->laserCannons[0].ticksSinceShot);
	endLevel(level);
}

}  // namespace
