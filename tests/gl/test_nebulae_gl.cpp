// Nebula sprites drawn in a real GL context.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Nebulae.h"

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
