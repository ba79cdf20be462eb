// The play frame with its cockpit HUD, in a real GL context: the free-play
// level through Game::drawGameScene in every camera mode, on foot, with a
// dying ship and in a station interior, at the game's window size and at
// odd ones (down to a single pixel). Frames must leave no GL error and no
// matrix or attribute left pushed; the flat cockpit screens, the flash,
// the bars, the prompts and the zoom show where they should.
#include "SceneFixture.h"

#include "LevelMarker.h"
#include "glfont.h"

namespace {

struct Size {
	int w, h;
};
const Size SIZES[] = {{950, 650}, {160, 120}, {1920, 1080}, {1, 1}};

const char* cameraName(int c) {
	return c == CAMERA_COCKPIT ? "cockpit" : (c == CAMERA_FRAMED ? "framed" : "chase");
}

GLint stackDepth(GLenum which) {
	GLint d = -1;
	glGetIntegerv(which, &d);
	return d;
}

// A plain 128 x 128 texture of one grey level, as the cockpit screens are.
GLuint plainTexture(unsigned char level) {
	std::vector<unsigned char> px(128 * 128 * 3, level);
	GLuint t = 0;
	glGenTextures(1, &t);
	glBindTexture(GL_TEXTURE_2D, t);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 128, 128, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	return t;
}

void freeHandle(unsigned int*& t) {
	if (!t) return;
	glDeleteTextures(1, t);
	delete t;
	t = nullptr;
}

long brightness(const std::vector<unsigned char>& px, int w, int x0, int y0, int x1, int y1) {
	long sum = 0;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++) {
			const unsigned char* p = &px[((size_t)y * w + x) * 3];
			sum += p[0] + p[1] + p[2];
		}
	return sum;
}

// Share of pure white pixels in a rectangle.
float whiteShare(const std::vector<unsigned char>& px, int w, int x0, int y0, int x1, int y1) {
	int n = 0, all = 0;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++, all++) {
			const unsigned char* p = &px[((size_t)y * w + x) * 3];
			n += p[0] == 255 && p[1] == 255 && p[2] == 255;
		}
	return all ? (float)n / (float)all : 0.0f;
}

// Pixels that differ by more than a little between two frames.
int changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int w, int x0, int y0, int x1,
            int y1) {
	int n = 0;
	for (int y = y0; y < y1; y++)
		for (int x = x0; x < x1; x++) {
			size_t i = ((size_t)y * w + x) * 3;
			int d = abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]);
			n += d > 60;
		}
	return n;
}

}  // namespace

// The free-play level loaded once with the fonts and HUD images; the
// player flies the fighter added at the origin.
class HudGL : public SceneGL {
protected:
	static Ship* own;

