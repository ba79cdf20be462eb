// The game's editor frame over free play in the four-view layout: the
// wireframe quarters on their own ground with lines between them, the tool
// on the selected ship in the perspective quarter only, and the GL state
// the frame leaves: the perspective quarter's viewport (picking reads it),
// the lighting model and clear colour as they were, no scissor, no error.
#include "SceneFixture.h"

#include "Ship.h"

TEST_F(SceneGL, EditorFourViewsOverFreePlay) {
	SolarSystem& level = game.solarSystem;
	Ship* own = startFreePlay(level);
	ASSERT_NE(own, nullptr);
	game.player.mode = PLAYER_PILOTING;
	ASSERT_EQ(VIEW_SPACE, game.getMode());
	level.addToObjectList(&level.selection, own);
	level.selected = own;
	level.calculateToolPosition();
	Body& body = game.player.body;
	Vector savedCam = body.editorCamPos;
	body.editorCamPos = own->pos + Vector(0, 0, -40);
	game.editorActive = true;
	game.fourViewports = true;

	const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1};
	glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	game.drawEditorScene();
	glFinish();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());

	GLint vp[4];
	glGetIntegerv(GL_VIEWPORT, vp);
	EXPECT_EQ(W / 2, vp[0]);
	EXPECT_EQ(0, vp[1]);
	EXPECT_EQ(W / 2, vp[2]);
	EXPECT_EQ(H / 2, vp[3]);
	GLfloat after[4], clear[4];
	glGetFloatv(GL_LIGHT_MODEL_AMBIENT, after);
	glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
	EXPECT_FLOAT_EQ(0.2f, after[0]) << "the level's lights take their own ambient back";
	EXPECT_FLOAT_EQ(0.0f, clear[2]);
	EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
	GLint mode[2];
	glGetIntegerv(GL_POLYGON_MODE, mode);
	EXPECT_EQ(GL_FILL, mode[0]);

	glViewport(0, 0, W, H);
	std::vector<unsigned char> px = readRGB(W, H);
	snapshot("editor-four-views.png");
	auto at = [&](int x, int y) { return &px[((size_t)y * W + x) * 3]; };
	// The lines between the quarters, top to bottom and side to side.
	int onLines = 0;
	for (int y = 5; y < H; y += 40) onLines += at(W / 2, y)[0] > 100 && at(W / 2, y)[2] > 100;
	for (int x = 5; x < W; x += 40) onLines += at(x, H / 2)[0] > 100 && at(x, H / 2)[2] > 100;
	EXPECT_GT(onLines, (H + W) / 40 - 4);
	// Each wireframe quarter: its ground is not black, and the level shows.
	const int quarters[3][2] = {{0, 1}, {1, 1}, {0, 0}};
	for (const auto& q : quarters) {
		int x0 = q[0] * (W / 2), y0 = q[1] * (H / 2);
		int ground = 0;
		for (int y = y0 + 2; y < y0 + H / 2 - 2; y += 7)
			for (int x = x0 + 2; x < x0 + W / 2 - 2; x += 7) ground += at(x, y)[2] > 10;
		EXPECT_GT(ground, 1000) << "quarter " << q[0] << "," << q[1];
		EXPECT_GT(litPixels(px, x0, y0, x0 + W / 2, y0 + H / 2, W, 200), 50) << "quarter " << q[0] << "," << q[1];
	}

	game.fourViewports = false;
	game.editorActive = false;
	body.editorCamPos = savedCam;
	level.deleteObjectList(&level.selection);
	level.selected = nullptr;
	game.player.ship = nullptr;
	clearLevel(level);
	level.releaseDrawResources();
}
