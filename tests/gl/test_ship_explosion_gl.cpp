// Dying ships on screen: a fighter and a capital ship drawn through their
// whole explosions by the level, one frame per tick, with the game's GL
// set-up and lighting program; a capital ship without a model; and the
// proxy box of a hidden missile, which only counts samples. With
// TALVOK_SNAPSHOT_DIR set, each explosion leaves a contact sheet there.
#include "SceneFixture.h"
#include "ShipExplosion.h"

namespace {

class ShipExplosionGL : public SceneGL {};

long brightness(const std::vector<unsigned char>& px) {
	long sum = 0;
	for (unsigned char c : px) sum += c;
	return sum;
}

// Pixels white in all three channels: light through the cracks.
int whitePixels(const std::vector<unsigned char>& px) {
	int n = 0;
	for (size_t i = 0; i + 2 < px.size(); i += 3) n += px[i] >= 250 && px[i + 1] >= 250 && px[i + 2] >= 250;
	return n;
}

// Frames of one explosion side by side, each a third of the window.
class ContactSheet {
public:
	wxImage sheet;
	int count = 0;
	int columns;

	ContactSheet(int frames, int cols) : columns(cols) {
		int rows = (frames + cols - 1) / cols;
		sheet = wxImage(cols * (W / 3), rows * (H / 3));
		sheet.Clear(40);
	}
	void add() {
		std::vector<unsigned char> px = readRGB(W, H);
		wxImage frame(W, H);
		unsigned char* out = frame.GetData();
		for (int y = 0; y < H; y++)
			for (int x = 0; x < W * 3; x++) out[(size_t)y * W * 3 + x] = px[(size_t)(H - 1 - y) * W * 3 + x];
		wxImage small = frame.Scale(W / 3 - 2, H / 3 - 2, wxIMAGE_QUALITY_HIGH);
		sheet.Paste(small, (count % columns) * (W / 3) + 1, (count / columns) * (H / 3) + 1);
		count++;
	}
	void save(const char* name) {
		const char* dir = getenv("TALVOK_SNAPSHOT_DIR");
		if (!dir || !dir[0]) return;
		EXPECT_TRUE(sheet.SaveFile(wxString((std::string(dir) + "/" + name).c_str()), wxBITMAP_TYPE_PNG)) << name;
	}
};

bool inList(int t, std::initializer_list<int> list) {
	for (int v : list)
		if (v == t) return true;
	return false;
}

}  // namespace

// A fighter breaks into its pieces under the flash from the first tick,
// fades over its last 50 and is gone at 200, without a GL error on any
// frame.
TEST_F(ShipExplosionGL, FighterBreaksUpUnderTheFlash) {
	SolarSystem level;
	plainLevel(level);
	srand(5);
	Ship* s = level.AddShip("Fighter1.ship", Vector());
	ASSERT_NE(s, nullptr);
	ASSERT_FALSE(s->isCapitalShip());
	ASSERT_FALSE(s->mesh->pieces.notBuilt);
	playerBase viewer;
	s->setPlayerBase(&viewer);
	s->setPos(Vector(0, 0, -(5.0f * extent(s) + 10.0f)));
	// Seen a little from above and the side.
	s->forward = Vector(0.6f, -0.3f, 0.74f);
	s->forward.normalize();
	s->sideAxis = s->forward.cross(s->forward, Vector(0, 1, 0));
	s->sideAxis.normalize();
	s->upAxis = s->sideAxis.cross(s->sideAxis, s->forward);
	s->spawnForward = s->forward;

	ContactSheet sheet(8, 4);
	spaceFrame(level);
	sheet.add();
	level.destroyShip(s);
	ASSERT_EQ(1, s->deathTimer);
	long light[206];
	for (int t = 1; t <= 205; t++) {
		ASSERT_EQ(t, s->deathTimer);
		spaceFrame(level);
		ASSERT_EQ((GLenum)GL_NO_ERROR, glGetError()) << "tick " << t;
		std::vector<unsigned char> px = readRGB(W, H);
		light[t] = brightness(px);
		if (inList(t, {3, 12, 30, 70, 120, 165, 190})) sheet.add();
		if (t == 40) snapshot("explosion-fighter-40.png");
		s->update();
	}
	sheet.save("explosion-fighter.png");
	for (int t = 1; t <= 199; t++) EXPECT_GT(light[t], 0) << "tick " << t;
	for (int t = 200; t <= 205; t++) EXPECT_EQ(0, light[t]) << "tick " << t;
	// The pieces flew apart: the last frames before the fade cover more
	// than the first.
	EXPECT_GT(s->pieceOffsets[0].magnitude(), 2.0f * extent(s));
	// Fading out over its last 50 ticks.
	EXPECT_LT(light[195], light[150] / 2);
	endLevel(level);
}