	static void SetUpTestSuite() {
		SceneGL::SetUpTestSuite();
		SolarSystem& level = game.solarSystem;
		level.EditorLevel::Init();
		level.InitDraw();
		ASSERT_TRUE(fillLevel(level, "Levels/Intro.txt", 0.6f));
		own = level.AddShip("Ships/Fighter1.ship", Vector(0, 0, 0));
		ASSERT_NE(own, nullptr);
		level.p1Ship = own;
		ASSERT_EQ(1, glFontCreate(&game.mainFont, "Textures/Promethian.glf", 0));
		ASSERT_EQ(1, glFontCreate(&game.menuFont, "Textures/whiterabbit", 0));
		seatFreshPlayer();
		Player& p = game.player;
		p.setLevel(&level, &game.interior);
		p.init(&level, &game.mainFont, &game.menuFont);
		p.menu = &game.menu;
		p.ship = own;
		p.tabKeyTexture = loadImage("Textures/tabkey.png");
		p.shiftKeyTexture = loadImage("Textures/shiftkey.png");
		p.healthBarTexture = loadImage("Textures/healthBar.png");
		p.shieldBarTexture = loadImage("Textures/shieldBar.png");
		p.ammoBarTexture = loadImage("Textures/ammoBar.png");
		ASSERT_TRUE(p.tabKeyTexture && p.healthBarTexture && p.shieldBarTexture && p.ammoBarTexture);
		game.menuVisible = false;
		for (Ship* s = level.shipList; s; s = s->nextShip) {
			s->engineGlow = 1.0f;
			s->ticksSinceHit = 31;
		}
		while (glGetError() != GL_NO_ERROR) {}
	}
	static void TearDownTestSuite() {
		Player& p = game.player;
		freeHandle(p.tabKeyTexture);
		freeHandle(p.shiftKeyTexture);
		freeHandle(p.healthBarTexture);
		freeHandle(p.shieldBarTexture);
		freeHandle(p.ammoBarTexture);
		p.ship = nullptr;
		p.mode = PLAYER_PILOTING;
		p.cameraMode = CAMERA_COCKPIT;
		for (unsigned int& t : game.solarSystem.panelScreenTextures) {
			if (t) glDeleteTextures(1, &t);
			t = 0;
		}
		glFontDestroy(&game.mainFont);
		glFontDestroy(&game.menuFont);
		endLevel(game.solarSystem);
		// The faces are gone: the next load must not take the set as shown.
		game.solarSystem.skyScape = -1;
		SceneGL::TearDownTestSuite();
	}
	void SetUp() override {
		SceneGL::SetUp();
		Player& p = game.player;
		p.mode = PLAYER_PILOTING;
		p.cameraMode = CAMERA_COCKPIT;
		p.body.flashCounter = 30;
		p.scoreFlashTimer = 0;
		p.hintAge = 100;
		game.interior.dockingAreas = nullptr;
		game.interior.pilotMarker.scale = Vector(0, 0, 0);
		game.solarSystem.rightButtonHeld = false;
		own->deathTimer = 0;
		game.setWH(W, H);
	}

	// Frames at a size, each checked for GL errors and balanced stacks.
	void frames(int w, int h, int count, const char* what) {
		GLint mv = stackDepth(GL_MODELVIEW_STACK_DEPTH), pr = stackDepth(GL_PROJECTION_STACK_DEPTH);
		GLint at = stackDepth(GL_ATTRIB_STACK_DEPTH);
		for (int i = 0; i < count; i++) {
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			game.drawGameScene();
		}
		glFinish();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError()) << what << " at " << w << "x" << h;
		EXPECT_EQ(mv, stackDepth(GL_MODELVIEW_STACK_DEPTH)) << what;
		EXPECT_EQ(pr, stackDepth(GL_PROJECTION_STACK_DEPTH)) << what;
		EXPECT_EQ(at, stackDepth(GL_ATTRIB_STACK_DEPTH)) << what;
	}
};

Ship* HudGL::own = nullptr;

