// The carrier's boarders drawn in a real GL context: alive with their
// exhaust flames, firing, with a shield glow, and exploding; and the wall
// panel's screen drawn into its texture at window sizes from 320 x 240 to
// 1920 x 1080. No GL errors, the state the scene expects afterwards.
// (The file name puts it after the frame reference suite: interior drawing
// writes the lighting program's switches behind the switch cache, which the
// reference frame would then see.)
#include "SceneFixture.h"

#include <cstring>

#include "Body.h"
#include "Enemy.h"
#include "ShipInterior.h"

namespace {

class EnemiesGL : public SceneGL {
protected:
	void SetUp() override {
		SceneGL::SetUp();
		struct stat st;
		if (stat("Enemies", &st) != 0) {
			ASSERT_EQ(0, symlink((DATA + "/Enemies").c_str(), "Enemies"));
		}
	}
};

void expectCleanState(const char* what) {
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError()) << what;
	EXPECT_FALSE(glIsEnabled(GL_BLEND)) << what;
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << what;
	GLboolean depthWrites = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
	EXPECT_TRUE(depthWrites) << what;
	GLint program = -1;
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	EXPECT_EQ(program, 0) << what;
	GLint mode = 0;
	glGetIntegerv(GL_MATRIX_MODE, &mode);
	EXPECT_EQ(mode, GL_MODELVIEW) << what;
	GLint polygon[2] = {0, 0};
	glGetIntegerv(GL_POLYGON_MODE, polygon);
	EXPECT_EQ(polygon[0], GL_FILL) << what;
}

// The boarders' own random source: the C library's sequence, which later
// suites' reference pictures depend on, is left alone.
int boarderRandom() {
	static unsigned int s = 12345;
	s = s * 1103515245u + 12345u;
	return (int)((s >> 16) & 0x7fff);
}

// One frame of the interior seen from eye toward at.
void interiorFrame(ShipInterior* in, Vector eye, Vector at, bool tick) {
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	setPerspective(45.0f, W, H, 0.1f, 2000.0f);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	gluLookAt(eye.x, eye.y, eye.z, at.x, at.y, at.z, 0, 1, 0);
	glEnable(GL_LIGHTING);
	glEnable(GL_DEPTH_TEST);
	glColor3f(1, 1, 1);
	if (tick) in->Update(false);
	in->Draw();
}

}  // namespace

TEST_F(EnemiesGL, BoardersDrawFireGlowAndExplode) {
	int missionState = 0, difficulty = 1;
	ShipInterior* in = new ShipInterior();
	in->Init(nullptr, nullptr, nullptr, nullptr, &missionState, &difficulty);
	in->enemyRandom = boarderRandom;
	Body body;
	in->Load("Levels/Talvok1Interior.txt", &body, "", 0);
	ASSERT_EQ(in->aliveEnemyCount(), 6);
	Enemy* walker = in->enemies;
	Enemy* floater = walker->next->next;
	ASSERT_TRUE(floater->floater);
	// The local body stands on the deck in front of the boarders: they see
	// it, wake and open fire.
	Vector eye(-30.0f, -19.5f, 90.0f);
	body.pos = eye;
	body.shipViewDir = Vector(0.45f, 0.05f, 1);
	body.shipViewDir.normalize();
	while (glGetError() != GL_NO_ERROR) {}
	for (int frame = 0; frame < 40; frame++) interiorFrame(in, eye, eye + body.shipViewDir, true);
	expectCleanState("awake and fighting");
	int bolts = 0;
	for (Enemy* e = in->enemies; e; e = e->next)
		for (int g = 0; g < e->weaponCount; g++)
			for (const EnemyBolt& b : e->guns[g].bolts) bolts += b.active ? 1 : 0;
	EXPECT_GT(bolts, 0);
	snapshot("boarders-firing.png");

	// A close look: the floater's shield flares on a hit, the walker blows up.
	Vector close = floater->pos + Vector(-3, 1, -6);
	floater->damage(10);
	interiorFrame(in, close, floater->pos, false);
	expectCleanState("shield glow");
	std::vector<unsigned char> px = readRGB(W, H);
	EXPECT_GT(litPixels(px, W / 2 - 80, H / 2 - 80, W / 2 + 80, H / 2 + 80, W), 1000);
	snapshot("boarder-shield.png");

	walker->damage(1000);
	ASSERT_EQ(walker->deathTimer, 1);
	Vector near = walker->pos + Vector(6, 2, 8);
	// It was out of sight before: wait for its query to find it again
	// (results come in a few frames behind) before the clock runs.
	for (int frame = 0; frame < 2000 && !walker->visibleLastFrame; frame++) interiorFrame(in, near, walker->pos, false);
	ASSERT_NE(walker->visibleLastFrame, 0u);
	for (int t = 1; t < 110; t++) {
		walker->Update();
		interiorFrame(in, near, walker->pos, false);
		if (t == 25) snapshot("boarder-explosion.png");
	}
	expectCleanState("explosion");
	delete in;
}