// A capital ship burns (its hull cracking with white light showing through
// and rays of fire growing in number), breaks at 250 under a growing flash,
// fades and is gone at 450; without a viewer it shows no rays.
TEST_F(ShipExplosionGL, CapitalShipBurnsBreaksAndFades) {
	SolarSystem level;
	plainLevel(level);
	srand(11);	// the same cut into pieces and fire points every run
	Ship* s = level.AddShip("icarus.ship", Vector());
	ASSERT_NE(s, nullptr);
	ASSERT_TRUE(s->isCapitalShip());
	ASSERT_NE(s->bayTexture, nullptr);
	playerBase viewer;
	s->setPlayerBase(&viewer);
	s->setPos(Vector(0, 0, -(2.2f * extent(s) + 10.0f)));
	s->forward = Vector(0.8f, -0.25f, 0.55f);
	s->forward.normalize();
	s->sideAxis = s->forward.cross(s->forward, Vector(0, 1, 0));
	s->sideAxis.normalize();
	s->upAxis = s->sideAxis.cross(s->sideAxis, s->forward);

	ContactSheet sheet(12, 4);
	spaceFrame(level);
	sheet.add();
	int whiteAlive = whitePixels(readRGB(W, H));
	level.destroyShip(s);
	long light[461];
	long withRays = 0, withoutRays = 0;
	int whiteBurning = 0;
	for (int t = 1; t <= 460; t++) {
		ASSERT_EQ(t, s->deathTimer);
		if (t == 200) {
			// The same frame without a viewer: no rays, the cracks alone.
			s->viewer = nullptr;
			spaceFrame(level);
			std::vector<unsigned char> px = readRGB(W, H);
			withoutRays = brightness(px);
			whiteBurning = whitePixels(px);
			snapshot("explosion-capital-cracks.png");
			s->viewer = &viewer;
		}
		spaceFrame(level);
		ASSERT_EQ((GLenum)GL_NO_ERROR, glGetError()) << "tick " << t;
		std::vector<unsigned char> px = readRGB(W, H);
		light[t] = brightness(px);
		if (t == 200) {
			withRays = light[t];
			snapshot("explosion-capital-burning.png");
		}
		if (t == 262) snapshot("explosion-capital-break.png");
		if (inList(t, {20, 80, 150, 220, 249, 256, 275, 300, 360, 420, 445})) sheet.add();
		s->update();
	}
	sheet.save("explosion-capital.png");
	for (int t = 1; t <= 449; t++) EXPECT_GT(light[t], 0) << "tick " << t;
	for (int t = 450; t <= 460; t++) EXPECT_EQ(0, light[t]) << "tick " << t;
	EXPECT_GT(withRays, withoutRays);
	EXPECT_GT(whiteBurning, whiteAlive + 100);
	// The flash fades away over the last hundred ticks.
	EXPECT_LT(light[445], light[350] / 3);
	// The state is left as the rest of the frame expects it.
	EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
	EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
	GLint cull = 0;
	glGetIntegerv(GL_CULL_FACE_MODE, &cull);
	EXPECT_EQ(GL_BACK, cull);
	endLevel(level);
}

// A capital ship whose model never loaded has no faces to burn from: it
// still plays its explosion through, flash and all, without a GL error.
TEST_F(ShipExplosionGL, CapitalShipWithoutFacesPlaysOn) {
	SolarSystem level;
	plainLevel(level);
	Ship* s = level.AddShip("nothere.ship", Vector(0, 0, -60));
	ASSERT_NE(s, nullptr);
	ASSERT_EQ(0, s->mesh->model.numFaces);
	s->AddDockingStation();
	s->bbMax = Vector(10, 10, 10);	// a size for the flash
	playerBase viewer;
	s->setPlayerBase(&viewer);
	level.destroyShip(s);
	long flash = 0;
	for (int t = 1; t <= 455; t++) {
		spaceFrame(level);
		ASSERT_EQ((GLenum)GL_NO_ERROR, glGetError()) << "tick " << t;
		if (t == 300) flash = brightness(readRGB(W, H));
		s->update();
	}
	EXPECT_GT(flash, 0);
	endLevel(level);
}

// A missile hidden last frame is re-tested with its box: the box counts
// samples but shows nothing, and the missile is drawn again the next frame.
TEST_F(ShipExplosionGL, HiddenMissileProxyBoxStaysInvisible) {
	ASSERT_TRUE(GLEW_ARB_occlusion_query);
	SolarSystem level;
	plainLevel(level);
	Ship* s = level.AddShip("Fighter1.ship", Vector(0, 0, -5000));
	ASSERT_NE(s, nullptr);
	ASSERT_EQ(1, s->launcherCount);
	Ship& m = s->missiles[0];
	ASSERT_NE(0u, m.queryId);
	m.respawn();
	m.setPos(Vector(0, 0, -20));
	m.trailLength = 0;
	m.query1Samples = 0;	// hidden last frame
	m.query1Issued = 0;
	auto frame = [&]() {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		setPerspective(45.0f, W, H, 1.0f, 20000.0f);
		s->drawMissiles();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		std::vector<unsigned char> px = readRGB(W, H);
		return litPixels(px, 0, 0, W, H, W, 2);
	};
	EXPECT_EQ(0, frame());
	EXPECT_EQ(1, m.query1Issued);
	GLboolean depthWrites = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
	EXPECT_TRUE(depthWrites);
	EXPECT_GT(frame(), 0);	// its box showed samples: drawn again
	EXPECT_GT(m.query1Samples, 0u);
	m.trailLength = 100;
	endLevel(level);
}