// Framed and chase views lay the three cockpit screens over the window's
// corners, scaled with its height; the cockpit view does not. It runs
// first, before the HUD's animations are switched on. The
// screens are drawn over the same view as the cockpit frame, so the framed
// frame differs from it inside the screens' squares only.
TEST_F(HudGL, FlatCockpitScreensOnlyOutsideTheCockpit) {
	Player& p = game.player;
	Ship* aim = nullptr;
	for (Ship* s = game.solarSystem.shipList; s && !aim; s = s->nextShip)
		if (s != own && s->maxHull > 0 && s->mesh) aim = s;
	ASSERT_NE(aim, nullptr);
	own->targetShip = aim;
	own->lockCounter = 0;
	// Nothing that animates from frame to frame: hint, score panel, flash,
	// a fading cursor.
	p.hintAge = 100;
	p.scoreFlashTimer = 0;
	p.body.flashCounter = 30;
	p.steeringSource = 2;
	p.cursorAlpha = 0.0f;
	for (const Size& s : {SIZES[0], SIZES[2]}) {
		OffscreenTarget t;
		ASSERT_TRUE(t.create(s.w, s.h));
		game.setWH(s.w, s.h);
		float k = s.h / 650.0f;
		int status = (int)(130 * k), radar = (int)(200 * k);
		p.mode = PLAYER_PILOTING;
		p.cameraMode = CAMERA_COCKPIT;
		frames(s.w, s.h, 1, "cockpit");
		std::vector<unsigned char> cockpit = readRGB(s.w, s.h);
		// A second cockpit frame: what moves by itself from frame to frame.
		frames(s.w, s.h, 1, "cockpit again");
		std::vector<unsigned char> again = readRGB(s.w, s.h);
		p.cameraMode = CAMERA_FRAMED;
		frames(s.w, s.h, 1, "framed");
		std::vector<unsigned char> framed = readRGB(s.w, s.h);
		struct Square {
			const char* name;
			int x0, y0, x1, y1;
			bool screen;
		} squares[] = {{"status", 0, s.h - status, status, s.h, true},
		               {"target", s.w - status, s.h - status, s.w, s.h, true},
		               {"radar", 0, 0, radar, radar, true},
		               {"beside the status screen", status + 3, s.h - status, status + 10, s.h - 2, false}};
		for (const Square& q : squares) {
			int noise = changed(cockpit, again, s.w, q.x0, q.y0, q.x1, q.y1);
			int screen = changed(cockpit, framed, s.w, q.x0, q.y0, q.x1, q.y1);
			if (!q.screen)
				EXPECT_LE(screen, noise) << q.name;
			else
				EXPECT_GT(screen, 3 * noise + 500) << q.name;
		}
		// The chase view draws them as well, without a GL error.
		p.cameraMode = CAMERA_CHASE;
		frames(s.w, s.h, 1, "chase");
		t.release();
	}
	own->targetShip = nullptr;
	p.cameraMode = CAMERA_COCKPIT;
	glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
	glViewport(0, 0, W, H);
	game.setWH(W, H);
}

// Every camera mode, on foot and at a panel, with every HUD element
// switched on, at the game's size and at odd ones.
TEST_F(HudGL, EveryModeDrawsCleanlyAtAnySize) {
	Player& p = game.player;
	unsigned char levels[3] = {40, 80, 120};
	for (int i = 0; i < 3; i++) {
		unsigned int& t = game.solarSystem.panelScreenTextures[i];
		if (t) glDeleteTextures(1, &t);
		t = plainTexture(levels[i]);
	}
	int savedMouse = mouseMode;
	for (const Size& s : SIZES) {
		OffscreenTarget t;
		ASSERT_TRUE(t.create(s.w, s.h)) << s.w << "x" << s.h;
		game.setWH(s.w, s.h);
		for (int mouse : {MOUSE_LOOK, MOUSE_FOLLOW_ON}) {
			mouseMode = mouse;
			for (int cam : {CAMERA_COCKPIT, CAMERA_FRAMED, CAMERA_CHASE}) {
				p.mode = PLAYER_PILOTING;
				p.cameraMode = (unsigned char)cam;
				p.steeringSource = mouse == MOUSE_LOOK ? 1 : 2;
				p.body.flashCounter = 0;
				p.scoreFlashTimer = 250;
				p.hintAge = 0;
				snprintf(p.hintText, sizeof(p.hintText), "%s", "HINT");
				own->boostOverheated = cam == CAMERA_CHASE;
				own->shipState = cam == CAMERA_FRAMED ? SHIP_DOCKED : SHIP_FLYING;
				frames(s.w, s.h, 3, cameraName(cam));
			}
		}
		own->shipState = SHIP_FLYING;
		for (int mode : {PLAYER_WALKING, PLAYER_PANEL}) {
			for (bool zoom : {false, true}) {
				p.mode = mode;
				game.solarSystem.rightButtonHeld = zoom;
				game.interior.pilotMarker.pos = p.body.pos;
				game.interior.pilotMarker.scale = Vector(1, 1, 1);
				p.body.health = -5;
				p.body.shield = 150;
				// With the gun light on, the depth under the muzzle is read.
				gunLightOn = 1;
				HWeapon* gun = p.body.currentWeapon;
				gun->muzzleOffset[0] = -20.0f;	// z, y, x: ahead, low, right
				gun->muzzleOffset[1] = -3.0f;
				gun->muzzleOffset[2] = 4.0f;
				gun->muzzleDepth = -1.0f;
				frames(s.w, s.h, 2, mode == PLAYER_WALKING ? "walking" : "reading");
				gunLightOn = 0;
				EXPECT_GE(p.body.currentWeapon->muzzleDepth, 0.0f);
				EXPECT_LE(p.body.currentWeapon->muzzleDepth, 1.0f);
				p.body.health = 100;
				p.body.shield = 100;
			}
		}
		game.solarSystem.rightButtonHeld = false;
		game.interior.pilotMarker.scale = Vector(0, 0, 0);
		t.release();
	}
	mouseMode = savedMouse;
	glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
	glViewport(0, 0, W, H);
	game.setWH(W, H);
}


