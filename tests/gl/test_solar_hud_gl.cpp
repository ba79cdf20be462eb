// The cockpit screens and the ship markers in a real GL context with the
// game's GL set-up: the three panel textures are filled every frame, the
// target screen is blank without a target, and the markers land on the
// ships the screen pass found.
#include "SceneFixture.h"

#include "Lazers.h"
#include "SolarSystemHud.h"
#include "glfont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

class SolarHudGL : public SceneGL {
protected:
	SolarSystem level;
	GLFONT font;
	Ship* own = nullptr;
	Ship* foe = nullptr;

	void SetUp() override {
		SceneGL::SetUp();
		plainLevel(level);
		ASSERT_EQ(1, glFontCreate(&font, "Textures/Promethian.glf", 0));
		level.mainFont = &font;
		own = level.AddShip("Fighter1.ship", Vector(0, 0, 0));
		foe = level.AddShip("Fighter1.ship", Vector(10, 5, -150));
		ASSERT_TRUE(own && foe);
		own->allegiance = ALLEGIANCE_SERVICE;
		foe->allegiance = ALLEGIANCE_HOSTILE;
		// Looking down -z from the origin, as spaceFrame's camera.
		own->forward = Vector(0, 0, -1);
		own->sideAxis = Vector(1, 0, 0);
		level.p1Ship = own;
	}
	void TearDown() override {
		for (unsigned int& t : level.panelScreenTextures)
			if (t) glDeleteTextures(1, &t);
		if (font.texture) glDeleteTextures(1, &font.texture);
		glFontDestroy(&font);
		endLevel(level);
	}

	// Pixels of a panel texture brighter than black, after checking it is
	// the 128 x 128 the cockpits expect.
	int litTexels(int screen) {
		unsigned int name = level.panelScreenTextures[screen];
		EXPECT_NE(0u, name);
		glBindTexture(GL_TEXTURE_2D, name);
		GLint w = 0, h = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
		EXPECT_EQ(128, w);
		EXPECT_EQ(128, h);
		std::vector<unsigned char> px(128 * 128 * 3);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		const char* dir = getenv("TALVOK_SNAPSHOT_DIR");
		if (dir && dir[0]) {
			wxImage img(128, 128);
			for (int y = 0; y < 128; y++)
				memcpy(img.GetData() + (size_t)y * 128 * 3, &px[(size_t)(127 - y) * 128 * 3], 128 * 3);
			img.SaveFile(wxString::Format("%s/panel-screen-%d.png", dir, screen + 1), wxBITMAP_TYPE_PNG);
		}
		return litPixels(px, 0, 0, 128, 128, 128, 30);
	}
};

}  // namespace

TEST_F(SolarHudGL, CockpitScreensFillTheirTextures) {
	own->targetShip = foe;
	foe->viewerDistance = 150;	// on the radar
	level.drawTextures();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	const char* names[3] = {"radar", "own ship", "target"};
	int lit[3];
	for (int i = 0; i < 3; i++) {
		lit[i] = litTexels(i);
		EXPECT_GT(lit[i], 60) << names[i];
	}
	// The frame is left clear for the scene.
	std::vector<unsigned char> px = readRGB(W, H);
	EXPECT_EQ(0, litPixels(px, 0, 0, W, H, W, 0));
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

	// Without a target that screen is blank; the others still show.
	own->targetShip = nullptr;
	level.drawTextures();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_EQ(0, litTexels(2));
	EXPECT_GT(litTexels(0), 60);
	EXPECT_GT(litTexels(1), 60);

	// A ship with no shield, no hull maximum and launchers only still
	// draws its screen.
	foe->maxShield = 0;
	foe->maxHull = 0;
	foe->laserCount = 0;
	foe->currentWeaponSet = 9;
	level.p1Ship = foe;
	foe->targetShip = own;
	level.drawTextures();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_GT(litTexels(1), 20);
	EXPECT_GT(litTexels(2), 60);
	level.p1Ship = own;
}

// The screens are drawn side by side in a wide window and one after another
// in a narrow one: the textures come out the same either way, and nothing
// of one screen shows on another.
TEST_F(SolarHudGL, CockpitScreensTheSameInANarrowWindow) {
	own->targetShip = foe;
	foe->viewerDistance = 150;
	auto texels = [&](int screen) {
		std::vector<unsigned char> px(128 * 128 * 3);
		glBindTexture(GL_TEXTURE_2D, level.panelScreenTextures[screen]);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		return px;
	};
	std::vector<unsigned char> wide[3], narrow[3];
	for (int width : {W, 300}) {
		level.viewWidth = width;
		glViewport(0, 0, width, H);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		level.drawTextures();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		for (int i = 0; i < 3; i++) (width == W ? wide : narrow)[i] = texels(i);
		std::vector<unsigned char> px = readRGB(W, H);
		EXPECT_EQ(0, litPixels(px, 0, 0, W, H, W, 0)) << "width " << width;
		EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
	}
	level.viewWidth = W;
	glViewport(0, 0, W, H);
	for (int i = 0; i < 3; i++) {
		EXPECT_GT(litPixels(wide[i], 0, 0, 128, 128, 128, 30), 60) << "screen " << i;
		// Placed elsewhere in the frame, edges may round one step apart.
		int most = 0;
		for (size_t k = 0; k < wide[i].size() && k < narrow[i].size(); k++)
			most = std::max(most, abs((int)wide[i][k] - (int)narrow[i][k]));
		EXPECT_LE(most, 1) << "screen " << i;
	}
}

