// Ships on screen in a real GL context with the game's own GL set-up and
// lighting program: every shipped ship, occlusion culling, the shield
// flash and the engine flames.
#include "SceneFixture.h"

namespace {

class ShipDrawGL : public SceneGL {};

}  // namespace

// Every ship file of the data tree loads with its model and draws, with the
// ships it carries, inside its own box on screen and nowhere near the
// corners, without GL errors.
TEST_F(ShipDrawGL, EveryShippedShipDrawsWhereItStands) {
	std::vector<std::string> files = shippedShipFiles();
	ASSERT_GE(files.size(), 18u);
	for (const std::string& file : files) {
		SCOPED_TRACE(file);
		SolarSystem level;
		plainLevel(level);
		Ship* s = level.AddShip(file.c_str(), Vector(0, 0, 0));
		ASSERT_NE(s, nullptr);
		EXPECT_GT(s->mesh->model.numFaces, 0);
		EXPECT_NE(0u, s->mesh->model.displayList);
		// Far enough that the box spans about half the view height.
		float d = 2.5f * extent(s) + 5.0f;
		s->setPos(Vector(0, 0, -d));
		for (int tick = 0; tick < 3; tick++)
			for (Ship* t = level.shipList; t; t = t->nextShip) t->update();
		for (Ship* t = level.shipList; t; t = t->nextShip) t->engineGlow = 1.0f;
		spaceFrame(level);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		std::vector<unsigned char> px = readRGB(W, H);
		Rect r = screenRect(s);
		ASSERT_GT(r.area(), 0);
		EXPECT_GT(litPixels(px, r.x0, r.y0, r.x1, r.y1, W), r.area() / 30)
		    << "box " << r.x0 << "," << r.y0 << " .. " << r.x1 << "," << r.y1;
		int cw = W / 10, ch = H / 10;
		EXPECT_EQ(0, litPixels(px, 0, 0, cw, ch, W) + litPixels(px, W - cw, 0, W, ch, W) +
		                 litPixels(px, 0, H - ch, cw, H, W) + litPixels(px, W - cw, H - ch, W, H, W));
		endLevel(level);
	}
}

// A ship behind another is skipped from the frame after it disappears, its
// box is tested instead, and it is drawn again the frame after the box
// shows; the marker query follows a frame behind. Without queries every
// ship is drawn every frame.
TEST_F(ShipDrawGL, HiddenShipIsCulledAndComesBack) {
	ASSERT_TRUE(GLEW_ARB_occlusion_query);
	SolarSystem level;
	plainLevel(level);
	Ship* blocker = level.AddShip("blocker.ship", Vector(0, 0, -100));
	Ship* dart = level.AddShip("Fighter1.ship", Vector(0, 0, -300));
	ASSERT_TRUE(blocker && dart);
	ASSERT_NE(0u, dart->queryId);

	spaceFrame(level);	// drawn once, behind the blocker: no samples
	spaceFrame(level);	// culled: only its box is tested
	EXPECT_EQ(0u, dart->query1Samples);
	spaceFrame(level);
	EXPECT_EQ(0u, dart->query1Samples);
	EXPECT_EQ(0u, dart->query2Samples);
	EXPECT_GT(blocker->query1Samples, 0u);

	blocker->setPos(Vector(1000, 0, -100));
	spaceFrame(level);	// still culled; its box now shows
	EXPECT_EQ(0u, dart->query1Samples);
	EXPECT_EQ(0, litAround(dart->pos, 8));
	spaceFrame(level);	// back
	EXPECT_GT(dart->query1Samples, 0u);
	EXPECT_GT(litAround(dart->pos, 8), 0);
	EXPECT_GT(dart->query2Samples, 0u);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());

	// Without queries the blocker hides it by depth alone, and it stays
	// counted as seen.
	useOcclusionQuery = 0;
	blocker->setPos(Vector(0, 0, -100));
	for (int i = 0; i < 3; i++) spaceFrame(level);
	EXPECT_GT(dart->query1Samples, 0u);
	blocker->setPos(Vector(1000, 0, -100));
	spaceFrame(level);
	EXPECT_GT(litAround(dart->pos, 8), 0);
	useOcclusionQuery = 1;
	endLevel(level);
}

