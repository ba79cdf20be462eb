// The crew model in a real GL context: three walking figures placed the
// way the interior places a remote body (origin 2 below the body, turned to
// its heading, scaled by 0.035), each with a hand weapon at its weapon
// triangle. Kept as crew_model.png with TALVOK_SNAPSHOT_DIR set.
#include "SceneFixture.h"

#include "MD2_Model.h"
#include "Model.h"
#include "wxImageLoader.h"

namespace {

class CrewModelGL : public SceneGL {};

bool identity(const float m[16]) {
	for (int i = 0; i < 16; i++)
		if (fabsf(m[i] - ((i % 5 == 0) ? 1.0f : 0.0f)) > 1e-6f) return false;
	return true;
}

}  // namespace

TEST_F(CrewModelGL, WalkingCrewDrawsWithWeaponsAndLeavesTheStateClean) {
	MD2Model hero;
	ASSERT_EQ(1, hero.Load("Models/hero.md2", 2));
	hero.SetAnim(0);
	int hand = hero.findFrontVertex();
	GLuint skin = loadImageName("Models/texture.jpg");
	ASSERT_NE(0u, skin);
	Model guns[3];
	const char* gunFiles[3] = {"Models/laserpistol.obj", "Models/plasmagun.obj", "Models/chaingun.obj"};
	// The view model's turn of each gun (mirror, degrees about z, about y),
	// then a quarter turn from the view's forward onto the figure's.
	const float turn[3][3] = {{-1, 0, 90}, {1, 0, 180}, {1, 180, 180}};
	for (int g = 0; g < 3; g++) {
		guns[g].Load(gunFiles[g]);
		ASSERT_GT(guns[g].numFaces, 0) << gunFiles[g];
	}

	glUseProgramObjectARB(0);
	glClearColor(0.03f, 0.035f, 0.05f, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	setPerspective(45.0f, W, H, 0.1f, 500.0f);
	gluLookAt(7.5, 0.8, 5.0, 0, -0.6, 0, 0, 1, 0);
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_LIGHTING);
	// One plain light (light 0 is the game's spot headlight).
	for (int i = 0; i < 8; i++) glDisable(GL_LIGHT0 + i);
	glEnable(GL_LIGHT1);
	const float sun[4] = {0.6f, 0.8f, 0.5f, 0.0f}, white[4] = {1, 1, 1, 1}, dim[4] = {0.35f, 0.35f, 0.38f, 1};
	glLightfv(GL_LIGHT1, GL_POSITION, sun);
	glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
	glLightfv(GL_LIGHT1, GL_AMBIENT, dim);
	glEnable(GL_TEXTURE_2D);
	glColor3f(1, 1, 1);
	while (glGetError() != GL_NO_ERROR) {}

	GLint stackBefore = 0, textureStackBefore = 0;
	glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stackBefore);
	glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &textureStackBefore);
	struct Body {
		Vector pos;
		float yaw;	// radians; heading (sin yaw, 0, cos yaw)
		float walked;	// animation time
	};
	const Body bodies[3] = {{Vector(0, 0, -3.2f), 1.2f, 0.0f}, {Vector(0, 0, 0), 1.57f, 1.7f},
	                        {Vector(0, 0, 3.2f), 2.1f, 3.1f}};
	for (int b = 0; b < 3; b++) {
		SCOPED_TRACE(b);
		glBindTexture(GL_TEXTURE_2D, skin);
		glPushMatrix();
		glTranslatef(bodies[b].pos.x, bodies[b].pos.y - 2.0f, bodies[b].pos.z);
		glRotatef(57.296f * bodies[b].yaw - 90.0f, 0, 1, 0);
		glScalef(0.035f, 0.035f, 0.035f);
		hero.SetTime(bodies[b].walked);
		hero.Render();
		Vector p = hero.getTriangle(hand);
		glTranslatef(p.x, p.y, p.z);
		glRotatef(-90, 0, 1, 0);
		glRotatef(turn[b][1], 0, 0, 1);
		glRotatef(turn[b][2], 0, 1, 0);
		glScalef(turn[b][0], 1, 1);
		guns[b].Draw();
		glPopMatrix();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());

		GLint mode = 0, stack = 0, textureStack = 0;
		glGetIntegerv(GL_MATRIX_MODE, &mode);
		glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stack);
		glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &textureStack);
		EXPECT_EQ(GL_MODELVIEW, mode);
		EXPECT_EQ(stackBefore, stack);
		EXPECT_EQ(textureStackBefore, textureStack);
		float tm[16];
		glGetFloatv(GL_TEXTURE_MATRIX, tm);
		EXPECT_TRUE(identity(tm));

		// The figure stands between its soles (2.5 below) and the top of
		// its box, and covers a good part of that strip on screen.
		Vector feet = projectPoint(bodies[b].pos + Vector(0, -2.5f, 0));
		Vector head = projectPoint(bodies[b].pos + Vector(0, 0.8f, 0));
		int half = (int)((head.y - feet.y) * 0.2f);
		std::vector<unsigned char> px = readRGB(W, H);
		int x0 = std::max(0, (int)head.x - half), x1 = std::min(W, (int)head.x + half);
		int lit = litPixels(px, x0, (int)feet.y, x1, (int)head.y, W);
		EXPECT_GT(lit, (x1 - x0) * (int)(head.y - feet.y) / 8);
	}
	// Nothing is drawn far above the heads.
	std::vector<unsigned char> px = readRGB(W, H);
	Vector above = projectPoint(Vector(0, 2.5f, 0));
	EXPECT_EQ(0, litPixels(px, 0, std::min(H - 1, (int)above.y), W, H, W));
	snapshot("crew_model.png");

	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHT1);
	glDisable(GL_LIGHTING);
	glDeleteTextures(1, &skin);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

// A missing model file draws nothing and raises no GL error.
TEST_F(CrewModelGL, EmptyModelDrawsNothing) {
	MD2Model none;
	testing::internal::CaptureStderr();
	EXPECT_EQ(0, none.Load("Models/no_such_model.md2", 2));
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("could not be opened"));
	setPerspective(45.0f, W, H, 0.1f, 500.0f);
	glTranslatef(0, 0, -5);
	glScalef(0.035f, 0.035f, 0.035f);
	none.Render();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_EQ(0, litPixels(readRGB(W, H), 0, 0, W, H, W));
}