// A dying ship is watched from the chase camera without the HUD; a living
// one gets the HUD, whose flash fades one step per frame.
TEST_F(HudGL, DyingShipFrameHasNoHud) {
	Player& p = game.player;
	p.body.flashCounter = 0;
	p.body.flashColour = Vector(1, 0, 0);
	own->deathTimer = 5;
	frames(W, H, 1, "dying");
	EXPECT_EQ(0, p.body.flashCounter);
	own->deathTimer = 0;
	frames(W, H, 1, "living");
	EXPECT_EQ(1, p.body.flashCounter);
	// Full red over the whole view.
	std::vector<unsigned char> px = readRGB(W, H);
	const unsigned char* c = &px[((size_t)(H / 3) * W + W / 3) * 3];
	EXPECT_GT(c[0], 200);
	EXPECT_LT(c[1], 60);
	// It stops counting once it is out of sight.
	for (int i = 0; i < 12; i++) frames(W, H, 1, "fading");
	EXPECT_EQ(10, p.body.flashCounter);
}

// The bars fill with the body's health; the pilot prompt shows only in the
// seat.
TEST_F(HudGL, BarsAndSeatPromptOnFoot) {
	Player& p = game.player;
	p.mode = PLAYER_WALKING;
	auto frameLight = [&](int x0, int y0, int x1, int y1) {
		frames(W, H, 1, "walking");
		return brightness(readRGB(W, H), W, x0, y0, x1, y1);
	};
	// Health bar: x 10..75, y 10..200 at this height.
	p.body.health = 100;
	long full = frameLight(12, 60, 45, 190);
	p.body.health = -5;
	long empty = frameLight(12, 60, 45, 190);
	p.body.health = 100;
	EXPECT_GT(full, empty + 1000);

	// The prompt sits below the centre, about a sixth of the height up;
	// the text and the key image stand out.
	int y0 = H / 12, y1 = H / 5;
	game.interior.pilotMarker.pos = p.body.pos + Vector(10, 0, 0);
	game.interior.pilotMarker.scale = Vector(1, 1, 1);
	frames(W, H, 1, "away from the seat");
	std::vector<unsigned char> away = readRGB(W, H);
	frames(W, H, 1, "away from the seat");
	std::vector<unsigned char> again = readRGB(W, H);
	game.interior.pilotMarker.pos = p.body.pos;
	frames(W, H, 1, "in the seat");
	std::vector<unsigned char> seat = readRGB(W, H);
	// Against what changes from frame to frame anyway (the sun test
	// answers a frame late).
	int noise = changed(away, again, W, W / 4, y0, 3 * W / 4, y1);
	EXPECT_GT(changed(again, seat, W, W / 4, y0, 3 * W / 4, y1), noise + 300);
}

