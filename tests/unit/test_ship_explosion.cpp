// Dying ships without GL: what each frame of an explosion shows, how the
// debris and the flash advance per drawn frame, where a capital ship
// burns, its fire rays, and the explosion sound of the level.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "ShipExplosion.h"
#include "SoundSystem.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

bool finiteVec(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Debris of a made-up mesh: piece i flies along a unit direction and spins
// by a known amount, so the per-frame steps can be checked by hand.
void fakePieces(CollisionStructure& cs) {
	for (int i = 0; i < 8; i++) {
		Vector d((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
		d.normalize();
		cs.pieces.pieceDirection[i] = d;
		cs.pieces.pieceSpin[i] = Vector(0.05f * (float)i, -1.0f, 2.45f);
		cs.pieces.pieceCentre[i] = d * 3.0f;
	}
}

}  // namespace

// The timeline of every kind of explosion, frame by frame.
TEST(ShipExplosion, SequenceOfFrames) {
	enum { FIGHTER, SHORT, CAPITAL, CAPITAL_UNSEEN };
	struct Case {
		int kind;
		int t;
		bool drawn, burning, tumbling;
		float fade;	// 1: not fading
		bool flash;
		float flashTime;
		int rays;
		float rayLength;
	} cases[] = {
		// A fighter: pieces and flash from the first tick, fading over 151..199.
		{FIGHTER, 0, false, false, false, 1, false, 0, 0, 1},
		{FIGHTER, 1, true, false, true, 1, true, 1, 0, 1},
		{FIGHTER, 150, true, false, true, 1, true, 150, 0, 1},
		{FIGHTER, 151, true, false, true, 0.98f, true, 151, 0, 1},
		{FIGHTER, 175, true, false, true, 0.5f, true, 175, 0, 1},
		{FIGHTER, 199, true, false, true, 0.02f, true, 199, 0, 1},
		{FIGHTER, 200, false, false, false, 1, false, 0, 0, 1},
		// A missile or turret: the short blast fades over 51..99.
		{SHORT, 50, true, false, true, 1, true, 50, 0, 1},
		{SHORT, 75, true, false, true, 0.5f, true, 75, 0, 1},
		{SHORT, 99, true, false, true, 0.02f, true, 99, 0, 1},
		{SHORT, 100, false, false, false, 1, false, 0, 0, 1},
		// A capital ship burns with one more ray every second tick, breaks
		// at 250, flashes from 251, its rays gone by 300, fading 351..449.
		{CAPITAL, 1, true, true, false, 1, false, 0, 0, 1},
		{CAPITAL, 3, true, true, false, 1, false, 0, 1, 1},
		{CAPITAL, 200, true, true, false, 1, false, 0, 100, 1},
		{CAPITAL, 249, true, true, false, 1, false, 0, 100, 1},
		{CAPITAL, 250, true, false, true, 1, false, 0, 100, 1},
		{CAPITAL, 251, true, false, true, 1, true, 1, 100, 0.98f},
		{CAPITAL, 275, true, false, true, 1, true, 25, 100, 0.5f},
		{CAPITAL, 299, true, false, true, 1, true, 49, 100, 0.02f},
		{CAPITAL, 300, true, false, true, 1, true, 50, 0, 1},
		{CAPITAL, 350, true, false, true, 1, true, 100, 0, 1},
		{CAPITAL, 351, true, false, true, 0.99f, true, 101, 0, 1},
		{CAPITAL, 449, true, false, true, 0.01f, true, 199, 0, 1},
		{CAPITAL, 450, false, false, false, 1, false, 0, 0, 1},
		// Without a viewer there is nothing for the rays to face.
		{CAPITAL_UNSEEN, 200, true, true, false, 1, false, 0, 0, 1},
		{CAPITAL_UNSEEN, 260, true, false, true, 1, true, 10, 0, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE("kind " + std::to_string(c.kind) + " t " + std::to_string(c.t));
		ExplosionFrame f = explosionFrame(c.t, c.kind >= CAPITAL, c.kind == SHORT, c.kind != CAPITAL_UNSEEN);
		EXPECT_EQ(c.drawn, f.drawn);
		EXPECT_EQ(c.burning, f.burning);
		EXPECT_EQ(c.tumbling, f.tumbling);
		EXPECT_EQ(c.fade != 1.0f, f.fading);
		EXPECT_NEAR(c.fade, f.fade, 1e-5);
		EXPECT_EQ(c.flash, f.flash);
		if (c.flash) EXPECT_FLOAT_EQ(c.flashTime, f.flashTime);
		EXPECT_EQ(c.rays, f.rays);
		if (c.rays > 0) EXPECT_NEAR(c.rayLength, f.rayLength, 1e-5);
	}
	// The draw dispatch and the frames agree on when anything shows.
	Ship fighter, missile, capital;
	missile.isTurret = 1;
	capital.AddDockingStation();
	for (int t = 0; t < 500; t++) {
		fighter.deathTimer = missile.deathTimer = capital.deathTimer = t;
		EXPECT_EQ(t > 0 && t <= 199, explosionFrame(fighter).drawn) << t;
		EXPECT_EQ(t > 0 && t <= 99, explosionFrame(missile).drawn) << t;
		EXPECT_EQ(t > 0 && t <= 449, explosionFrame(capital).drawn) << t;
	}
}

// A fighter's pieces drift out by 1.5 % of R and turn by their spin each
// drawn frame; the flash eases toward a target growing with the ticks.
// Nothing moves for a live ship or past the end.
TEST(ShipExplosion, FighterDebrisAndFlashPerFrame) {
	CollisionStructure cs;
	fakePieces(cs);
	Ship s;
	s.mesh = &cs;
	s.bbMax = Vector(6, 8, 0);	// R = 10
	s.explosionStep();
	for (int i = 0; i < 8; i++) EXPECT_EQ(0.0f, s.pieceOffsets[i].magnitude());
	EXPECT_EQ(0.0f, s.flashSize);

	s.destroy();
	s.explosionStep();
	EXPECT_FLOAT_EQ(10.15f, s.flashTarget);
	EXPECT_NEAR(10.15f - 10.15f / 1.1f, s.flashSize, 1e-5);
	for (int i = 0; i < 8; i++) {
		EXPECT_NEAR(0.15f, s.pieceOffsets[i].magnitude(), 1e-5);
		EXPECT_NEAR(cs.pieces.pieceSpin[i].x, s.pieceAngles[i].x, 1e-6);
	}
	// A frame drawn on each of ticks 1..199: 199 steps in all.
	while (s.deathTimer < 199) {
		s.update();
		s.explosionStep();
	}
	for (int i = 0; i < 8; i++) {
		EXPECT_NEAR(199 * 0.15f, s.pieceOffsets[i].magnitude(), 1e-2);
		EXPECT_NEAR(199 * 2.45f, s.pieceAngles[i].z, 1e-2);
	}
	EXPECT_FLOAT_EQ((199 * 0.015f + 1.0f) * 10.0f, s.flashTarget);
	EXPECT_NEAR(s.flashTarget - 1.5f, s.flashSize, 0.1f);	// eased a steady 1.5 behind
	// Over: no more motion.
	s.update();
	Vector last = s.pieceOffsets[3];
	float size = s.flashSize;
	s.explosionStep();
	EXPECT_EQ(last.x, s.pieceOffsets[3].x);
	EXPECT_EQ(size, s.flashSize);
	// The explosion radius of the tick: 0.1, shrinking by 1 % per tick.
	EXPECT_NEAR(10.0f * (1.0f - powf(0.99f, 199.0f)), s.explosionRadius, 1e-3);

	// A respawn puts everything back for the next death.
	s.respawn();
	EXPECT_EQ(0.0f, s.flashSize);
	EXPECT_EQ(1.0f, s.flashTarget);
	EXPECT_EQ(0.0f, s.pieceOffsets[3].magnitude());
	EXPECT_EQ(0.0f, s.pieceAngles[3].magnitude());
}

// A capital hull creeps apart without turning until the break; the first
// tumbling frame starts from the offsets of the last burning one, and the
// flash waits a tick longer.
TEST(ShipExplosion, CapitalBurnsThenBreaks) {
	CollisionStructure cs;
	fakePieces(cs);
	playerBase viewer;
	Ship s;
	s.mesh = &cs;
	s.viewer = &viewer;
	s.bbMax = Vector(0, 30, 40);	// R = 50
	s.AddDockingStation();
	s.destroy();
	struct Step {
		int t;
		float offset;	// piece distance after the frame
		bool turned;
		float flashTarget;
		float radius;	// explosionRadius at the frame
	} steps[] = {
		{1, 0.05f * 11, false, 1, 0.1f},
		{100, 0.05f * 110, false, 1, 0.1f + 99 * 0.01f},
		{249, 0.05f * 259, false, 1, 0.1f + 248 * 0.01f},
		{250, 0.05f * 259 + 0.75f, true, 1, 0.1f + 249 * 0.01f},
		{251, 0.05f * 259 + 1.5f, true, (0.015f + 1) * 50, 0.1f + 250 * 0.01f},
		{300, 0.05f * 259 + 51 * 0.75f, true, (50 * 0.015f + 1) * 50, 0.1f + 250 * 0.01f + 2 * 49},
	};
	// One frame drawn on every tick.
	for (const Step& st : steps) {
		SCOPED_TRACE(st.t);
		while (s.deathTimer < st.t) {
			s.explosionStep();
			s.update();
		}
		EXPECT_NEAR(st.radius, s.explosionRadius, 1e-3);
		s.explosionStep();
		for (int i = 0; i < 8; i++) EXPECT_NEAR(st.offset, s.pieceOffsets[i].magnitude(), 1e-3) << i;
		EXPECT_EQ(st.turned, s.pieceAngles[7].z != 0.0f);
		EXPECT_FLOAT_EQ(st.flashTarget, s.flashTarget);
		if (st.t <= 250) EXPECT_EQ(0.0f, s.flashSize);
		s.update();
	}
	// The camera shakes while it burns and after the blast.
	EXPECT_GT(viewer.shakeAmount, 0.0f);
}

// Fire points lie on the ship's own faces, pushed out from the model centre
// by the ship radius; a capital ship whose model has no faces (no model, or
// one that failed to load) still plays its explosion through, with a flash
// but nowhere to burn.
TEST(ShipExplosion, FirePointsComeFromFacesAndAFacelessShipPlaysOn) {
	CollisionStructure cs;
	std::string obj = boxObj(Vector(-10, -2, -20), Vector(10, 2, 20));
	meshFromText(&cs, obj);
	ASSERT_EQ(12, cs.model.numFaces);
	Ship s;
	s.mesh = &cs;
	s.calculateBounds();
	s.shipRadius = 5.0f;
	s.AddDockingStation();
	srand(7);
	s.destroy();
	for (int i = 0; i < SHIP_FIRE_POINTS; i++) {
		SCOPED_TRACE(i);
		bool onFace = false;
		for (int f = 0; f < cs.model.numFaces && !onFace; f++) {
			Vector v = cs.model.vertices[(size_t)(cs.model.faces[(size_t)f].vertexIndex[0] - 1)];
			Vector d = v - s.modelCenter;
			d.normalize();
			Vector p = v + d * 5.0f;
			onFace = (p - s.firePoints[i]).magnitude() < 1e-4f && (d - s.fireDirections[i]).magnitude() < 1e-5f;
		}
		EXPECT_TRUE(onFace);
		float m[16];
		EXPECT_TRUE(fireRayMatrix(s, i, Vector(0, 0, 500), 1.0f, m));
	}

	playerBase viewer;
	viewer.worldEyePos = Vector(0, 0, 300);
	Ship ghost;	// the shared empty mesh
	ASSERT_EQ(0, ghost.mesh->model.numFaces);
	ghost.viewer = &viewer;
	ghost.AddDockingStation();
	ghost.destroy();
	EXPECT_EQ(1, ghost.deathTimer);
	int flashes = 0;
	for (int t = 1; t <= 460; t++) {
		ExplosionFrame f = explosionFrame(ghost);
		EXPECT_EQ(t <= 449, f.drawn) << t;
		ghost.explosionStep();
		flashes += f.flash;
		for (int k = 0; k < f.rays; k++) {
			float m[16];
			EXPECT_FALSE(fireRayMatrix(ghost, k, viewer.worldEyePos, f.rayLength, m)) << k;
		}
		ASSERT_TRUE(finiteVec(ghost.pieceOffsets[0]) && std::isfinite(ghost.flashSize)) << t;
		ghost.update();
	}
	EXPECT_EQ(199, flashes);
	EXPECT_EQ(461, ghost.deathTimer);
}

// A fire ray lies along its point's outward direction, 2 ship radii long
// shrinking with the length factor, and turns about that axis to face the
// eye; near its line it bends away from the eye, and nothing turns NaN.
TEST(ShipExplosion, FireRayFacesTheEye) {
	Ship s;
	s.pos = Vector(100, 0, 0);
	s.shipRadius = 5.0f;
	s.scale = Vector(1, 2, 1);
	s.firePoints[0] = Vector(0, 10, 0);
	s.fireDirections[0] = Vector(0, 1, 0);
	struct Case {
		Vector eye;
		float length;
		float along;	// length of the ray axis W
		bool bent;	// W leans away from the eye
	} cases[] = {
		{Vector(100, 10, 500), 1.0f, 10.0f, false},
		{Vector(100, 10, 500), 0.5f, 5.0f, false},
		{Vector(-400, 40, 0), 1.0f, 10.0f, false},
		{Vector(100, 30, 5), 1.0f, 0, true},	// 5 from the line: bent
		{Vector(100, 30, 0), 1.0f, 0, true},	// on the line itself
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.eye.x + c.eye.z);
		float m[16];
		ASSERT_TRUE(fireRayMatrix(s, 0, c.eye, c.length, m));
		for (float v : m) ASSERT_TRUE(std::isfinite(v));
		Vector S(m[0], m[1], m[2]), V(m[4], m[5], m[6]), W(m[8], m[9], m[10]);
		EXPECT_EQ(Vector(0, 10, 0).y, m[13]);	// origin at the fire point
		EXPECT_EQ(1.0f, m[15]);
		if (!c.bent) {
			EXPECT_NEAR(c.along, W.y, 1e-4);
			EXPECT_NEAR(0.0f, W.x * W.x + W.z * W.z, 1e-6);
			// V points from the eye to the line, square to it; the quad's
			// width axis S is square to both and scaled by scale.y.
			Vector toLine = s.pos + s.firePoints[0] - c.eye;
			toLine.y = 0;
			toLine.normalize();
			EXPECT_NEAR(1.0f, V.dot(V, toLine), 1e-5);
			EXPECT_NEAR(2.0f, S.magnitude(), 1e-5);
			EXPECT_NEAR(0.0f, S.dot(S, V), 1e-4);
			EXPECT_NEAR(0.0f, S.dot(S, W), 1e-4);
		} else {
			EXPECT_LT(W.y, 10.0f);	// shortened as the eye nears the line
		}
	}
	// Out of range and direction-less points draw no ray.
	float m[16];
	EXPECT_FALSE(fireRayMatrix(s, -1, Vector(), 1, m));
	EXPECT_FALSE(fireRayMatrix(s, SHIP_FIRE_POINTS, Vector(), 1, m));
	s.fireDirections[1] = Vector();
	EXPECT_FALSE(fireRayMatrix(s, 1, Vector(0, 0, 100), 1, m));
}

// The level plays the small or the capital explosion at the ship as it
// destroys it, within earshot of the player's ship.
TEST(ShipExplosion, LevelPlaysTheExplosionSound) {
	setenv("ALSOFT_DRIVERS", "null", 0);
	char tmpl[] = "/tmp/talvok-boom-XXXXXX";
	ASSERT_NE(mkdtemp(tmpl), nullptr);
	std::string dir = tmpl;
	char old[4096];
	ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
	ASSERT_EQ(0, chdir(dir.c_str()));
	mkdir("Sounds", 0755);
	std::string tone = readFile(std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/tone_mono.ogg");
	ASSERT_FALSE(tone.empty());
	for (int id = 0; id < SFX_COUNT; id++)
		if (soundEffectTable[id].path) ASSERT_TRUE(writeFile(soundEffectTable[id].path, tone));
	for (int id = 0; id < VOICE_FIXED_COUNT; id++)
		if (fixedVoiceTable[id]) ASSERT_TRUE(writeFile(fixedVoiceTable[id], tone));
	SoundSystem sound;
	sound.Init();
	ASSERT_EQ(0, chdir(old));
	ASSERT_TRUE(sound.isOpen());
	auto playing = [&](int id) {
		ALint state = 0;
		alGetSourcei(sound.effectSources[id], AL_SOURCE_STATE, &state);
		return state == AL_PLAYING;
	};
	{
		SolarSystem level;
		level.sound = &sound;
		Ship player, fighter, capital, far;
		level.p1Ship = &player;
		fighter.pos = Vector(0, 0, 300);
		capital.pos = Vector(0, 0, 1500);
		capital.AddDockingStation();
		far.pos = Vector(0, 0, 700);	// beyond a small blast's 600
		ASSERT_NE(0u, sound.effectSources[SFX_SMALL_EXPLOSION]);
		level.destroyShip(&far);
		EXPECT_FALSE(playing(SFX_SMALL_EXPLOSION));
		EXPECT_EQ(1, far.deathTimer);
		level.destroyShip(&fighter);
		EXPECT_TRUE(playing(SFX_SMALL_EXPLOSION));
		EXPECT_FALSE(playing(SFX_CAPITAL_EXPLOSION));
		level.destroyShip(&capital);
		EXPECT_TRUE(playing(SFX_CAPITAL_EXPLOSION));
		EXPECT_EQ(SHIP_INACTIVE, capital.shipState);
		level.destroyShip(nullptr);
		level.p1Ship = nullptr;
		level.sound = nullptr;
	}
	sound.Shutdown();
	std::string cmd = "rm -rf '" + dir + "'";
	EXPECT_EQ(0, system(cmd.c_str()));
}