TEST_F(EnemiesGL, PanelScreenAtEveryWindowSize) {
	int missionState = 0, difficulty = 1;
	ShipInterior* in = new ShipInterior();
	in->Init(nullptr, nullptr, nullptr, nullptr, &missionState, &difficulty);
	ASSERT_NE(in->panelTexture, nullptr);
	in->pageCount = 1;
	snprintf(in->logPages[0][0], INTERIOR_LOG_LINE_SIZE, "%s", "CARRIER LOG - DAY 41");
	snprintf(in->logPages[0][2], INTERIOR_LOG_LINE_SIZE, "%s", "Boarders cut in through the lower hatch.");
	in->shopShipModels[0] = new Model();
	in->shopShipModels[0]->Load("Models/Aphex.obj");
	in->shopShipModels[1] = new Model();
	in->shopShipModels[1]->Load("Models/Eris.obj");
	struct Size {
		int w, h;
	} sizes[] = {{320, 240}, {640, 480}, {1024, 768}, {1920, 1080}};
	for (const Size& s : sizes) {
		OffscreenTarget t;
		ASSERT_TRUE(t.create(s.w, s.h));
		in->viewWidth = s.w;
		in->viewHeight = s.h;
		for (int kind : {PANEL_LOG, PANEL_SHOP}) {
			in->panelKind = (unsigned char)kind;
			in->pageIndex = 0;
			while (glGetError() != GL_NO_ERROR) {}
			in->drawTextures();
			std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) + (kind ? " shop" : " log");
			expectCleanState(what.c_str());
			// The copied square: the panel's blue with lighter text on it.
			int size = in->panelScreenSize();
			EXPECT_EQ(size, std::min(512, std::min(s.w, s.h)));
			GLint tw = 0;
			glBindTexture(GL_TEXTURE_2D, *in->panelTexture);
			glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
			EXPECT_EQ(tw, size) << what;
			std::vector<unsigned char> tex((size_t)size * size * 3);
			glPixelStorei(GL_PACK_ALIGNMENT, 1);
			glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, tex.data());
			glBindTexture(GL_TEXTURE_2D, 0);
			int background = 0, bright = 0;
			for (size_t i = 0; i < tex.size(); i += 3) {
				background += tex[i + 2] > 80 && tex[i + 2] < 120 && tex[i] < 40;
				bright += tex[i] > 120 && tex[i + 1] > 160;
			}
			EXPECT_GT(background, size * size / 2) << what;
			EXPECT_GT(bright, 20) << what;
			if (kind == PANEL_SHOP) {
				// The ship's wire frame turns in the middle of the screen,
				// between the prices above and the gauges below.
				int wire = 0, y0 = size * 35 / 100, y1 = size * 78 / 100;
				for (int y = y0; y < y1; y++)
					for (int x = 0; x < size; x++) {
						const unsigned char* p = &tex[((size_t)y * size + x) * 3];
						wire += p[0] > 120 && p[1] > 160;
					}
				EXPECT_GT(wire, (y1 - y0) * size / 100) << what << ": the ship";
			}
			if (s.w == 1024) {
				std::vector<unsigned char> rgb = tex;
				wxImage img(size, size);
				for (int y = 0; y < size; y++)
					memcpy(img.GetData() + (size_t)y * size * 3, &rgb[(size_t)(size - 1 - y) * size * 3], (size_t)size * 3);
				const char* dir = getenv("TALVOK_SNAPSHOT_DIR");
				if (dir && dir[0]) img.SaveFile(wxString((std::string(dir) + (kind ? "/panel-shop.png" : "/panel-log.png")).c_str()), wxBITMAP_TYPE_PNG);
			}
		}
		t.release();
	}
	glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
	glViewport(0, 0, W, H);
	delete in;
}
