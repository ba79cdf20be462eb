// The carrier's boarders drawn in a real GL context: alive with their
// exhaust flames, firing, with a shield glow, and exploding; the wall
// panel's screen drawn into its texture at window sizes from 320 x 240 to
// 1920 x 1080; and enemies as the interior editor shows them. No GL errors, the state the scene expects afterwards.
// (The file name puts it after the frame reference suite: interior drawing
// writes the lighting program's switches behind the switch cache, which the
// reference frame would then see.)
#include "SceneFixture.h"

#include <cstring>

#include "Body.h"
#include "Enemy.h"
#include "Light.h"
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

namespace {

// One editor frame of the interior from eye toward the origin, the marker
// pulse held still so that frames differ only where the scene does.
void editorFrame(ShipInterior* in, Vector eye) {
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	setPerspective(45.0f, W, H, 0.1f, 2000.0f);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, 0, 1, 0);
	glEnable(GL_LIGHTING);
	glEnable(GL_DEPTH_TEST);
	glColor3f(1, 1, 1);
	in->markerScale = 1.0f;
	in->DrawEditor();
	in->drawTool(eye);
	glFinish();
}

// Sum of the colour channels over a square of half-size r around window
// point c.
long sumAround(const std::vector<unsigned char>& px, Vector c, int r) {
	long sum = 0;
	for (int y = (int)c.y - r; y < (int)c.y + r; y++)
		for (int x = (int)c.x - r; x < (int)c.x + r; x++) {
			if (x < 0 || y < 0 || x >= W || y >= H) continue;
			const unsigned char* p = &px[((size_t)y * W + x) * 3];
			sum += p[0] + p[1] + p[2];
		}
	return sum;
}

}  // namespace

// The interior editor shows each spawn as its enemy standing at the spawn,
// the selected one blinking, with its gun markers in their orange; a marker
// added with the editor command is placed at the enemy's origin. No GL
// error, the state left as the scene expects. Kept as
// interior-editor-enemies.png.
TEST_F(EnemiesGL, EditorShowsSpawnsAsTheirEnemiesWithGunMarkers) {
	int missionState = 0, difficulty = 1;
	ShipInterior* in = new ShipInterior();
	in->Init(nullptr, nullptr, nullptr, nullptr, &missionState, &difficulty);
	in->viewWidth = W;
	in->viewHeight = H;
	// Nothing but the two enemies and a lamp behind the camera.
	in->pilotMarker.pos = in->exitMarker.pos = Vector(0, -500, 0);
	in->AddLight(1);
	Light* lamp = in->lightCursor;
	lamp->setPos(Vector(0, 6, 14));
	lamp->colour = Vector(1, 1, 1);
	lamp->attenuation = lamp->easedAttenuation = 0.002f;
	InteriorEnemySpawn* walker = in->AddEnemy("Enemies/walker.enemy");
	walker->setPos(Vector(-4, 0, 0));
	InteriorEnemySpawn* floater = in->AddEnemy("Enemies/floater.enemy");
	floater->setPos(Vector(4, 0, 0));
	in->selected = walker;
	in->addToObjectList(&in->selection, walker);
	ASSERT_TRUE(in->addMarkerToSelectedEnemy(1));
	in->calculateToolPosition();
	const Vector eye(0, 1.5f, 12);
	while (glGetError() != GL_NO_ERROR) {}

	// The walker fully shown (the pulse at 0), then blinked out (at pi/2).
	in->blinkPhase = -0.1f;
	editorFrame(in, eye);
	expectCleanState("editor frame");
	EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
	std::vector<unsigned char> shown = readRGB(W, H);
	snapshot("interior-editor-enemies.png");
	in->blinkPhase = 1.5707963f - 0.1f;
	editorFrame(in, eye);
	std::vector<unsigned char> blinked = readRGB(W, H);
	expectCleanState("blinked out");

	// The walker's hull, under its translucent gun markers (which stay).
	Vector hull = projectPoint(walker->pos + Vector(0.6f, 0.6f, 0));
	long shownSum = sumAround(shown, hull, 12), blinkedSum = sumAround(blinked, hull, 12);
	EXPECT_GT(shownSum - blinkedSum, 24 * 24 * 30) << "the selected enemy blinks";
	// The unselected floater is drawn as in play.
	EXPECT_GT(sumAround(blinked, projectPoint(floater->pos), 15), 30 * 30 * 60) << "the floater";

	// A gun marker's box reaches past the floater's side, where only the
	// marker is; on the other side of the model there is nothing.
	Enemy* f = in->enemyDefinition(floater);
	ASSERT_EQ(2, f->gunCount);
	Vector beside = projectPoint(floater->pos + Vector(1.5f, 0, 1.0f));
	EXPECT_GT(sumAround(shown, beside, 6), 12 * 12 * 30) << "the gun marker's box";
	Vector clear = projectPoint(floater->pos + Vector(-1.3f, 1.5f, 0));
	EXPECT_EQ(0, sumAround(shown, clear, 6)) << "beside the floater, away from its markers";

	// The drawing placed every marker in the world, the added one included.
	Enemy* w = in->enemyDefinition(walker);
	Matrix r = w->getRotationMatrix();
	for (int i = 0; i < w->gunCount; i++) {
		Vector at = w->pos + r * w->gunMarkers[i].offset;
		EXPECT_NEAR(at.x, w->gunMarkers[i].homePos.x, 1e-4) << i;
		EXPECT_NEAR(at.z, w->gunMarkers[i].homePos.z, 1e-4) << i;
	}
	ASSERT_EQ(1, w->exhaustCount);
	EXPECT_NEAR(walker->pos.x, w->exhaustMarkers[0].homePos.x, 1e-4);
	delete in;
}