// Holding the right button while walking halves the field of view of both
// ranges; while piloting it does nothing.
TEST_F(HudGL, ZoomOnlyOnFoot) {
	Player& p = game.player;
	auto focal = [&]() {
		frames(W, H, 1, "zoom");
		float m[16];
		glGetFloatv(GL_PROJECTION_MATRIX, m);
		return m[5];
	};
	float normal = 1.0f / tanf(game.FOV / 2.0f * 3.14159265f / 180.0f);
	float zoomed = 1.0f / tanf(game.FOV / 4.0f * 3.14159265f / 180.0f);
	struct Case {
		int mode;
		bool held;
		float f;
	} cases[] = {{PLAYER_WALKING, false, normal},
	             {PLAYER_WALKING, true, zoomed},
	             {PLAYER_PILOTING, true, normal},
	             {PLAYER_PILOTING, false, normal}};
	for (const Case& c : cases) {
		p.mode = c.mode;
		game.solarSystem.rightButtonHeld = c.held;
		EXPECT_NEAR(c.f, focal(), 1e-3f) << c.mode << " " << c.held;
	}
	game.solarSystem.rightButtonHeld = false;
}

// A station interior (one with docking areas) draws in a single range and
// never lays the flat screens over it, whatever the camera.
TEST_F(HudGL, StationInteriorUsesOneRange) {
	Player& p = game.player;
	for (unsigned int& t : game.solarSystem.panelScreenTextures)
		if (!t) t = plainTexture(255);
	LevelMarker bay;
	game.interior.dockingAreas = &bay;
	for (int cam : {CAMERA_COCKPIT, CAMERA_FRAMED, CAMERA_CHASE}) {
		p.cameraMode = (unsigned char)cam;
		frames(W, H, 2, cameraName(cam));
		std::vector<unsigned char> px = readRGB(W, H);
		EXPECT_LT(whiteShare(px, W, 2, H - 128, 128, H - 2), 0.5f) << cameraName(cam);
		EXPECT_LT(whiteShare(px, W, 2, 2, 198, 198), 0.5f) << cameraName(cam);
		// The single range's far plane is 5000.
		float m[16];
		glGetFloatv(GL_PROJECTION_MATRIX, m);
		float farPlane = m[14] / (m[10] + 1.0f);
		EXPECT_NEAR(5000.0f, farPlane, 50.0f) << cameraName(cam);
	}
	game.interior.dockingAreas = nullptr;
}