// The shield flash: for 30 ticks after a hit, while the shield is up, the
// sphere lit by GL_LIGHT7 at the hit; nothing once it is over, without a
// shield, or without the shield's texture or sphere (a shield raised in the
// editor), and never a GL error.
TEST_F(ShipDrawGL, ShieldFlashesAfterAHit) {
	SolarSystem level;
	plainLevel(level);
	Ship* s = level.AddShip("Fighter1.ship", Vector(0, 0, -40));
	ASSERT_NE(s, nullptr);
	ASSERT_NE(s->shieldTexture, nullptr);
	ASSERT_GT(s->shieldMesh.model.numFaces, 0);
	// Hit on the side facing the camera.
	s->shieldMesh.collisionPoint = Vector(0, 0, s->shieldBoxMax.z);
	s->shieldMesh.collisionNormal = Vector(0, 0, 1);

	auto flash = [&](int threshold) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		setPerspective(45.0f, W, H, 1.0f, 20000.0f);
		level.drawFields();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		std::vector<unsigned char> px = readRGB(W, H);
		return litPixels(px, 0, 0, W, H, W, threshold);
	};
	// The light moves out from the hit and fades on a small ship's shield.
	struct Case {
		int ticks, shield;
		bool shows;
	} cases[] = {{0, 60, true}, {15, 60, true}, {30, 60, true}, {31, 60, false}, {0, 0, false}};
	int bright[3] = {0, 0, 0};
	for (const Case& c : cases) {
		s->ticksSinceHit = c.ticks;
		s->currentShield = c.shield;
		int lit = flash(2);
		if (c.shows) {
			EXPECT_GT(lit, 200) << "ticks " << c.ticks;
			bright[c.ticks / 15] = flash(60);
		} else {
			EXPECT_EQ(0, lit) << "ticks " << c.ticks << " shield " << c.shield;
		}
	}
	EXPECT_GT(bright[0], 200);
	EXPECT_GT(bright[0], bright[1]);
	EXPECT_GE(bright[1], bright[2]);
	// The flash light starts at the hit point (in the eye's frame here).
	s->ticksSinceHit = 0;
	s->currentShield = 60;
	flash(2);
	float p[4];
	glGetLightfv(GL_LIGHT7, GL_POSITION, p);
	EXPECT_NEAR(s->pos.z + s->shieldBoxMax.z + 1.0f, p[2], 0.01f);
	EXPECT_TRUE(glIsEnabled(GL_LIGHT7));
	EXPECT_FALSE(glIsEnabled(GL_LIGHT1));

	// A ship without the texture or the sphere draws no flash.
	unsigned int* texture = s->shieldTexture;
	s->shieldTexture = nullptr;
	EXPECT_EQ(0, flash(2));
	s->shieldTexture = texture;
	Ship* bare = level.AddShip("blocker.ship", Vector(0, 0, -60));
	ASSERT_NE(bare, nullptr);
	EXPECT_EQ(nullptr, bare->shieldTexture);
	s->currentShield = 0;
	bare->currentShield = 50;
	bare->ticksSinceHit = 0;
	EXPECT_EQ(0, flash(2));
	endLevel(level);
}

