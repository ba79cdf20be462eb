// The builds of the lighting program that leave switched-off lights out:
// they are built alike, the one bound follows the lights as they are
// switched, and a frame drawn with them is the frame the full program draws.
#include "SceneFixture.h"

#include "LightingSwitches.h"

#include "Light.h"

namespace {

class LightingVariantsGL : public SceneGL {};

int boundVariant() {
	for (int i = 0; i < LIGHTING_VARIANTS; i++)
		if (lightingVariants[i] && lightingVariants[i] == programObject) return i;
	return -1;
}

}  // namespace

TEST_F(LightingVariantsGL, EveryBuildLinksAndTheBoundOneIsAmongThem) {
	ASSERT_TRUE(useShader && programObject);
	for (int i = 0; i < LIGHTING_VARIANTS; i++) EXPECT_NE(0u, lightingVariants[i]) << "variant " << i;
	EXPECT_GE(boundVariant(), 0);
}

// The sun alone, then the headlight, then the field light: each switch
// binds the build for the lights on, carrying every switch over.
TEST_F(LightingVariantsGL, SwitchingALightBindsItsBuild) {
	SolarSystem level;
	plainLevel(level);
	Ship* own = level.AddShip("Fighter1.ship", Vector(0, 0, 0));
	ASSERT_NE(own, nullptr);
	level.p1Ship = own;
	level.AddLight(Vector(0, 0, -20))->colour = Vector(0.5f, 0.5f, 0.5f);
	struct Case {
		int headlight;
		int variant;	// after the space pass
	} cases[] = {{0, 2}, {1, 3}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.headlight);
		shipLightOn = c.headlight;
		spaceFrame(level);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		glUseProgramObjectARB(programObject);
		EXPECT_EQ(c.variant & 4 ? 1 : 0, lightSwitchValue(7));
		EXPECT_EQ(c.headlight, lightSwitchValue(0));
		EXPECT_EQ(1, lightSwitchValue(1));
		// The level light the pass bound is still switched on.
		EXPECT_EQ(1, lightSwitchValue(2));
		int bound = boundVariant();
		EXPECT_EQ(c.variant & 3, bound & 3);
		glUseProgramObjectARB(0);
	}
	// The field pass: light 7 alone.
	level.drawFields();
	EXPECT_EQ(4, boundVariant());
	glUseProgramObjectARB(programObject);
	EXPECT_EQ(0, lightSwitchValue(0));
	EXPECT_EQ(0, lightSwitchValue(1));
	EXPECT_EQ(1, lightSwitchValue(7));
	glUseProgramObjectARB(0);
	shipLightOn = 0;
	endLevel(level);
}

// Ships lit by the sun, a level light, the headlight and a shield flash:
// the same pixels with the builds as with the full program alone.
TEST_F(LightingVariantsGL, SamePictureAsTheFullProgram) {
	SolarSystem level;
	plainLevel(level);
	Ship* own = level.AddShip("Fighter1.ship", Vector(0, 0, 0));
	Ship* a = level.AddShip("Fighter1.ship", Vector(-12, 0, -60));
	Ship* b = level.AddShip("erisblue.ship", Vector(14, 4, -80));
	ASSERT_TRUE(own && a && b);
	level.p1Ship = own;
	own->forward = Vector(0, 0, -1);
	own->sideAxis = Vector(1, 0, 0);
	level.AddLight(Vector(-12, 10, -50))->colour = Vector(0.8f, 0.4f, 0.2f);
	b->shieldMesh.collisionPoint = Vector(0, 0, b->shieldBoxMax.z);
	b->shieldMesh.collisionNormal = Vector(0, 0, 1);
	b->ticksSinceHit = 5;
	auto frame = [&]() {
		spaceFrame(level);
		level.drawFields();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		return readRGB(W, H);
	};
	unsigned int saved[LIGHTING_VARIANTS];
	unsigned int savedBound = programObject;
	for (int i = 0; i < LIGHTING_VARIANTS; i++) saved[i] = lightingVariants[i];
	ASSERT_NE(0u, saved[LIGHTING_VARIANTS - 1]);
	for (int headlight = 0; headlight < 2; headlight++) {
		SCOPED_TRACE(headlight);
		shipLightOn = headlight;
		for (int i = 0; i < LIGHTING_VARIANTS; i++) lightingVariants[i] = saved[i];
		frame();	// the occlusion queries settle
		std::vector<unsigned char> withBuilds = frame();
		// The full program alone, its switches as the builds left them.
		unsigned int full = saved[LIGHTING_VARIANTS - 1];
		useLightingProgram(full);
		glUseProgramObjectARB(0);
		programObject = full;
		for (int i = 0; i < LIGHTING_VARIANTS; i++) lightingVariants[i] = 0;
		frame();
		std::vector<unsigned char> fullOnly = frame();
		EXPECT_GT(litPixels(withBuilds, 0, 0, W, H, W, 30), 1000);
		int most = 0;
		for (size_t k = 0; k < withBuilds.size() && k < fullOnly.size(); k++)
			most = std::max(most, abs((int)withBuilds[k] - (int)fullOnly[k]));
		EXPECT_LE(most, 1);
		programObject = savedBound;
	}
	for (int i = 0; i < LIGHTING_VARIANTS; i++) lightingVariants[i] = saved[i];
	programObject = savedBound;
	shipLightOn = 0;
	endLevel(level);
}
