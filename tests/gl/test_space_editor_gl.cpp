// The space level as the editor draws it: a selected ship with the tool on
// it in one perspective view and in the four-view layout (three wireframe
// quarters), the rubber band, every tool type; no GL errors and the GL
// state as the frame found it.
#include "SceneFixture.h"

#include "EditorLevel.h"
#include "LevelMarker.h"
#include "Light.h"
#include "MissionNode.h"
#include "Ship.h"

namespace {

class SpaceEditorGL : public SceneGL {
protected:
	SolarSystem level;
	Ship* ship = nullptr;
	void SetUp() override {
		SceneGL::SetUp();
		plainLevel(level);
		level.unitSphereModel.Load("Models/unitSphere.obj");
		ship = level.AddShip("Fighter1.ship", Vector(0, 0, -40));
		ASSERT_NE(nullptr, ship);
		level.AddLight(Vector(15, 5, -40));
		level.AddTrigger(Vector(-15, 0, -60))->bbMax = Vector(5, 5, 5);
		level.addToObjectList(&level.selection, ship);
		level.selected = ship;
		level.calculateToolPosition();
	}
	void TearDown() override { endLevel(level); }

	struct Depths {
		int model, proj, tex, attrib;
	};
	static Depths depths() {
		Depths d;
		glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d.model);
		glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &d.proj);
		glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &d.tex);
		glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &d.attrib);
		return d;
	}
	void expectCleanState(const Depths& before) {
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		Depths after = depths();
		EXPECT_EQ(before.model, after.model);
		EXPECT_EQ(before.proj, after.proj);
		EXPECT_EQ(before.tex, after.tex);
		EXPECT_EQ(before.attrib, after.attrib);
		EXPECT_FALSE(glIsEnabled(GL_BLEND));
		EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
		GLint mode[2];
		glGetIntegerv(GL_POLYGON_MODE, mode);
		EXPECT_EQ(GL_FILL, mode[0]);
		GLboolean mask;
		glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
		EXPECT_EQ(GL_TRUE, mask);
		int matrixMode;
		glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
		EXPECT_EQ(GL_MODELVIEW, matrixMode);
	}
	// Pixels of the tool's red x axis and yellow y axis in a window area.
	static int axisPixels(const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1) {
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++) {
				const unsigned char* p = &px[((size_t)y * W + x) * 3];
				bool red = p[0] > 200 && p[1] < 60 && p[2] < 60;
				bool yellow = p[0] > 200 && p[1] > 200 && p[2] < 60;
				n += red || yellow;
			}
		return n;
	}
	void perspectiveView(int x, int y, int w, int h) {
		glViewport(x, y, w, h);
		setPerspective(45.0f, W, H, 1.0f, 5000.0f);
		gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
	}
};

}  // namespace

TEST_F(SpaceEditorGL, OneViewShowsTheToolOnTheSelectedShipForEveryToolType) {
	for (int tool : {TOOL_MOVE, TOOL_SCALE, TOOL_ROTATE}) {
		SCOPED_TRACE(tool);
		level.toolType = tool;
		Depths before = depths();
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		perspectiveView(0, 0, W, H);
		level.DrawEditor(Vector(0, 0, 0), false);
		glMatrixMode(GL_MODELVIEW);
		expectCleanState(before);
		std::vector<unsigned char> px = readRGB(W, H);
		// The tool stands at the ship in the middle of the view.
		EXPECT_GT(axisPixels(px, W / 2 - 150, H / 2 - 150, W / 2 + 150, H / 2 + 150), 20);
		EXPECT_NEAR(4.0f, level.toolSize, 0.01f) << "a tenth of the distance to the camera";
		if (tool == TOOL_MOVE) snapshot("editor_one_view.png");
	}
}