// The cockpit view of a fighter with its interior: the modelled cockpit
// stands around the view, each of the three screens on its own material
// shows its own texture, and the framed view draws none of it. Kept as
// cockpit-view.png with TALVOK_SNAPSHOT_DIR set.
TEST_F(HudGL, CockpitViewShowsTheModelledCockpitAndItsScreens) {
	Player& p = game.player;
	Body& b = p.body;
	const Vector savedPos = b.pos, savedEye = b.eyeOffset;
	const float savedYaw = b.yaw, savedPitch = b.pitch;
	// Each screen in turn bright magenta, the others black.
	GLuint black = plainTexture(0), magenta = 0;
	{
		std::vector<unsigned char> px(128 * 128 * 3, 0);
		for (size_t i = 0; i < px.size(); i += 3) px[i] = px[i + 2] = 255;
		glGenTextures(1, &magenta);
		glBindTexture(GL_TEXTURE_2D, magenta);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 128, 128, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
	}
	unsigned int screens[3] = {black, black, black};
	for (int i = 0; i < 3; i++) game.interior.panelScreenTextures[i] = &screens[i];
	game.interior.Load("Levels/FighterInterior.txt", &b, "", 0);
	ASSERT_NE(nullptr, game.interior.platforms);
	game.interior.InitPiloting();
	for (int i = 0; i < 30; i++) game.interior.Update(false);	// the eye eases into the seat
	p.mode = PLAYER_PILOTING;
	p.hintAge = 100;
	p.scoreFlashTimer = 0;
	p.body.flashCounter = 30;

	auto magentaPixels = [](const std::vector<unsigned char>& px) {
		int n = 0;
		for (size_t i = 0; i + 2 < px.size(); i += 3)
			n += px[i] > 2 * px[i + 1] + 40 && px[i + 2] > 2 * px[i + 1] + 40;
		return n;
	};
	p.cameraMode = CAMERA_COCKPIT;
	frames(W, H, 3, "cockpit, dark screens");
	std::vector<unsigned char> dark = readRGB(W, H);
	int none = magentaPixels(dark);
	for (int i = 0; i < 3; i++) {
		SCOPED_TRACE(i);
		screens[i] = magenta;
		frames(W, H, 2, "cockpit, one screen lit");
		if (i == 0) snapshot("cockpit-view.png");
		EXPECT_GT(magentaPixels(readRGB(W, H)), none + 1500);
		screens[i] = black;
	}
	// The cockpit frame and rails are drawn over the lower view.
	game.interior.Destroy();
	frames(W, H, 2, "cockpit without an interior");
	std::vector<unsigned char> bare = readRGB(W, H);
	EXPECT_GT(changed(dark, bare, W, 0, 0, W, H / 3), W * H / 12);

	// The framed view leaves the modelled cockpit out.
	game.interior.Load("Levels/FighterInterior.txt", &b, "", 0);
	game.interior.InitPiloting();
	screens[0] = screens[1] = screens[2] = magenta;
	p.cameraMode = CAMERA_FRAMED;
	frames(W, H, 2, "framed");
	EXPECT_LT(magentaPixels(readRGB(W, H)), none + 50);

	p.cameraMode = CAMERA_COCKPIT;
	game.interior.Destroy();
	for (int i = 0; i < 3; i++) game.interior.panelScreenTextures[i] = nullptr;
	glDeleteTextures(1, &black);
	glDeleteTextures(1, &magenta);
	b.pos = savedPos;
	b.eyeOffset = savedEye;
	b.yaw = savedYaw;
	b.pitch = savedPitch;
	b.cameraOffset = Vector();
	b.yawOffsetTarget = b.pitchOffsetTarget = b.yawOffset = b.pitchOffset = 0.0f;
}