// A status screen is drawn again only when what it shows changed: a mark
// painted into its texture stays while nothing changes and is gone once the
// hull, the shield, the laser charge or the target changes. The radar is
// drawn every frame.
TEST_F(SolarHudGL, StatusScreensRedrawnOnlyOnChange) {
	own->targetShip = foe;
	foe->viewerDistance = 150;
	level.drawTextures();
	std::vector<unsigned char> red(128 * 128 * 3);
	for (size_t k = 0; k < red.size(); k += 3) red[k] = 255;
	auto mark = [&](int screen) {
		glBindTexture(GL_TEXTURE_2D, level.panelScreenTextures[screen]);
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 128, 128, GL_RGB, GL_UNSIGNED_BYTE, red.data());
		glBindTexture(GL_TEXTURE_2D, 0);
	};
	auto marked = [&](int screen) {
		std::vector<unsigned char> px(128 * 128 * 3);
		glBindTexture(GL_TEXTURE_2D, level.panelScreenTextures[screen]);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		return px == red;
	};
	struct Case {
		const char* change;
		std::function<void()> apply;
		bool ownRedrawn, targetRedrawn;
	} cases[] = {
		{"nothing", [] {}, false, false},
		{"own hull", [&] { own->currentHull--; }, true, false},
		{"own shield", [&] { own->currentShield--; }, true, false},
		{"laser charge", [&] { own->laserCannons[0].charge *= 0.5f; }, true, false},
		{"target hull", [&] { foe->currentHull--; }, false, true},
		{"no target", [&] { own->targetShip = nullptr; }, false, true},
		{"window size", [&] { level.viewHeight = H - 2; }, true, true},
	};
	ASSERT_GT(own->laserCount, 0);
	for (const Case& c : cases) {
		SCOPED_TRACE(c.change);
		for (int i = 0; i < 3; i++) mark(i);
		c.apply();
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		level.drawTextures();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		EXPECT_FALSE(marked(0)) << "radar";
		EXPECT_EQ(!c.ownRedrawn, marked(1)) << "own ship";
		EXPECT_EQ(!c.targetRedrawn, marked(2)) << "target";
	}
	level.viewHeight = H;
}

TEST_F(SolarHudGL, MarkersLandOnTheShipsInView) {
	Ship* second = level.AddShip("Fighter1.ship", Vector(-30, -10, -200));
	ASSERT_NE(nullptr, second);
	second->allegiance = ALLEGIANCE_HOSTILE;
	for (int frame = 0; frame < 2; frame++) {
		spaceFrame(level);
		level.getShipScreenPositions(Vector(0, 0, 0), Vector(0, 0, -1));
	}
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	ASSERT_GE(foe->screenY, -899);
	ASSERT_GE(second->screenY, -899);
	EXPECT_EQ(foe, own->targetShip);
	EXPECT_EQ(second, level.findNextTarget());
	// The marker sits on the projected centre.
	Vector win = projectPoint(foe->pos + foe->rotatedCenter);
	EXPECT_NEAR(win.x, foe->screenX, 1.0f);
	EXPECT_NEAR(win.y, foe->screenY, 1.0f);

	own->lockCounter = 60;	// locked: the bracket turns red
	level.targetUnseenTicks = 30;
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, W, 0, H, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_LIGHTING);
	level.drawShipHud();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_EQ(0, level.targetUnseenTicks);
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	snapshot("ship-markers.png");

	std::vector<unsigned char> px = readRGB(W, H);
	float s = H / 650.0f;
	auto count = [&](const Ship* ship, bool red) {
		int half = (int)(14 * s);
		int n = 0;
		for (int y = ship->screenY - half; y <= ship->screenY + half; y++)
			for (int x = ship->screenX - half; x <= ship->screenX + half; x++) {
				if (x < 0 || y < 0 || x >= W || y >= H) continue;
				const unsigned char* p = &px[((size_t)y * W + x) * 3];
				n += red ? (p[0] > 200 && p[1] < 120) : (p[1] > 200 && p[0] < 60);
			}
		return n;
	};
	EXPECT_GT(count(foe, true), (int)(40 * s));
	EXPECT_GT(count(second, false), (int)(40 * s));

	// The projection it leaves: 45 degrees, near 1, far 5000.
	GLdouble m[16];
	glGetDoublev(GL_PROJECTION_MATRIX, m);
	double f = 1.0 / tan(22.5 * M_PI / 180.0);
	EXPECT_NEAR(f, m[5], 1e-4);
	EXPECT_NEAR(f / ((double)W / H), m[0], 1e-4);
	EXPECT_NEAR(-(5000.0 + 1.0) / (5000.0 - 1.0), m[10], 1e-4);
}
