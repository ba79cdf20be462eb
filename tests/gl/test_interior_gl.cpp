// The game's interior levels loaded and drawn in a real GL context: no GL
// errors, the state the scene expects afterwards, and pictures of the
// fighter's cockpit and the carrier's hangar deck.
#include "SceneFixture.h"

#include "Body.h"
#include "MD2_Model.h"
#include "ShipInterior.h"

namespace {

GLuint screenTexture(unsigned char r, unsigned char g, unsigned char b) {
	unsigned char px[4 * 4 * 3];
	for (int i = 0; i < 16; i++) {
		px[i * 3] = r;
		px[i * 3 + 1] = g;
		px[i * 3 + 2] = b;
	}
	GLuint t = 0;
	glGenTextures(1, &t);
	glBindTexture(GL_TEXTURE_2D, t);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, px);
	return t;
}

// One frame of the interior from eye along look, its tick first (the
// editor on when editing), finished (as the window's swap finishes it), so
// the next frame finds the answers of its occlusion queries.
void interiorFrame(ShipInterior* in, Vector eye, Vector look, bool editing = false) {
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	setPerspective(45.0f, W, H, 0.1f, 2000.0f);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	Vector at = eye + look;
	gluLookAt(eye.x, eye.y, eye.z, at.x, at.y, at.z, 0, 1, 0);
	glEnable(GL_LIGHTING);
	glEnable(GL_DEPTH_TEST);
	glColor3f(1, 1, 1);
	in->Update(editing);	// the nearest of the level's many lights
	in->Draw();
	glFinish();
}

// The scene rig under a suite name of its own.
class InteriorGL : public SceneGL {};

}  // namespace

TEST_F(InteriorGL, InteriorLevelsDrawCleanly) {
	struct View {
		const char* level;
		Vector eye;
		Vector look;
		const char* picture;
	} views[] = {
		// From the hatch toward the seat, the screens and the open canopy.
		{"Levels/FighterInterior.txt", Vector(-8.0f, 3.2f, 0.0f), Vector(1, -0.12f, 0), "interior-cockpit.png"},
		// Beside a docked fighter's spot, across the deck to the bay mouth.
		{"Levels/Talvok1Interior.txt", Vector(-30.0f, -19.5f, 96.0f), Vector(0.45f, 0.05f, 1), "interior-hangar.png"},
	};
	GLuint screens[3] = {screenTexture(40, 200, 90), screenTexture(40, 120, 220), screenTexture(220, 160, 40)};
	int missionState = 0, difficulty = 1;
	for (const View& v : views) {
		ShipInterior* in = new ShipInterior();
		in->Init(&screens[0], &screens[1], &screens[2], nullptr, &missionState, &difficulty);
		Body body;
		in->Load(v.level, &body, "", 0);
		ASSERT_NE(in->platforms, nullptr) << v.level;
		body.pos = v.eye;
		body.shipViewDir = v.look;
		body.shipViewDir.normalize();
		while (glGetError() != GL_NO_ERROR) {}
		// Three frames: the occlusion queries and bloom tests run a frame behind.
		for (int frame = 0; frame < 3; frame++) interiorFrame(in, v.eye, v.look);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError()) << v.level;
		EXPECT_FALSE(glIsEnabled(GL_BLEND)) << v.level;
		GLboolean depthWrites = GL_FALSE;
		glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
		EXPECT_TRUE(depthWrites) << v.level;
		GLboolean colourWrites[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
		glGetBooleanv(GL_COLOR_WRITEMASK, colourWrites);
		EXPECT_TRUE(colourWrites[0] && colourWrites[3]) << v.level;
		GLint program = -1;
		glGetIntegerv(GL_CURRENT_PROGRAM, &program);
		EXPECT_EQ(program, 0) << v.level;
		// A lit room, not a black screen.
		std::vector<unsigned char> px = readRGB(W, H);
		EXPECT_GT(litPixels(px, 0, 0, W, H, W), W * H / 3) << v.level;
		snapshot(v.picture);
		delete in;
	}
	glDeleteTextures(3, screens);
}

