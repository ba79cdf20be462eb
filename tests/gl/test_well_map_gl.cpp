// The gravity-well map drawn in a real GL context with the game's glow
// textures: the frame, the links, the wells by owner, the hovered well and
// the own ship land where the hover test says they are, in the full map
// and in the inset, and the drawing leaves the GL state as it found it.
// With TALVOK_SNAPSHOT_DIR set the frames are kept as PNG files.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Game.h"
#include "GravityWell.h"
#include "SceneRig.h"
#include "Ship.h"
#include "wxImageLoader.h"

namespace {

const int MW = 800, MH = 600;

struct RGB {
	int r, g, b;
};

// Pixel at window (x, y) counted from the top left, as the pointer is.
RGB pixelFromTop(const std::vector<unsigned char>& px, int x, int y) {
	int row = MH - 1 - y;
	const unsigned char* p = &px[((size_t)row * MW + x) * 3];
	return RGB{p[0], p[1], p[2]};
}

// The brightest pixel within a small square, for thin lines.
int brightestNear(const std::vector<unsigned char>& px, int x, int y, int reach) {
	int best = 0;
	for (int dy = -reach; dy <= reach; dy++)
		for (int dx = -reach; dx <= reach; dx++) {
			RGB c = pixelFromTop(px, x + dx, y + dy);
			best = std::max(best, c.r + c.g + c.b);
		}
	return best;
}

void keep(const char* name) {
	const char* dir = getenv("TALVOK_SNAPSHOT_DIR");
	if (dir && dir[0]) EXPECT_TRUE(savePNG(std::string(dir) + "/" + name, MW, MH)) << name;
}

GLint intState(GLenum which) {
	GLint v = -1;
	glGetIntegerv(which, &v);
	return v;
}

class WellMapGL : public ::testing::Test {
protected:
	static OffscreenTarget target;
	Game* g = nullptr;
	Ship ship;
	gravityWell *home = nullptr, *east = nullptr, *north = nullptr;

	static void SetUpTestSuite() {
		ASSERT_TRUE(target.create(MW, MH));
		while (glGetError() != GL_NO_ERROR) {}
	}
	static void TearDownTestSuite() { target.release(); }

	void SetUp() override {
		glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
		glViewport(0, 0, MW, MH);
		glDisable(GL_LIGHTING);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_BLEND);
		glDisable(GL_TEXTURE_2D);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		// A mid-grey scene behind the map shows its half-transparent fill.
		glClearColor(0.5f, 0.5f, 0.5f, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		g = new Game();
		g->viewWidth = MW;
		g->viewHeight = MH;
		g->solarSystem.cursorX = 0;
		g->solarSystem.cursorY = 0;
		std::string data = TALVOK_DATA_DIR;
		g->solarSystem.bigGlowTexture = loadImage((data + "/Textures/BigGlow3.bmp").c_str(), TEXTURE_LINEAR);
		g->solarSystem.hardGlowTexture = loadImage((data + "/Textures/HardGlow2.bmp").c_str(), TEXTURE_LINEAR);
		ASSERT_NE(nullptr, g->solarSystem.bigGlowTexture);
		ASSERT_NE(nullptr, g->solarSystem.hardGlowTexture);
		// Three areas: home (green) linked to east (blue) and north (grey).
		home = g->addWell(0, 0, 0, 0.08f);
		east = g->addWell(0.4f, 0, 0, 0.06f);
		north = g->addWell(0, 0.35f, 0, 0.05f);
		home->owner = 1;
		east->owner = 2;
		north->owner = 7;
		g->connectWell(home, east);
		g->connectWell(north, home);
		g->currentWell = home;
		// The own ship a little south-west of home's centre.
		ship.pos = Vector(-1600, 0, -1200);	// map (-0.04, -0.03) from home
		g->player.ship = &ship;
		while (glGetError() != GL_NO_ERROR) {}
	}
	void TearDown() override {
		for (unsigned int** t : {&g->solarSystem.bigGlowTexture, &g->solarSystem.hardGlowTexture}) {
			if (!*t) continue;
			glDeleteTextures(1, *t);
			delete *t;
			*t = nullptr;
		}
		g->player.ship = nullptr;
		delete g;
	}

	// Where the hover test puts a map point: the window pixel (from the top
	// left) that hovers a well centred there.
	void centreOf(const gravityWell* w, int mode, int* x, int* y) {
		WellMapViewport v(mode, MW, MH);
		float cx = v.x + v.width / 2 + w->pos.x * v.height + g->solarSystem.cursorX * v.height / MH;
		float cy = v.y + v.height / 2 + w->pos.y * v.height + g->solarSystem.cursorY * v.height / MH;
		*x = (int)lroundf(cx);
		*y = (int)lroundf(MH - cy);
	}

	std::vector<unsigned char> draw(int mode) {
		GLint projDepth = intState(GL_PROJECTION_STACK_DEPTH), viewDepth = intState(GL_MODELVIEW_STACK_DEPTH);
		g->overlay = mode == 1 ? OVERLAY_WELL_INSET : OVERLAY_WELL_FULL;
		g->drawWellMap(mode);
		EXPECT_EQ(GL_NO_ERROR, glGetError());
		EXPECT_EQ(projDepth, intState(GL_PROJECTION_STACK_DEPTH));
		EXPECT_EQ(viewDepth, intState(GL_MODELVIEW_STACK_DEPTH));
		GLint vp[4];
		glGetIntegerv(GL_VIEWPORT, vp);
		EXPECT_EQ(0, vp[0]);
		EXPECT_EQ(0, vp[1]);
		EXPECT_EQ(MW, vp[2]);
		EXPECT_EQ(MH, vp[3]);
		EXPECT_FALSE(glIsEnabled(GL_BLEND));
		GLint poly[2];
		glGetIntegerv(GL_POLYGON_MODE, poly);
		EXPECT_EQ(GL_FILL, poly[0]);
		return readRGB(MW, MH);
	}
};

OffscreenTarget WellMapGL::target;

}  // namespace

