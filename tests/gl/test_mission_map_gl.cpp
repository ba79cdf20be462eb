// The mission map and the briefing screen in a real GL context, drawn as
// the game core draws them: the map with its star, orbits, planets,
// edges, node markers (bright when open, dim when locked), the marker ship,
// the hovered node's label with "Click To Launch" and the cross-hair; the
// briefing with its wireframe ships, typed text and buttons. With
// TALVOK_SNAPSHOT_DIR set the frames are kept as PNG files.
#include "SceneFixture.h"

#include "MissionNode.h"
#include "Planet.h"
#include "glfont.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace {

const std::string FIX = std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/levels/";

GLint stackDepth(GLenum which) {
	GLint d = -1;
	glGetIntegerv(which, &d);
	return d;
}

const unsigned char* pixel(const std::vector<unsigned char>& px, int x, int y) {
	if (x < 0) x = 0;
	if (y < 0) y = 0;
	if (x >= W) x = W - 1;
	if (y >= H) y = H - 1;
	return &px[((size_t)y * W + x) * 3];
}

// Pixels in the box whose colour passes the test.
template <typename Test>
int countPixels(const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1, Test test) {
	int n = 0;
	for (int y = std::max(0, y0); y < std::min(H, y1); y++)
		for (int x = std::max(0, x0); x < std::min(W, x1); x++)
			if (test(pixel(px, x, y))) n++;
	return n;
}

class MissionMapGL : public SceneGL {
protected:
	SolarSystem level;
	GLFONT mainFont, menuFont;
	Vector camera;

	void SetUp() override {
		SceneGL::SetUp();
		plainLevel(level);
		ASSERT_EQ(1, glFontCreate(&mainFont, "Textures/Promethian.glf", 0));
		ASSERT_EQ(1, glFontCreate(&menuFont, "Textures/whiterabbit", 0));
		level.mainFont = &mainFont;
		level.menuFont = &menuFont;
		mkdir("cfg", 0777);
	}
	void TearDown() override {
		for (GLFONT* f : {&mainFont, &menuFont}) {
			if (f->texture) glDeleteTextures(1, &f->texture);
			glFontDestroy(f);
		}
		glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
		endLevel(level);
		remove("cfg/mapProgress.txt");
	}

	// Entering the map as the game does: the map file, the orbits, the
	// marker ship, the progress file and the camera above the ship.
	void enterMap(const std::string& file, const char* progress) {
		level.Load(file.c_str());
		level.calculatePlanetRadius();
		Ship* ship = level.AddShip("Ships/Talvok2.ship", Vector());
		ASSERT_NE(nullptr, ship);
		level.p1Ship = ship;
		level.destinationNodeID = 1;
		putFile("cfg/mapProgress.txt", progress);
		ASSERT_TRUE(level.loadMapProgress(nullptr));
		ASSERT_NE(nullptr, level.currentNode);
		camera = ship->pos + Vector(0, 1700, -350);
	}

	void mapFrame() {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		setPerspective(45.0f, W, H, 10.0f, 10000.0f);
		Vector c = camera + Vector(0, -50, 25);
		gluLookAt(camera.x, camera.y, camera.z, c.x, c.y, c.z, 0, 1, 0);
		glDisable(GL_LIGHTING);
		// The sky box scaled past the near plane, as the game draws it.
		glPushMatrix();
		glScalef(12, 12, 12);
		level.drawDistantStars();
		glPopMatrix();
		level.drawMissionMap(camera);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glOrtho(0, W, 0, H, -1, 1);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		level.drawMissionNames();
	}

	// The game's briefing backdrop: deep blue with a faint grid.
	void briefingBackground() {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		setPerspective(45.0f, W, H, 1.0f, 10000.0f);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_LIGHTING);
		glDisable(GL_TEXTURE_2D);
		glTranslatef(0, 0, -10);
		glColor3f(0, 0, 0.3f);
		glBegin(GL_QUADS);
		glVertex3f(-10, 10, -1);
		glVertex3f(10, 10, -1);
		glVertex3f(10, -10, -1);
		glVertex3f(-10, -10, -1);
		glColor3f(0, 0, 0.1f);
		for (int i = 0; i < 9; i++)
			for (int j = 0; j < 9; j++) {
				float x = 1.6f * i - 7, y = 1.6f * j - 7;
				glVertex3f(x, y, 0);
				glVertex3f(x + 1.5f, y, 0);
				glVertex3f(x + 1.5f, y + 1.5f, 0);
				glVertex3f(x, y + 1.5f, 0);
			}
		glEnd();
		glEnable(GL_DEPTH_TEST);
		glEnable(GL_TEXTURE_2D);
	}
};