namespace {

// GL state a caller may have set, each item read back as numbers.
struct StateItem {
	const char* name;
	std::vector<float> (*read)();
};

template <GLenum E>
std::vector<float> capability() {
	return {glIsEnabled(E) ? 1.0f : 0.0f};
}
template <GLenum E, int N>
std::vector<float> integers() {
	GLint v[16] = {0};
	glGetIntegerv(E, v);
	return std::vector<float>(v, v + N);
}
template <GLenum E, int N>
std::vector<float> floats() {
	GLfloat v[16] = {0};
	glGetFloatv(E, v);
	return std::vector<float>(v, v + N);
}

const StateItem callerState[] = {
	{"lighting", capability<GL_LIGHTING>},
	{"depth test", capability<GL_DEPTH_TEST>},
	{"blending", capability<GL_BLEND>},
	{"texturing", capability<GL_TEXTURE_2D>},
	{"scissor test", capability<GL_SCISSOR_TEST>},
	{"viewport", integers<GL_VIEWPORT, 4>},
	{"frame buffer", integers<GL_FRAMEBUFFER_BINDING, 1>},
	{"bound texture", integers<GL_TEXTURE_BINDING_2D, 1>},
	{"program", integers<GL_CURRENT_PROGRAM, 1>},
	{"matrix mode", integers<GL_MATRIX_MODE, 1>},
	{"modelview stack", integers<GL_MODELVIEW_STACK_DEPTH, 1>},
	{"projection stack", integers<GL_PROJECTION_STACK_DEPTH, 1>},
	{"attribute stack", integers<GL_ATTRIB_STACK_DEPTH, 1>},
	{"blend function", integers<GL_BLEND_SRC, 1>},
	{"blend function", integers<GL_BLEND_DST, 1>},
	{"polygon mode", integers<GL_POLYGON_MODE, 2>},
	{"colour writes", integers<GL_COLOR_WRITEMASK, 4>},
	{"depth writes", integers<GL_DEPTH_WRITEMASK, 1>},
	{"clear colour", floats<GL_COLOR_CLEAR_VALUE, 4>},
	{"current colour", floats<GL_CURRENT_COLOR, 4>},
	{"projection", floats<GL_PROJECTION_MATRIX, 16>},
	{"modelview", floats<GL_MODELVIEW_MATRIX, 16>},
};

std::vector<std::vector<float>> readCallerState() {
	std::vector<std::vector<float>> v;
	for (const StateItem& i : callerState) v.push_back(i.read());
	return v;
}

void expectSameState(const std::vector<std::vector<float>>& before, const char* what) {
	std::vector<std::vector<float>> after = readCallerState();
	for (size_t i = 0; i < after.size(); i++)
		for (size_t k = 0; k < after[i].size(); k++)
			EXPECT_FLOAT_EQ(before[i][k], after[i][k]) << what << ": " << callerState[i].name << " [" << k << "]";
}

// The carrier's interior loaded at the window's size, its screens plain
// colours: the level with the ship shop panel.
struct CarrierShop {
	GLuint screens[3];
	int missionState = 0, difficulty = 1;
	Body body;
	ShipInterior* in;

	CarrierShop()
		: screens{screenTexture(40, 200, 90), screenTexture(40, 120, 220), screenTexture(220, 160, 40)},
		  in(new ShipInterior()) {
		in->Init(&screens[0], &screens[1], &screens[2], nullptr, &missionState, &difficulty);
		in->viewWidth = W;
		in->viewHeight = H;
		in->Load("Levels/Talvok1Interior.txt", &body, "", 0);
	}
	~CarrierShop() {
		delete in;
		glDeleteTextures(3, screens);
	}
};

}  // namespace

