// Sky planets under their own program (the sun alone, no normal map, no
// highlight) with the game's GL set-up: the same picture as the full
// lighting program gives them.
#include "SceneFixture.h"

#include "LightingSwitches.h"

namespace {

class SkyPlanetsGL : public SceneGL {};

}  // namespace

// A cloudy planet and a ringed one, half lit by the sun from the side,
// drawn by the sky pass: within three colour steps of the full program, the
// full program bound again after them. With another light than the sun
// switched on the planet program does not fit and the full one draws them.
TEST_F(SkyPlanetsGL, PlanetProgramKeepsThePicture) {
	ASSERT_NE(0u, planetProgramObject);
	SolarSystem level;
	plainLevel(level);
	level.sunDirection = Vector(1, 0.3f, 0.5f);
	level.sun.pos = level.sunDirection * 100.0f;
	Planet* earth = new Planet();
	earth->Load("Planets/earth.planet");
	ASSERT_TRUE(earth->hasClouds);
	earth->place(Vector(-250, -60, -1000), Vector(0, 0.03f, 0), Vector(2.6f, 2.6f, 2.6f), 0.0f, level.sun.pos);
	Planet* saturn = new Planet();
	saturn->Load("Planets/saturn.planet");
	ASSERT_TRUE(saturn->hasRing);
	saturn->place(Vector(300, 80, -1200), Vector(0, 0.02f, 0), Vector(3.2f, 3.2f, 3.2f), 0.0f, level.sun.pos);
	earth->next = saturn;
	level.planetList = earth;

	unsigned int planetProgram = planetProgramObject;
	// The sky pass after a space pass (the sun on, the headlight off), or
	// with the headlight's switch left on.
	auto frame = [&](unsigned int program, bool headlight, Vector tangent = Vector(1, 0, 0)) {
		planetProgramObject = program;
		// Planets send no tangents: the full program reads the last ones
		// sent (a ship's, in play).
		glVertexAttrib3fARB(tangent1Attrib, tangent.x, tangent.y, tangent.z);
		glVertexAttrib3fARB(tangent2Attrib, tangent.z, tangent.x, tangent.y);
		spaceFrame(level);
		glUseProgramObjectARB(programObject);
		setLightSwitch(0, headlight ? 1 : 0);
		glUseProgramObjectARB(0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		level.draw_stars();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		GLint bound = 0;
		glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
		EXPECT_EQ(programObject, (unsigned int)bound);
		return readRGB(W, H);
	};
	auto worstDifference = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
		int worst = 0;
		for (size_t i = 0; i < a.size(); i++) worst = std::max(worst, abs((int)a[i] - (int)b[i]));
		return worst;
	};
	frame(0, false);	// the first frame's sun test settles the glow
	std::vector<unsigned char> full = frame(0, false);
	std::vector<unsigned char> cheap = frame(planetProgram, false);
	EXPECT_GT(litPixels(full, 0, 0, W, H, W, 30), 10000);
	// Three steps: the two programs round their sums differently, and
	// unfogged the planets show at full brightness.
	EXPECT_LE(worstDifference(full, cheap), 3);
	// Before any tangent was sent (the first frame) the planets show the
	// same: the full program's normal would be NaN there, and black.
	EXPECT_EQ(0, worstDifference(cheap, frame(planetProgram, false, Vector(0, 0, 0))));
	// With the headlight's switch on the full program draws both.
	std::vector<unsigned char> fullLit = frame(0, true);
	std::vector<unsigned char> cheapLit = frame(planetProgram, true);
	EXPECT_EQ(0, worstDifference(fullLit, cheapLit));
	planetProgramObject = planetProgram;
	endLevel(level);
}