TEST_F(SpaceEditorGL, FourViewsDrawTheLevelInEveryQuarterAndTheToolInThePerspectiveOne) {
	Depths before = depths();
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	struct Quarter {
		int col, row;
		Vector eye, at, up, scale;
	} quarters[3] = {
		{0, 1, Vector(-100, -200, -100), Vector(-100, 300, -100), Vector(0, 0, 1), Vector(0.5f, 1, 0.5f)},
		{1, 1, Vector(-200, -50, -100), Vector(300, -50, -100), Vector(0, 1, 0), Vector(1, 0.5f, 0.5f)},
		{0, 0, Vector(200, -200, -500), Vector(200, -200, 500), Vector(0, 1, 0), Vector(0.5f, 0.5f, 1)}};
	glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
	for (const Quarter& q : quarters) {
		glViewport(q.col * (W / 2), q.row * (H / 2), W / 2, H / 2);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glOrtho(0, W / 2, 0, H / 2, -3000, 3000);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		gluLookAt(q.eye.x, q.eye.y, q.eye.z, q.at.x, q.at.y, q.at.z, q.up.x, q.up.y, q.up.z);
		glScalef(q.scale.x, q.scale.y, q.scale.z);
		level.DrawEditor(Vector(0, 0, 0), false);
	}
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	perspectiveView(W / 2, 0, W / 2, H / 2);
	level.DrawEditor(Vector(0, 0, 0), false);
	glViewport(0, 0, W, H);
	expectCleanState(before);
	std::vector<unsigned char> px = readRGB(W, H);
	EXPECT_GT(axisPixels(px, W / 2, 0, W, H / 2), 10) << "the tool in the perspective quarter";
	for (int q = 0; q < 3; q++) {
		int x0 = quarters[q].col * (W / 2), y0 = quarters[q].row * (H / 2);
		EXPECT_GT(litPixels(px, x0, y0, x0 + W / 2, y0 + H / 2, W), 10) << "quarter " << q;
	}
	snapshot("editor_four_views.png");
}

TEST_F(SpaceEditorGL, RubberBandAndMarkersLeaveTheStateClean) {
	level.selectionBoxActive = true;
	level.boxStart = Vector(100, 100, 0);
	level.boxEnd = Vector(400, 300, 0);
	ship->AddDockingStation();
	Depths before = depths();
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	perspectiveView(0, 0, W, H);
	level.DrawEditor(Vector(0, 0, 0), false);
	expectCleanState(before);
	std::vector<unsigned char> px = readRGB(W, H);
	// The band's grey outline along its bottom edge (the line may fall on
	// either row next to y = 100).
	int grey = 0;
	for (int x = 110; x < 390; x++)
		for (int y = 98; y <= 102; y++) {
			const unsigned char* p = &px[((size_t)y * W + x) * 3];
			grey += p[0] > 150 && p[0] < 240 && p[0] == p[1] && p[1] == p[2];
		}
	EXPECT_GT(grey, 200);
	// Marker world positions follow the ship for the picking.
	EXPECT_NEAR(ship->pos.z, ship->dockingStations->homePos.z, 1e-3);
	// No selection: no tool, toolSize kept.
	level.selected = nullptr;
	float size = level.toolSize;
	level.selectionBoxActive = false;
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	perspectiveView(0, 0, W, H);
	level.DrawEditor(Vector(0, 0, 10), false);
	EXPECT_EQ(size, level.toolSize);
	px = readRGB(W, H);
	EXPECT_EQ(0, axisPixels(px, W / 2 - 150, H / 2 - 150, W / 2 + 150, H / 2 + 150));
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

// The game's editor frame over free play in the four-view layout: the
// wireframe quarters on their own ground with lines between them, and the
// GL state the frame leaves: the perspective quarter's viewport (picking
// reads it), the lighting model and clear colour as they were, no scissor,
// no error. (Last in this file: the editor's drawing leaves the level's
// sun and planets where the editor puts them.)
class EditorSceneGL : public SceneGL {};

TEST_F(EditorSceneGL, FourViewsOverFreePlay) {
	SolarSystem& level = game.solarSystem;
	Ship* own = startFreePlay(level);
	ASSERT_NE(own, nullptr);
	// The editor's level drawing sets the level's lights its own way: the
	// suites after this one find the GL state as it was.
	glPushAttrib(GL_ALL_ATTRIB_BITS);
	int savedMode = game.player.mode;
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

	glPopAttrib();
	game.player.mode = savedMode;
	game.fourViewports = false;
	game.editorActive = false;
	body.editorCamPos = savedCam;
	level.deleteObjectList(&level.selection);
	level.selected = nullptr;
	game.player.ship = nullptr;
	clearLevel(level);
	level.releaseDrawResources();
}