// The carrier's ship shop panel by the hangar door. Its screen is drawn at
// load, in the middle of a frame or between frames: the state the caller
// had comes back whole, whatever it was. A driver that finished all the
// load's GL work before the first frame (the screen's copy makes some do
// so) still shows the whole hangar in that first frame: the empty queries
// that prime the occlusion culling hide nothing. Seen up close, the panel
// shows the shop on its screen and is within reading reach. Kept as
// interior-shop-panel.png.
TEST_F(InteriorGL, ShopPanelDrawnAtLoadLeavesTheFrameWhole) {
	CarrierShop carrier;
	ShipInterior* in = carrier.in;
	Body& body = carrier.body;
	ASSERT_NE(in->panels, nullptr) << "the carrier has no wall panel";
	EXPECT_NE(in->panelKind, PANEL_LOG) << "the carrier's panel is the shop";

	// The screen redrawn under two callers' states.
	struct Caller {
		const char* what;
		bool midFrame;
	} callers[] = {{"in the middle of a frame", true}, {"between frames", false}};
	for (const Caller& c : callers) {
		while (glGetError() != GL_NO_ERROR) {}
		if (c.midFrame) {
			setPerspective(45.0f, W, H, 0.1f, 2000.0f);
			glMatrixMode(GL_MODELVIEW);
			glLoadIdentity();
			gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
			glEnable(GL_LIGHTING);
			glEnable(GL_DEPTH_TEST);
			glEnable(GL_BLEND);
			glBlendFunc(GL_SRC_ALPHA, GL_ONE);
			glEnable(GL_TEXTURE_2D);
			glBindTexture(GL_TEXTURE_2D, in->glowTexture);
			glClearColor(0.2f, 0.1f, 0.0f, 1.0f);
			glColor4f(0.3f, 0.6f, 0.9f, 0.5f);
			if (useShader && programObject) glUseProgramObjectARB(programObject);
		} else {
			glMatrixMode(GL_PROJECTION);
			glLoadIdentity();
			glOrtho(0, W, 0, H, -1, 1);
			glDisable(GL_LIGHTING);
			glDisable(GL_DEPTH_TEST);
			glViewport(0, 0, W / 2, H / 2);
			glEnable(GL_SCISSOR_TEST);
			glScissor(0, 0, 10, 10);
		}
		std::vector<std::vector<float>> before = readCallerState();
		in->drawTextures();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError()) << c.what;
		expectSameState(before, c.what);
		// Back to the fixture's state.
		if (useShader && programObject) glUseProgramObjectARB(0);
		glDisable(GL_BLEND);
		glDisable(GL_SCISSOR_TEST);
		glViewport(0, 0, W, H);
		glMatrixMode(GL_MODELVIEW);
		glClearColor(0, 0, 0, 1);
		glColor4f(1, 1, 1, 1);
	}

	// A fresh load, every GL command of it finished, then one frame.
	in->Load("Levels/Talvok1Interior.txt", &body, "", 0);
	glFinish();
	const Vector eye(-30.0f, -19.5f, 96.0f), look(0.45f, 0.05f, 1);
	body.pos = eye;
	body.shipViewDir = look;
	while (glGetError() != GL_NO_ERROR) {}
	interiorFrame(in, eye, look);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	std::vector<unsigned char> px = readRGB(W, H);
	EXPECT_GT(litPixels(px, 0, 0, W, H, W), W * H / 3) << "the first frame after the load";

	// In front of the panel, looking down at its screen: the shop's blue
	// fills the middle of the view.
	ASSERT_NE(in->panels, nullptr);
	Platform* panel = static_cast<Platform*>(in->panels->object);
	Vector screen = panel->pos + Vector(0, 1.2f, 0.02f);
	Vector stand = panel->pos + Vector(0, 2.7f, 2.0f);
	body.pos = stand;
	EXPECT_EQ(in->isNearPanel(), panel);
	Vector toScreen = screen - stand;
	toScreen.normalize();
	body.shipViewDir = toScreen;
	for (int frame = 0; frame < 3; frame++) interiorFrame(in, stand, toScreen);
	Vector centre = projectPoint(screen);
	px = readRGB(W, H);
	int x0 = (int)centre.x - 40, y0 = (int)centre.y - 40, blue = 0;
	for (int y = y0; y < y0 + 80; y++)
		for (int x = x0; x < x0 + 80; x++) {
			const unsigned char* p = &px[((size_t)y * W + x) * 3];
			blue += p[2] > p[0] + 30 && p[1] > p[0] + 15;
		}
	EXPECT_GT(blue, 80 * 80 / 2) << "the shop's screen";
	snapshot("interior-shop-panel.png");
}