TEST_F(WellMapGL, FullMapShowsWellsByOwnerLinksAndTheShip) {
	std::vector<unsigned char> px = draw(2);
	keep("well_map_full.png");
	int x, y;
	centreOf(home, 2, &x, &y);
	RGB c = pixelFromTop(px, x, y);
	EXPECT_GT(c.g, c.r + 40) << "home is green";
	EXPECT_GT(c.g, c.b + 40);
	centreOf(east, 2, &x, &y);
	c = pixelFromTop(px, x, y);
	EXPECT_GT(c.b, c.r + 40) << "east is blue";
	EXPECT_GT(c.b, c.g + 40);
	centreOf(north, 2, &x, &y);
	c = pixelFromTop(px, x, y);
	EXPECT_LT(abs(c.r - c.g) + abs(c.g - c.b), 30) << "north is grey";
	EXPECT_GT(c.r, 75);	// brighter than the darkened scene (64)
	// The links run between the wells: white halfway along.
	int hx, hy, ex, ey, nx, ny;
	centreOf(home, 2, &hx, &hy);
	centreOf(east, 2, &ex, &ey);
	centreOf(north, 2, &nx, &ny);
	EXPECT_GT(brightestNear(px, (hx + ex) / 2, (hy + ey) / 2, 1), 700);
	EXPECT_GT(brightestNear(px, (hx + nx) / 2, (hy + ny) / 2, 1), 700);
	// No link between east and north.
	EXPECT_LT(brightestNear(px, (ex + nx) / 2, (ey + ny) / 2, 1), 300);
	// The own ship: a blue glow at its map position.
	Vector p;
	ASSERT_TRUE(g->wellMapShipPos(&p));
	gravityWell at;
	at.pos = p;
	centreOf(&at, 2, &x, &y);
	c = pixelFromTop(px, x, y);
	EXPECT_GT(c.b, c.r + 40) << "ship marker";
	// The frame: a white outline 1% in from the edge, the grey behind the
	// map darkened to half, untouched outside.
	EXPECT_GT(brightestNear(px, 8, MH / 2 + 100, 1), 740);
	RGB inside = pixelFromTop(px, 60, 60), outside = pixelFromTop(px, 2, 2);
	EXPECT_NEAR(64, inside.r, 6);
	EXPECT_NEAR(128, outside.r, 6);
}

TEST_F(WellMapGL, InsetSitsInTheLowerRightQuarter) {
	std::vector<unsigned char> px = draw(1);
	keep("well_map_inset.png");
	int x, y;
	centreOf(home, 1, &x, &y);
	EXPECT_GT(x, MW / 2);
	EXPECT_GT(y, MH / 2);
	RGB c = pixelFromTop(px, x, y);
	EXPECT_GT(c.g, c.r + 40);
	centreOf(east, 1, &x, &y);
	c = pixelFromTop(px, x, y);
	EXPECT_GT(c.b, c.r + 40);
	// The other three quarters keep the scene.
	for (int qx = 0; qx < 2; qx++)
		for (int qy = 0; qy < 2; qy++) {
			if (qx == 1 && qy == 1) continue;
			int changed = 0;
			for (int yy = qy * MH / 2 + 10; yy < (qy + 1) * MH / 2 - 10; yy += 7)
				for (int xx = qx * MW / 2 + 10; xx < (qx + 1) * MW / 2 - 10; xx += 7) {
					RGB p = pixelFromTop(px, xx, yy);
					changed += abs(p.r - 128) > 4 || abs(p.g - 128) > 4 || abs(p.b - 128) > 4;
				}
			EXPECT_EQ(0, changed) << "quarter " << qx << "," << qy;
		}
}

// The pointer over a drawn well lights that well up, in both maps and with
// the map panned.
TEST_F(WellMapGL, HoveredWellIsTheOneUnderThePointer) {
	struct Case {
		int mode, panX, panY;
		const char* snapshot;
	} cases[] = {
		{2, 0, 0, "well_map_hover_full.png"},
		{2, 120, -60, "well_map_hover_panned.png"},
		{1, 0, 0, "well_map_hover_inset.png"},
		{1, -200, 100, "well_map_hover_inset_panned.png"},
	};
	for (const Case& c : cases) {
		glClear(GL_COLOR_BUFFER_BIT);
		g->solarSystem.cursorX = c.panX;
		g->solarSystem.cursorY = c.panY;
		g->overlay = c.mode == 1 ? OVERLAY_WELL_INSET : OVERLAY_WELL_FULL;
		int x, y;
		centreOf(east, c.mode, &x, &y);
		g->checkForMouseHover(x, y);
		ASSERT_EQ(1, g->findWellOver()) << c.snapshot;
		std::vector<unsigned char> px = draw(c.mode);
		keep(c.snapshot);
		RGB p = pixelFromTop(px, x, y);
		EXPECT_GT(p.g, p.r + 40) << c.snapshot;	// cyan
		EXPECT_GT(p.b, p.r + 40) << c.snapshot;
		centreOf(home, c.mode, &x, &y);
		p = pixelFromTop(px, x, y);
		EXPECT_GT(p.g, p.b + 40) << c.snapshot;	// still green
	}
}

TEST_F(WellMapGL, NothingIsDrawnOutsideAnArea) {
	g->currentWell = nullptr;
	std::vector<unsigned char> px = draw(2);
	int changed = 0;
	for (size_t i = 0; i < px.size(); i += 97) changed += abs(px[i] - 128) > 4;
	EXPECT_EQ(0, changed);
}