const char* const PROGRESS = "slotName: \nnode:\t1\t0\nnode:\t2\t0\nnode:\t3\t0\ndestinationNodeID: 1\n";

TEST_F(MissionMapGL, MapShowsNodesEdgesLockStatesAndTheLaunchLabel) {
	enterMap(FIX + "campaign_map.mission", PROGRESS);
	GLint modelDepth = stackDepth(GL_MODELVIEW_STACK_DEPTH), projDepth = stackDepth(GL_PROJECTION_STACK_DEPTH);
	mapFrame();
	EXPECT_EQ(GL_NO_ERROR, glGetError());
	EXPECT_EQ(modelDepth, stackDepth(GL_MODELVIEW_STACK_DEPTH));
	EXPECT_EQ(projDepth, stackDepth(GL_PROJECTION_STACK_DEPTH));
	// Every node of the fixture is on screen.
	for (MissionNode* n = level.nodeList; n; n = n->next) {
		EXPECT_GT(n->screenX, 20) << n->missionName;
		EXPECT_LT(n->screenX, W - 20) << n->missionName;
		EXPECT_GT(n->screenY, 20) << n->missionName;
		EXPECT_LT(n->screenY, H - 20) << n->missionName;
	}

	// The mouse on the current node: its label and "Click To Launch".
	MissionNode* home = level.currentNode;
	level.checkForMouseOverlap(home->screenX + 3, H - home->screenY, false, MODE_MISSION_MAP, nullptr);
	ASSERT_EQ(1, home->hover);
	mapFrame();
	EXPECT_EQ(GL_NO_ERROR, glGetError());
	snapshot("mission_map.png");
	std::vector<unsigned char> px = readRGB(W, H);

	auto red = [](const unsigned char* p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; };
	auto markerRed = [&](MissionNode* n) {
		return countPixels(px, n->screenX - 6, n->screenY - 6, n->screenX + 7, n->screenY + 7, red);
	};
	// Open nodes 2 and 3 glow bright red, locked 4..7 only dimly.
	for (int id : {2, 3}) EXPECT_GT(markerRed(level.findNodeByID(id)), 20) << "node " << id;
	for (int id : {4, 5, 6, 7}) EXPECT_LT(markerRed(level.findNodeByID(id)), 20) << "node " << id;
	auto dimRed = [](const unsigned char* p) { return p[0] > 50 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; };
	MissionNode* locked = level.findNodeByID(6);
	EXPECT_GT(countPixels(px, locked->screenX - 6, locked->screenY - 6, locked->screenX + 7, locked->screenY + 7, dimRed), 20);

	// The label box sits up and right of the node; its launch line pulses
	// in light text on the red.
	int lx = home->screenX + 15, ly = home->screenY + 30;
	EXPECT_GT(countPixels(px, lx + 160, ly - 10, lx + 185, ly + 10, red), 300);
	auto light = [](const unsigned char* p) { return p[0] > 100 && p[1] > 100 && p[2] > 100; };
	EXPECT_GT(countPixels(px, lx, ly - 30, lx + 190, ly - 12, light), 60);
	auto dark = [](const unsigned char* p) { return p[0] < 60 && p[1] < 60; };
	EXPECT_GT(countPixels(px, lx + 5, ly - 10, lx + 150, ly + 10, dark), 80) << "the name in black";

	// An edge runs between nodes 4 and 7: its middle is lit.
	MissionNode* a = level.findNodeByID(4);
	MissionNode* b = level.findNodeByID(7);
	int mx = (a->screenX + b->screenX) / 2, my = (a->screenY + b->screenY) / 2;
	EXPECT_GT(litPixels(px, mx - 3, my - 3, mx + 4, my + 4, W, 150), 10);

	// The cross-hair at the cursor.
	auto blue = [](const unsigned char* p) { return p[2] > 180 && p[2] > p[0] + 40; };
	EXPECT_GT(countPixels(px, level.cursorX - 10, level.cursorY - 1, level.cursorX - 4, level.cursorY + 1, blue), 3);
}

TEST_F(MissionMapGL, MarkerShipFliesToAnOpenNeighbour) {
	enterMap(FIX + "campaign_map.mission", PROGRESS);
	mapFrame();
	MissionNode* target = level.findNodeByID(3);
	Ship* ship = level.p1Ship;
	level.checkForMouseOverlap(target->screenX, H - target->screenY, true, MODE_MISSION_MAP, nullptr);
	ASSERT_EQ(target, level.currentNode);
	int ticks = 0;
	while ((ship->pos - target->pos).magnitude() > 150.0f && ticks < 500) {
		level.mapUpdate();
		ticks++;
	}
	EXPECT_LT(ticks, 500);
	mapFrame();
	EXPECT_EQ(GL_NO_ERROR, glGetError());
	snapshot("mission_map_flight.png");
	while ((ship->pos - target->pos).magnitude() > 1.0f && ticks < 1000) {
		level.mapUpdate();
		ticks++;
	}
	EXPECT_LT(ticks, 1000);
	EXPECT_FLOAT_EQ(0.0f, ship->engineGlowTarget);
}