namespace {

// The panel texture's pixels, RGB, rows from the bottom; size gets its side.
std::vector<unsigned char> panelPixels(const ShipInterior* in, int* size) {
	GLint bound = 0, w = 0, h = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
	glBindTexture(GL_TEXTURE_2D, *in->panelTexture);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
	std::vector<unsigned char> px((size_t)w * h * 3 + 4);
	glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	glBindTexture(GL_TEXTURE_2D, (GLuint)bound);
	*size = w == h ? w : 0;
	return px;
}

// Pixels that clearly differ between two panel textures of side n, in
// its rows y0..y1 (from the bottom).
int changedPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int n, int y0, int y1) {
	int changed = 0;
	for (int y = y0; y < y1; y++)
		for (int x = 0; x < n; x++) {
			size_t k = ((size_t)y * n + x) * 3;
			changed += abs(a[k] - b[k]) + abs(a[k + 1] - b[k + 1]) + abs(a[k + 2] - b[k + 2]) > 40;
		}
	return changed;
}

}  // namespace

// The tick draws the shop screen again while the panel was seen in the
// last frame: the ship turns and the chosen option pulses, so the screen
// two frames apart differs, below the ship's name at its top, which stands
// still; and the tick leaves the caller's GL state whole. Ticks caught up
// without a frame between draw it once. While the editor is on, or once
// the panel was out of view, the screen stays as it was.
TEST_F(InteriorGL, ShopScreenTurnsWhileInView) {
	CarrierShop carrier;
	ShipInterior* in = carrier.in;
	Body& body = carrier.body;
	ASSERT_NE(in->panels, nullptr) << "the carrier has no wall panel";
	ASSERT_NE(in->panelKind, PANEL_LOG) << "the carrier's panel is the shop";
	Platform* panel = static_cast<Platform*>(in->panels->object);
	const Vector stand = panel->pos + Vector(0, 2.7f, 2.0f);
	Vector toScreen = panel->pos + Vector(0, 1.2f, 0.02f) - stand;
	toScreen.normalize();
	body.pos = stand;
	body.shipViewDir = toScreen;
	while (glGetError() != GL_NO_ERROR) {}
	for (int frame = 0; frame < 3; frame++) interiorFrame(in, stand, toScreen);
	ASSERT_NE(panel->visibleLastFrame, 0u) << "the panel right ahead was not seen";

	// Ticks in the middle of a frame, as the scene's own state stands.
	setPerspective(45.0f, W, H, 0.1f, 2000.0f);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glEnable(GL_LIGHTING);
	glEnable(GL_DEPTH_TEST);
	glColor4f(0.3f, 0.6f, 0.9f, 0.5f);
	std::vector<std::vector<float>> before = readCallerState();
	int n = 0, m = 0;
	in->Update(false);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	expectSameState(before, "the tick");
	std::vector<unsigned char> first = panelPixels(in, &n);
	ASSERT_EQ(n, 512);
	for (int frame = 0; frame < 2; frame++) interiorFrame(in, stand, toScreen);
	in->Update(false);
	std::vector<unsigned char> later = panelPixels(in, &m);
	ASSERT_EQ(m, n);
	const int nameRows = 40;	// the ship's name stands in the top rows
	EXPECT_GT(changedPixels(first, later, n, 0, n - nameRows), 50) << "the screen did not move in two frames";
	EXPECT_EQ(changedPixels(first, later, n, n - nameRows, n), 0) << "the ship's name moved";
	in->Update(false);
	in->Update(false);
	EXPECT_EQ(changedPixels(later, panelPixels(in, &m), n, 0, n), 0) << "ticks without a frame between";

	struct Still {
		const char* what;
		bool editing;
		bool lookAway;
	} stills[] = {{"while the editor is on", true, false}, {"once the panel was out of view", false, true}};
	for (const Still& s : stills) {
		if (s.lookAway) {
			for (int frame = 0; frame < 3; frame++) interiorFrame(in, stand, Vector() - toScreen);
			ASSERT_EQ(panel->visibleLastFrame, 0u) << "the panel behind the view was seen";
		}
		Vector look = s.lookAway ? Vector() - toScreen : toScreen;
		std::vector<unsigned char> a = panelPixels(in, &m);
		for (int frame = 0; frame < 3; frame++) interiorFrame(in, stand, look, s.editing);
		std::vector<unsigned char> b = panelPixels(in, &m);
		EXPECT_EQ(changedPixels(a, b, n, 0, n), 0) << s.what;
	}
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

// The interior as the editor draws it, in the perspective view and in a
// wireframe quarter: a selected platform pulsing, the tool on it, light
// icons, blooms, spawn points, the seat markers and a rubber band; no GL
// errors and the state left as the scene expects.
TEST_F(InteriorGL, InteriorEditorDrawsCleanly) {
	GLuint screens[3] = {screenTexture(40, 200, 90), screenTexture(40, 120, 220), screenTexture(220, 160, 40)};
	int missionState = 0, difficulty = 1;
	ShipInterior* in = new ShipInterior();
	in->Init(&screens[0], &screens[1], &screens[2], nullptr, &missionState, &difficulty);
	Body body;
	in->Load("Levels/Talvok1Interior.txt", &body, "", 0);
	ASSERT_NE(in->platforms, nullptr);
	Vector eye(-30.0f, -17.5f, 90.0f), look(0.45f, -0.1f, 1);
	body.editorCamPos = eye;
	Platform* p = in->platforms->next ? in->platforms->next : in->platforms;
	in->selected = p;
	in->addToObjectList(&in->selection, p);
	in->calculateToolPosition();
	in->AddLight(2);
	in->bloomCursor->setPos(eye + look * 8.0f);
	in->AddEnemy("Enemies/guard.enemy")->setPos(eye + look * 12.0f + Vector(3, 0, 0));
	in->selectionBoxActive = true;
	in->viewWidth = W;
	in->viewHeight = H;
	in->boxStart = Vector(20, 20, 0);
	in->boxEnd = Vector(120, 90, 0);
	while (glGetError() != GL_NO_ERROR) {}
	for (int quarter = 0; quarter < 2; quarter++) {
		for (int frame = 0; frame < 3; frame++) {
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			glMatrixMode(GL_MODELVIEW);
			glLoadIdentity();
			if (quarter == 1) {
				glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
				glMatrixMode(GL_PROJECTION);
				glLoadIdentity();
				glOrtho(0, W / 2, 0, H / 2, -3000, 3000);
				glMatrixMode(GL_MODELVIEW);
				gluLookAt(200, -200, -500, 200, -200, 500, 0, 1, 0);
				glScalef(0.5f, 0.5f, 1);
				in->DrawEditor();
				glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
				continue;
			}
			setPerspective(45.0f, W, H, 0.1f, 2000.0f);
			glMatrixMode(GL_MODELVIEW);
			Vector at = eye + look;
			gluLookAt(eye.x, eye.y, eye.z, at.x, at.y, at.z, 0, 1, 0);
			glEnable(GL_LIGHTING);
			glEnable(GL_DEPTH_TEST);
			glColor3f(1, 1, 1);
			in->DrawEditor();
			in->drawTool(eye);
		}
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError()) << "quarter " << quarter;
		EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "quarter " << quarter;
		EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL)) << "quarter " << quarter;
		GLboolean depthWrites = GL_FALSE;
		glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
		EXPECT_TRUE(depthWrites) << "quarter " << quarter;
		GLint program = -1;
		glGetIntegerv(GL_CURRENT_PROGRAM, &program);
		EXPECT_EQ(program, 0) << "quarter " << quarter;
		GLint mode[2] = {0, 0};
		glGetIntegerv(GL_POLYGON_MODE, mode);
		EXPECT_EQ(mode[0], GL_FILL) << "quarter " << quarter;
		if (quarter == 0) snapshot("interior-editor.png");
	}
	delete in;
	glDeleteTextures(3, screens);
}