// The hand weapon as the player holds it on foot in the fighter's cockpit:
// drawn over the scene at the lower right, each of the three guns its own
// model, lit by the interior's lights, its muzzle flash at the muzzle;
// once seated it is lowered out of view, and the chase view never draws
// it. The weapon clears the depth buffer and nothing after it writes
// depth, so what is nearer than the far plane after a frame is the weapon.
// Kept as weapon-view-*.png with TALVOK_SNAPSHOT_DIR set.
TEST_F(HudGL, HandWeaponInViewOnFootOnly) {
	Player& p = game.player;
	Body& b = p.body;
	const Vector savedPos = b.pos, savedEye = b.eyeOffset;
	HWeapon* savedWeapon = b.currentWeapon;
	GLuint black = plainTexture(0);
	unsigned int screens[3] = {black, black, black};
	for (int i = 0; i < 3; i++) game.interior.panelScreenTextures[i] = &screens[i];
	game.interior.Load("Levels/FighterInterior.txt", &b, "", 0);
	ASSERT_NE(nullptr, game.interior.platforms);
	ASSERT_GT(game.interior.lightCount, 0);
	p.mode = PLAYER_WALKING;
	p.cameraMode = CAMERA_COCKPIT;
	b.yaw = 1.57f;	// along the fighter's nose
	b.pitch = 0.0f;
	for (int i = 0; i < 10; i++) game.interior.Update(false);	// standing

	// At rest in the hand, or lowered as the seat and a switch lower it.
	auto hold = [](HWeapon* w, bool lowered) {
		w->hand = w->handTarget = w->handRest;
		w->recoil = w->recoilTarget = lowered ? Vector(0, -12, 10) : Vector();
		w->sway = Vector();
		w->flashTicks = 0;
	};
	std::vector<float> depth((size_t)W * H);
	auto picture = [&](const char* what) {
		frames(W, H, 2, what);
		glReadPixels(0, 0, W, H, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
		return readRGB(W, H);
	};
	struct Weapon {
		int pixels = 0, outside = 0;	// outside the lower right quarter
		long light = 0;					// summed RGB of its pixels
	};
	auto weaponPixels = [&](const std::vector<unsigned char>& px) {
		Weapon w;
		for (int y = 0; y < H; y++)
			for (int x = 0; x < W; x++) {
				size_t i = (size_t)y * W + x;
				if (depth[i] >= 1.0f) continue;
				w.pixels++;
				w.outside += x < W / 2 || y >= H / 2;
				w.light += px[3 * i] + px[3 * i + 1] + px[3 * i + 2];
			}
		return w;
	};
	struct Gun {
		HWeapon* w;
		const char* file;
	} guns[] = {{&b.laserPistol, "weapon-view-pistol.png"},
	            {&b.plasmaGun, "weapon-view-plasma.png"},
	            {&b.chaingun, "weapon-view-chaingun.png"}};
	std::vector<std::vector<unsigned char>> held;
	for (const Gun& g : guns) {
		SCOPED_TRACE(g.file);
		b.currentWeapon = g.w;
		hold(g.w, true);
		EXPECT_EQ(0, weaponPixels(picture("weapon lowered")).pixels);
		hold(g.w, false);
		std::vector<unsigned char> inHand = picture("weapon in hand");
		snapshot(g.file);
		Weapon seen = weaponPixels(inHand);
		EXPECT_GT(seen.pixels, W * H / 30);
		EXPECT_LT(seen.outside, seen.pixels / 20);
		// Lit, not a dark silhouette against the cockpit.
		ASSERT_GT(seen.pixels, 0);
		EXPECT_GT(seen.light / seen.pixels, 150);

		// The muzzle flash lights the view around the muzzle.
		float m[16];
		glGetFloatv(GL_PROJECTION_MATRIX, m);
		Vector muzzle = (g.w->hand + g.w->recoil +
		                 Vector(g.w->muzzleOffset[2], g.w->muzzleOffset[1], g.w->muzzleOffset[0])) * 0.02f;
		float cx = m[0] * muzzle.x + m[8] * muzzle.z, cy = m[5] * muzzle.y + m[9] * muzzle.z, cw = -muzzle.z;
		int mx = (int)((cx / cw * 0.5f + 0.5f) * W), my = (int)((cy / cw * 0.5f + 0.5f) * H);
		ASSERT_TRUE(mx > 40 && mx < W - 40 && my > 40 && my < H - 40) << mx << " " << my;
		g.w->flashTicks = 2;
		std::vector<unsigned char> flash = picture("muzzle flash");
		g.w->flashTicks = 0;
		int brighter = 0;
		for (int y = std::max(0, my - 100); y < std::min(H, my + 100); y++)
			for (int x = std::max(0, mx - 100); x < std::min(W, mx + 100); x++) {
				size_t i = ((size_t)y * W + x) * 3;
				brighter += flash[i] + flash[i + 1] + flash[i + 2] > inHand[i] + inHand[i + 1] + inHand[i + 2] + 60;
			}
		EXPECT_GT(brighter, 1000);
		held.push_back(inHand);
	}
	// Switching weapons switches the model.
	for (size_t i = 0; i < held.size(); i++)
		for (size_t j = i + 1; j < held.size(); j++)
			EXPECT_GT(changed(held[i], held[j], W, W / 2, 0, W, H / 2), W * H / 80) << i << " " << j;
	GLint program = -1;
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	EXPECT_EQ(0, program);
	GLboolean depthWrites = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
	EXPECT_TRUE(depthWrites);
	EXPECT_FALSE(glIsEnabled(GL_BLEND));

	// Sitting down lowers the pistol out of view over the following ticks.
	b.currentWeapon = &b.laserPistol;
	hold(b.currentWeapon, false);
	p.switchPiloting();
	ASSERT_EQ(PLAYER_PILOTING, p.mode);
	for (int i = 0; i < 40; i++) game.interior.Update(false);
	for (int cam : {CAMERA_COCKPIT, CAMERA_FRAMED}) {
		p.cameraMode = (unsigned char)cam;
		EXPECT_EQ(0, weaponPixels(picture(cameraName(cam))).pixels) << cameraName(cam);
	}
	// The chase camera draws not even a raised weapon: the lower right
	// keeps the depth the near pass left there (only the flat screens in
	// the other corners write any).
	p.cameraMode = CAMERA_CHASE;
	hold(b.currentWeapon, false);
	Weapon chase = weaponPixels(picture("chase"));
	EXPECT_EQ(chase.outside, chase.pixels);

	p.mode = PLAYER_PILOTING;
	p.cameraMode = CAMERA_COCKPIT;
	game.interior.Destroy();
	for (int i = 0; i < 3; i++) game.interior.panelScreenTextures[i] = nullptr;
	glDeleteTextures(1, &black);
	b.currentWeapon = savedWeapon;
	hold(&b.laserPistol, false);
	b.pos = savedPos;
	b.eyeOffset = savedEye;
	b.yaw = 1.57f;
	b.pitch = 0.0f;
	b.cameraOffset = Vector();
	b.yawOffsetTarget = b.pitchOffsetTarget = b.yawOffset = b.pitchOffset = 0.0f;
}

// The inventory table (I) over play: one white row per item under the
// headings, names left of the quantity rule and counts right of it, the
// frame raising no GL error and leaving the state as play expects. Kept as
// inventory.png with TALVOK_SNAPSHOT_DIR set.
TEST_F(HudGL, InventoryTableListsTheItems) {
	Player& p = game.player;
	unsigned int savedBox = game.whiteBoxTexture;
	game.whiteBoxTexture = loadImageName("Textures/whiteBox.png");
	ASSERT_NE(0u, game.whiteBoxTexture);
	auto white = [](const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1) {
		int n = 0;
		for (int y = y0; y < y1; y++)
			for (int x = x0; x < x1; x++) {
				const unsigned char* c = &px[((size_t)y * W + x) * 3];
				n += c[0] > 230 && c[1] > 230 && c[2] > 230;
			}
		return n;
	};
	game.toggleInventory();
	ASSERT_EQ(OVERLAY_INVENTORY, game.overlay);
	frames(W, H, 1, "empty inventory");
	std::vector<unsigned char> empty = readRGB(W, H);

	Inventory& inv = p.body.inventory;
	for (const char* item : {"Key Card", "Medkit", "Key Card", "Key",
	                         "Reactor Access Override Key For The Lower Engine Deck Of The Carrier"})
		inv.addItem(item);
	frames(W, H, 1, "inventory");
	snapshot("inventory.png");
	std::vector<unsigned char> listed = readRGB(W, H);
	// Rows 0 to 3 run from 60 to 100 below the top.
	int rows0 = H - 100, rows1 = H - 55;
	EXPECT_GT(white(listed, 250, rows0, 495, rows1), white(empty, 250, rows0, 495, rows1) + 200);
	EXPECT_GT(white(listed, 550, rows0, 600, rows1), white(empty, 550, rows0, 600, rows1) + 20);
	// The long name stops before the rule: nothing new between it and the counts.
	EXPECT_LE(white(listed, 506, rows0, 548, rows1), white(empty, 506, rows0, 548, rows1));
	// Nothing below the last row.
	EXPECT_EQ(white(listed, 250, 200, 600, H - 110), white(empty, 250, 200, 600, H - 110));

	GLint program = -1;
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	EXPECT_EQ(0, program);
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

	game.toggleInventory();
	EXPECT_EQ(OVERLAY_NONE, game.overlay);
	inv.emptyInventory();
	glDeleteTextures(1, &game.whiteBoxTexture);
	game.whiteBoxTexture = savedBox;
}