// Nodes straight above each other and a map without planets: no star to
// centre on, edges with no side of their own. Nothing may turn to NaN.
TEST_F(MissionMapGL, MapWithoutPlanetsAndWithAVerticalEdge) {
	putFile("cfg/flat.mission",
	          "Ships:\nPlanets:\nsunPosition: 300.000000\t0.000000\t900.000000\n"
	          "node: 0.000000\t0.000000\t0.000000\tLevels/a.txt\t0\tBottom\n"
	          "node: 0.000000\t300.000000\t0.000000\tLevels/b.txt\t0\tTop\n"
	          "node: 200.000000\t0.000000\t0.000000\tLevels/c.txt\t0\tSide\n"
	          "node: 0.000000\t0.000000\t-4000.000000\tLevels/d.txt\t0\tBehind\n"
	          "edge: 2\t1\nedge: 3\t1\n");
	enterMap("cfg/flat.mission", PROGRESS);
	EXPECT_FLOAT_EQ(900.0f, level.sun.pos.z);
	mapFrame();
	EXPECT_EQ(GL_NO_ERROR, glGetError());
	std::vector<unsigned char> px = readRGB(W, H);
	// The equal-z edge 1-3 is drawn (once) and lit between its ends.
	MissionNode* a = level.findNodeByID(1);
	MissionNode* c = level.findNodeByID(3);
	int mx = (a->screenX + c->screenX) / 2, my = (a->screenY + c->screenY) / 2;
	EXPECT_GT(litPixels(px, mx - 2, my - 3, mx + 3, my + 4, W, 150), 5);
	// A node behind the camera is nowhere on the window, not mirrored onto it.
	MissionNode* behind = level.findNodeByID(4);
	EXPECT_LT(behind->screenX, -1000);
	level.checkForMouseOverlap(W / 2, H / 2, false, MODE_MISSION_MAP, nullptr);
	EXPECT_EQ(0, behind->hover);
	float m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	for (float v : m) EXPECT_TRUE(std::isfinite(v));
}

// The map's planets are lit by the star as everywhere else, however far the
// map camera is zoomed out: with the lighting program on, a planet seen
// from 6000 units (the camera's range reaches 7000) is as bright as from
// 1500 and shows its star-facing side, not a dark disk.
TEST_F(MissionMapGL, PlanetsAreLitAtEveryCameraDistance) {
	ASSERT_TRUE(useShader && programObject);
	putFile("cfg/far.mission",
	          "Ships:\nPlanets:\n"
	          "Planets/star.planet\t0.000000\t0.000000\t0.000000\t0.000000\t0.050000\t0.000000\t1.000000\t1.000000\t1.000000\t0.000000\n"
	          "Planets/mars.planet\t0.000000\t0.000000\t3000.000000\t0.000000\t0.000000\t0.000000\t4.000000\t4.000000\t4.000000\t0.000000\n"
	          "sunPosition: 0.000000\t0.000000\t0.000000\n"
	          "node: -2500.000000\t0.000000\t-2500.000000\tLevels/a.txt\t0\tFar Post\n");
	enterMap("cfg/far.mission", PROGRESS);
	Planet* planet = level.planetList->next;
	ASSERT_NE(nullptr, planet);
	Vector look(0, -50, 25);
	look.normalize();
	int brightness[2] = {0, 0};
	const float distances[2] = {1500.0f, 6000.0f};
	for (int i = 0; i < 2; i++) {
		camera = Vector(0, 0, 3000) - look * distances[i];
		mapFrame();
		EXPECT_EQ(GL_NO_ERROR, glGetError());
		snapshot(i == 0 ? "mission_map_planet_near.png" : "mission_map_planet_far.png");
		std::vector<unsigned char> px = readRGB(W, H);
		// The planet's disk, 120 units across, about the window's centre:
		// the brightest tenth of its inner half, the star-facing side.
		int r = (int)(0.5f * 120.0f / distances[i] / tanf(22.5f * 3.14159265f / 180.0f) * H / 2);
		std::vector<int> values;
		for (int y = H / 2 - r; y <= H / 2 + r; y++)
			for (int x = W / 2 - r; x <= W / 2 + r; x++) {
				const unsigned char* p = pixel(px, x, y);
				values.push_back(std::max(p[0], std::max(p[1], p[2])));
			}
		std::sort(values.rbegin(), values.rend());
		int n = std::max(1, (int)values.size() / 10), sum = 0;
		for (int k = 0; k < n; k++) sum += values[k];
		brightness[i] = sum / n;
	}
	printf("the planet's lit side: %d from 1500 units, %d from 6000\n", brightness[0], brightness[1]);
	EXPECT_GT(brightness[0], 80) << "the near planet's lit side";
	EXPECT_GT(brightness[1], brightness[0] * 85 / 100) << "near " << brightness[0] << ", far " << brightness[1];
}