// Two crew members aboard, standing on the hangar deck ahead of the view:
// each is drawn as the crew model with its weapon, the frame raises no GL
// error and leaves the state clean, and taking them off the list takes
// them out of the picture. Kept as interior-crew.png.
TEST_F(InteriorGL, RemoteCrewStandInTheHangar) {
	int missionState = 0, difficulty = 1;
	GLuint screens[3] = {screenTexture(0, 0, 0), screenTexture(0, 0, 0), screenTexture(0, 0, 0)};
	ShipInterior* in = new ShipInterior();
	in->Init(&screens[0], &screens[1], &screens[2], nullptr, &missionState, &difficulty);
	ASSERT_NE(nullptr, in->heroModel);
	ASSERT_GT(in->heroModel->getTriangleCount(), 0);
	ASSERT_NE(0u, in->heroSkin);
	Body local;
	in->Load("Levels/Talvok1Interior.txt", &local, "", 0);
	ASSERT_NE(in->platforms, nullptr);
	const Vector eye(-30.0f, -19.5f, 96.0f), look(0.45f, 0.05f, 1.0f);
	local.pos = eye;
	local.shipViewDir = look;
	Body crew[2];
	const Vector at[2] = {Vector(-26.0f, -20.5f, 108.0f), Vector(-20.0f, -20.5f, 112.0f)};
	for (int i = 0; i < 2; i++) {
		crew[i].Init(i + 1, nullptr);
		crew[i].isRemote = true;
		crew[i].pos = crew[i].netPos = at[i];
		crew[i].yaw = crew[i].netYaw = i == 0 ? 3.6f : 2.4f;
		crew[i].walkedDistance = 1.3f * (float)i;
		crew[i].currentWeapon = i == 0 ? &crew[i].laserPistol : &crew[i].chaingun;
		in->addBodyToList(&crew[i]);
	}
	auto frame = [&]() {
		for (int f = 0; f < 3; f++) interiorFrame(in, eye, look);
		return readRGB(W, H);
	};
	while (glGetError() != GL_NO_ERROR) {}
	GLint stack = 0, textureStack = 0;
	glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &stack);
	glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &textureStack);
	std::vector<unsigned char> withCrew = frame();
	snapshot("interior-crew.png");
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	GLint after = 0, textureAfter = 0, program = -1;
	glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
	glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &textureAfter);
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	EXPECT_EQ(stack, after);
	EXPECT_EQ(textureStack, textureAfter);
	EXPECT_EQ(0, program);
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	float tm[16];
	glGetFloatv(GL_TEXTURE_MATRIX, tm);
	for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(i % 5 == 0 ? 1.0f : 0.0f, tm[i]);

	// Each figure covers a good part of the box from its soles to its head.
	std::vector<Vector> feet, heads;
	for (int i = 0; i < 2; i++) {
		feet.push_back(projectPoint(crew[i].pos + Vector(0, -2.5f, 0)));
		heads.push_back(projectPoint(crew[i].pos + Vector(0, 0.8f, 0)));
	}
	for (int i = 0; i < 2; i++) in->deleteBodyFromList(&crew[i]);
	EXPECT_EQ(nullptr, in->bodyList);
	std::vector<unsigned char> without = frame();
	for (int i = 0; i < 2; i++) {
		int half = (int)((heads[i].y - feet[i].y) * 0.25f);
		int x0 = std::max(0, (int)heads[i].x - half), x1 = std::min(W, (int)heads[i].x + half);
		int y0 = std::max(0, (int)feet[i].y), y1 = std::min(H, (int)heads[i].y);
		int differ = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++) {
				size_t k = ((size_t)y * W + x) * 3;
				differ += abs(withCrew[k] - without[k]) + abs(withCrew[k + 1] - without[k + 1]) +
				              abs(withCrew[k + 2] - without[k + 2]) > 40;
			}
		EXPECT_GT(differ, (x1 - x0) * (y1 - y0) / 6) << "crew member " << i;
	}
	glDeleteTextures(1, &in->heroSkin);
	delete in;
	glDeleteTextures(3, screens);
}

