// Nebula sprites drawn in a real GL context.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "Nebulae.h"
#include "wxImageLoader.h"

namespace {

void setUpView() {
	glViewport(0, 0, 320, 240);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glFrustum(-1, 1, -0.75, 0.75, 1, 1000);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glDisable(GL_LIGHTING);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// Sum of the red channel over the window.
long redSum() {
	static unsigned char px[320 * 240 * 4];
	glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, px);
	long sum = 0;
	for (int i = 0; i < 320 * 240; i++) sum += px[i * 4];
	return sum;
}

TEST(NebulaeGL, SpritesLightUpTheCloudAndDetailThinsIt) {
	srand(31);
	Nebulae n;
	n.Build(100, 4.0f, 6.0f, 3.0f);
	n.minAlpha = 0.2f;
	n.Recalculate(1.0f);
	n.colour = Vector(1, 0.5f, 0.25f);
	n.setPos(Vector(0, 0, -40));

	setUpView();
	// Seen from the side, so the camera-facing matrix must undo a rotation.
	glRotatef(30, 0, 1, 0);
	n.Draw();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	ASSERT_NE(0u, n.quadList);
	EXPECT_TRUE(glIsList(n.quadList));
	long full = redSum();
	EXPECT_GT(full, 0);

	unsigned int list = n.quadList;
	n.Recalculate(0.2f);
	setUpView();
	glRotatef(30, 0, 1, 0);
	n.Draw();
	EXPECT_EQ(list, n.quadList);	// one quad list for the nebula's life
	long thin = redSum();
	EXPECT_GT(thin, 0);

	n.Recalculate(0.0f);
	setUpView();
	n.Draw();
	EXPECT_EQ(0, redSum());
	glDisable(GL_BLEND);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST(NebulaeGL, AnUnbuiltCloudDrawsNothing) {
	Nebulae n;
	setUpView();
	n.Draw();
	EXPECT_EQ(0, redSum());
	glDisable(GL_BLEND);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

}  // namespace

// With the game's puff texture, additive and in black fog, faint sprites
// are drawn with the smaller outlines outside which their texture adds
// nothing: the same pixels as every sprite drawn whole (which a fog colour
// too faint to show forces).
TEST(NebulaeGL, FaintSpritesDrawnSmallerShowTheSamePixels) {
	GLuint texture = loadImageName((std::string(TALVOK_DATA_DIR) + "/Textures/cloudWhite.png").c_str(), TEXTURE_MIPMAP);
	ASSERT_NE(0u, texture);
	srand(7);
	Nebulae n;
	n.Build(120, 4.0f, 5.0f, 2.0f);
	n.minAlpha = 0.05f;
	n.Recalculate(1.0f);
	auto draw = [&](Vector colour, float z, float fogBlue) {
		n.colour = colour;
		n.setPos(Vector(0, 0, z));
		setUpView();
		glEnable(GL_TEXTURE_2D);
		glBindTexture(GL_TEXTURE_2D, texture);
		glEnable(GL_FOG);
		glFogi(GL_FOG_MODE, GL_EXP);
		glFogf(GL_FOG_DENSITY, 0.02f);
		float fogColour[4] = {0, 0, fogBlue, 1};
		glFogfv(GL_FOG_COLOR, fogColour);
		n.Draw();
		glDisable(GL_FOG);
		glDisable(GL_TEXTURE_2D);
		glDisable(GL_BLEND);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		std::vector<unsigned char> px(320 * 240 * 4);
		glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		return px;
	};
	// Bright and near, dim and far (the free-play nebula's colour).
	struct Case {
		Vector colour;
		float z;
	} cases[] = {{Vector(1, 0.5f, 0.25f), -12}, {Vector(0.08f, 0.035f, 0.1f), -20}, {Vector(0.08f, 0.035f, 0.1f), -60}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.z);
		std::vector<unsigned char> trimmed = draw(c.colour, c.z, 0.0f);
		EXPECT_EQ(texture, n.puffTexture);
		std::vector<unsigned char> whole = draw(c.colour, c.z, 1e-6f);
		int lit = 0, differ = 0;
		for (size_t i = 0; i < trimmed.size(); i += 4) {
			lit += trimmed[i] + trimmed[i + 1] + trimmed[i + 2] > 0;
			differ += trimmed[i] != whole[i] || trimmed[i + 1] != whole[i + 1] || trimmed[i + 2] != whole[i + 2];
		}
		EXPECT_GT(lit, 1000);
		EXPECT_EQ(0, differ);
	}
	// The texture is clear outside the outer outline at full size.
	EXPECT_EQ(0.0f, n.puffAlpha[0][NEBULA_RINGS - 1]);
	EXPECT_GT(n.puffAlpha[0][NEBULA_RINGS], 0.5f);
	glDeleteTextures(1, &texture);
}