TEST_F(MissionMapGL, BriefingTypesTheTextAndShowsWireframesAndButtons) {
	level.Load((FIX + "briefing_mission.txt").c_str());
	ASSERT_NE(nullptr, level.shipList);
	ASSERT_EQ(0, level.briefingCounter);
	level.fieldScroll = 0.6f;
	level.cursorX = 300;
	level.cursorY = 200;

	// The first frame types nothing.
	briefingBackground();
	level.drawWireframe();
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	EXPECT_EQ(GL_NO_ERROR, glGetError());
	EXPECT_EQ(1, level.briefingCounter);
	std::vector<unsigned char> px = readRGB(W, H);
	auto text = [](const unsigned char* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; };
	EXPECT_EQ(0, countPixels(px, 100, 420, 700, 580, text));

	// Five characters in: "abc" whole, the empty line costs nothing, then
	// "01" of the third line.
	for (int i = 0; i < BRIEFING_LINES; i++) level.briefing[i][0] = 0;
	snprintf(level.briefing[0], BRIEFING_LINE_SIZE, "abc");
	snprintf(level.briefing[2], BRIEFING_LINE_SIZE, "0123456789");
	level.briefingCounter = 5;
	briefingBackground();
	level.drawWireframe();
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	px = readRGB(W, H);
	// Line i's top is at 3 - 0.2 i units up, 10 units off in a 45 degree
	// view: about 560 - 15.7 i pixels; each character about 12 pixels.
	int line2Top = 560 - 31, left = 122;
	EXPECT_GT(countPixels(px, left, line2Top - 14, left + 24, line2Top + 2, text), 10) << "01 shows";
	EXPECT_EQ(0, countPixels(px, left + 30, line2Top - 14, left + 130, line2Top + 2, text)) << "2..9 not yet";
	EXPECT_GT(countPixels(px, left, 560 - 14, left + 36, 562, text), 10) << "abc shows";

	// The whole briefing, as it stands once typed out.
	level.Load((FIX + "briefing_mission.txt").c_str());
	level.briefingCounter = 1000;
	level.fieldScroll = 0.6f;
	briefingBackground();
	level.drawWireframe();
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	EXPECT_EQ(GL_NO_ERROR, glGetError());
	snapshot("briefing.png");
	px = readRGB(W, H);
	auto wire = [](const unsigned char* p) { return p[2] > 120 && p[2] > p[0] + 30 && p[0] > 40; };
	EXPECT_GT(countPixels(px, 150, 100, 800, 450, wire), 300) << "the ships as blue lines";
	EXPECT_GT(countPixels(px, 100, 420, 700, 580, text), 300) << "the briefing text";

	// The buttons are drawn where the clicks find them.
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glTranslatef(0, 0, -10);
	Vector lo = projectPoint(Vector(3.95f, -3.85f, 0)), hi = projectPoint(Vector(4.95f, -3.5f, 0));
	int cx = (int)((lo.x + hi.x) / 2), cy = (int)((lo.y + hi.y) / 2);
	auto outline = [](const unsigned char* p) { return p[0] > 150 && p[2] > 150; };
	EXPECT_GT(countPixels(px, cx - 5, (int)hi.y - 2, cx + 5, (int)hi.y + 2, outline), 3) << "Exit's top edge";
	EXPECT_STREQ("Exit", level.checkForMouseOverlap(cx, H - cy, true, MODE_BRIEFING, nullptr));
	Vector llo = projectPoint(Vector(2.05f, -3.85f, 0)), lhi = projectPoint(Vector(3.75f, -3.5f, 0));
	EXPECT_STREQ("Launch", level.checkForMouseOverlap((int)((llo.x + lhi.x) / 2), H - cy, true, MODE_BRIEFING, nullptr));
	EXPECT_GT(countPixels(px, (int)llo.x + 2, (int)llo.y + 2, (int)lhi.x - 2, (int)lhi.y - 2, text), 20) << "Launch label";
}

}  // namespace
