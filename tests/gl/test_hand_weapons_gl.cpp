// Hand weapons on screen: sprite bullets, beams turned to their owner,
// impact bursts, the flashlight cone and the first-person view model, with
// no GL errors and the state the interior's drawing expects afterwards.
#include "SceneFixture.h"

#include "Body.h"
#include "Globals.h"

namespace {

class HandWeaponsGL : public SceneGL {
protected:
	// The interior's bullet pass: camera at the origin looking down -z,
	// blending on, depth writes off.
	void bulletPass(HWeapon& w) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		setPerspective(45.0f, W, H, 0.1f, 500.0f);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		glDisable(GL_LIGHTING);
		glEnable(GL_TEXTURE_2D);
		glEnable(GL_BLEND);
		glEnable(GL_DEPTH_TEST);
		glDepthMask(GL_FALSE);
		w.drawBullets();
		glDepthMask(GL_TRUE);
		glDisable(GL_BLEND);
		glFinish();
	}
};

TEST_F(HandWeaponsGL, BulletsBeamsAndBurstsShowWhereTheyAre) {
	Body body;
	body.Init(0, nullptr);
	ASSERT_NE(0u, body.plasmaGun.bulletTexture);
	ASSERT_NE(nullptr, body.laserPistol.impactTexture);

	HWeapon& plasma = body.plasmaGun;	// sprites
	plasma.ammo = 10;
	Vector at(0.3f, 0.4f, -20);	// the shot lands on the axis, 20 ahead
	ASSERT_TRUE(plasma.Fire(at, Vector(0, 0, -1), 9999, Vector()));
	plasma.bullets[0].phase = 0.5f;
	plasma.flashTicks = 0;
	bulletPass(plasma);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_GT(litAround(plasma.bullets[0].pos, 8), 0);
	snapshot("hand_weapon_sprite.png");

	HWeapon& pistol = body.laserPistol;	// beams across the view, facing the body
	body.pos = Vector(0, 0, 0);
	ASSERT_TRUE(pistol.Fire(Vector(-5, 0.4f, -20), Vector(1, 0, 0), 9999, Vector()));
	pistol.flashTicks = 0;
	bulletPass(pistol);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_GT(litAround(pistol.bullets[0].pos, 8), 0);
	snapshot("hand_weapon_beam.png");
	// Without an owner a beam weapon draws none of its bullets.
	pistol.owner = nullptr;
	bulletPass(pistol);
	EXPECT_EQ(0, litAround(pistol.bullets[0].pos, 8));
	pistol.owner = &body;

	// A burst on screen, and one behind the camera that is skipped.
	Bullet& b = pistol.bullets[0];
	b.exploding = true;
	b.explosionAge = 4;
	bulletPass(pistol);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_GT(litAround(b.pos, 12), 0);
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	snapshot("hand_weapon_burst.png");
	b.pos = Vector(0, 0, 30);
	bulletPass(pistol);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(HandWeaponsGL, LightConeAndViewModelLeaveTheStateAsTheyFoundIt) {
	Body body;
	body.Init(0, nullptr);
	HWeapon& w = body.chaingun;
	w.lightPos = Vector(0, -1, -2);
	w.lightDir = Vector(0.2f, -0.1f, -1);
	int oldLight = gunLightOn;
	gunLightOn = 1;
	bulletPass(w);
	gunLightOn = oldLight;
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
	// A faint cone (alpha 0.1): any light at all in the frame.
	std::vector<unsigned char> px = readRGB(W, H);
	EXPECT_GT(litPixels(px, 0, 0, W, H, W, 4), 1000);
	snapshot("hand_weapon_cone.png");

	// The view model with its muzzle flash, over a depth buffer it clears.
	glClear(GL_COLOR_BUFFER_BIT);
	glEnable(GL_LIGHTING);
	w.flashTicks = 2;
	w.walking = true;
	w.Draw();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	GLboolean depthWrites = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
	EXPECT_TRUE(depthWrites);
	EXPECT_FALSE(w.walking);
	EXPECT_GT(w.walkPhase, 0.0f);
	glDisable(GL_LIGHTING);
}

}  // namespace