// The flash's faces far from the hit are lit per vertex, those round it per
// pixel: on a fighter's tight flash and a carrier's wide one, close enough
// that the shield fills the view, the picture stays within two colour
// steps of the all-per-pixel one, the hit lit as brightly. Lit per vertex
// throughout, the hit would show the difference.
TEST_F(ShipDrawGL, ShieldFlashFarFacesLitPerVertexLookTheSame) {
	ASSERT_NE(0u, fieldProgramObject);
	ASSERT_NE(0u, fieldSmoothProgramObject);
	unsigned int perPixel = fieldProgramObject, smooth = fieldSmoothProgramObject;
	for (const char* file : {"Fighter1.ship", "Talvok1.ship"}) {
		SCOPED_TRACE(file);
		SolarSystem level;
		plainLevel(level);
		Ship* s = level.AddShip(file, Vector(0, 0, 0));
		ASSERT_NE(s, nullptr);
		s->setPos(Vector(0, 0, -1.2f * extent(s)));
		s->currentShield = 60;
		// Hit off-centre on the side facing the camera.
		Vector hit(0.3f * s->shieldBoxMax.x, 0.2f * s->shieldBoxMax.y, s->shieldBoxMax.z);
		s->shieldMesh.collisionPoint = hit;
		s->shieldMesh.collisionNormal = Vector(0, 0, 1);
		auto frame = [&](unsigned int near, unsigned int far) {
			fieldProgramObject = near;
			fieldSmoothProgramObject = far;
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			setPerspective(45.0f, W, H, 1.0f, 20000.0f);
			level.drawFields();
			EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
			return readRGB(W, H);
		};
		for (int ticks : {0, 12, 28}) {
			SCOPED_TRACE(ticks);
			s->ticksSinceHit = ticks;
			std::vector<unsigned char> reference = frame(perPixel, 0);
			std::vector<unsigned char> split = frame(perPixel, smooth);
			std::vector<unsigned char> allSmooth = frame(smooth, 0);
			int worst = 0, worstSmooth = 0, shown = 0;
			for (size_t i = 0; i < reference.size(); i++) {
				worst = std::max(worst, abs((int)split[i] - (int)reference[i]));
				worstSmooth = std::max(worstSmooth, abs((int)allSmooth[i] - (int)reference[i]));
				shown += reference[i] > 0;
			}
			EXPECT_GT(shown, (int)reference.size() / 8);	// the shield covers much of the view
			EXPECT_LE(worst, 2);
			if (ticks > 0) continue;
			EXPECT_GT(worstSmooth, 8);
			// The fresh hit is lit in the split picture.
			Vector win = projectPoint(s->pos - s->sideAxis * hit.x + s->upAxis * hit.y + s->forward * hit.z);
			int x = std::min(std::max((int)win.x, 0), W - 1), y = std::min(std::max((int)win.y, 0), H - 1);
			const unsigned char* p = &split[((size_t)y * W + x) * 3];
			EXPECT_GT(p[0] + p[1] + p[2], 60) << "at " << x << "," << y;
		}
		fieldProgramObject = perPixel;
		fieldSmoothProgramObject = smooth;
		endLevel(level);
	}
}

// Engine flames follow the engine glow: seen from the side, a thrusting
// ship's flames reach further back than an idle one's.
TEST_F(ShipDrawGL, FlamesGrowWithTheEngineGlow) {
	SolarSystem level;
	plainLevel(level);
	Ship* s = level.AddShip("Fighter1.ship", Vector(0, 0, -60));
	ASSERT_NE(s, nullptr);
	ASSERT_GT(s->exhaustCount, 0);
	// Nose to the right: the flames point left.
	s->forward = Vector(1, 0, 0);
	s->sideAxis = Vector(0, 0, 1);
	s->upAxis = Vector(0, 1, 0);
	auto behind = [&](float glow) {
		s->engineGlow = glow;
		spaceFrame(level);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		// Left of the ship's box.
		Vector tail = s->pos + s->forward * s->bbMin.z;
		Vector win = projectPoint(tail);
		std::vector<unsigned char> px = readRGB(W, H);
		return litPixels(px, 0, 0, std::max(0, (int)win.x - 2), H, W);
	};
	int idle = behind(0.1f);
	int thrust = behind(2.0f);
	EXPECT_GT(thrust, idle + 100);
	endLevel(level);
}
