// The space scene in a real GL context with the game's own GL set-up and
// lighting program: the free-play level through the composition of a play
// frame, the sky box and its sets, the level lights, the sun tests, the
// field pass and the menu background. Frames are drawn offscreen at the
// game's window size; with TALVOK_SNAPSHOT_DIR set the free-play frames are
// kept there as PNG files.
#include "SceneFixture.h"

#include "LightingSwitches.h"

// The free-play level in play, through the same composition as the game:
// sky, sun, planets, ships with their flames, nebula, fields, flare.
TEST_F(SceneGL, FreePlayLevelThroughThePlayFrame) {
	SolarSystem& level = game.solarSystem;
	Ship* own = startFreePlay(level);
	ASSERT_NE(own, nullptr);

	for (int frame = 0; frame < 3; frame++) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		game.drawGameScene();
		glFinish();
	}
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	std::vector<unsigned char> px = readRGB(W, H);
	snapshot("free-play.png");
	// A sky everywhere, ships and planets somewhere.
	EXPECT_GT(litPixels(px, 0, 0, W, H, W, 30), W * H / 2);

	faceTheSun(level, own);
	for (int frame = 0; frame < 3; frame++) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		game.drawGameScene();
		glFinish();
	}
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_TRUE(level.sunVisible);
	snapshot("free-play-sun.png");

	game.player.ship = nullptr;
	clearLevel(level);
	level.releaseDrawResources();
}

// The sky box binds each face by its texture handle, so a new sky set shows
// even when GL hands its textures other names than the old set had.
TEST_F(SceneGL, SkySetSwitchShowsTheNewFaces) {
	SolarSystem level;
	level.build_stars();
	ASSERT_NE(0u, level.skyBoxList);
	std::string red[6], green[6];
	for (int f = 0; f < 6; f++) {
		red[f] = "SkyTest/red" + std::to_string(f) + ".png";
		green[f] = "SkyTest/green" + std::to_string(f) + ".png";
	}
	// Straight at each face: front, back, right, left, top, bottom.
	struct View {
		float angle, x, y;
	} views[6] = {{0, 0, 1}, {180, 0, 1}, {90, 0, 1}, {-90, 0, 1}, {-90, 1, 0}, {90, 1, 0}};
	auto centreOfEachFace = [&](int r, int g, int b) {
		for (const View& v : views) {
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			setPerspective(45.0f, W, H, 1.0f, 20000.0f);
			glRotatef(v.angle, v.x, v.y, 0);
			level.draw_stars();
			unsigned char px[3];
			glReadPixels(W / 2, H / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
			EXPECT_EQ(r, px[0]) << "view " << v.angle << " about " << v.x << "," << v.y;
			EXPECT_EQ(g, px[1]) << "view " << v.angle << " about " << v.x << "," << v.y;
			EXPECT_EQ(b, px[2]) << "view " << v.angle << " about " << v.x << "," << v.y;
		}
	};
	loadSkyFaces(level, red);
	centreOfEachFace(255, 0, 0);
	freeSkyTextures(level);
	// The new set gets names of its own: a driver that hands out freed names
	// again gives them to whatever loads first (here), one that does not
	// leaves the old names dead. A sky that bound the old names would show
	// blue or no texture at all.
	unsigned int* others[6];
	for (int f = 0; f < 6; f++) {
		others[f] = loadImage("SkyTest/blue.png");
		ASSERT_NE(others[f], nullptr);
	}
	loadSkyFaces(level, green);
	centreOfEachFace(0, 255, 0);
	// A face whose image is missing stays black rather than white.
	modelTextureRelease(level.skyTextures[4]);
	level.skyTextures[4] = nullptr;
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	setPerspective(45.0f, W, H, 1.0f, 20000.0f);
	level.draw_stars();
	unsigned char px[3];
	glReadPixels(W / 2, H / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
	EXPECT_EQ(0, px[0] + px[1] + px[2]);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	for (unsigned int* t : others) {
		glDeleteTextures(1, t);
		delete t;
	}
	freeSkyTextures(level);
	level.releaseDrawResources();
}

// The shader switch of GL light n sits at lightEnabledParam + n.
TEST_F(SceneGL, LightSwitchesFollowTheGLLights) {
	ASSERT_TRUE(useShader && programObject);
	for (int n = 0; n < 8; n++) {
		std::string name = "lightEnabled[" + std::to_string(n) + "]";
		EXPECT_EQ(lightEnabledParam + n, glGetUniformLocationARB(programObject, name.c_str())) << name;
	}
}

// Level lights go to the free GL lights (GL_LIGHT2 on beside the sun); when
// they do not fit, the nearest are chosen, so none is written over another.
TEST_F(SceneGL, LevelLightsTakeTheFreeGLLights) {
	struct Case {
		const char* name;
		int useSun;
		int lights;
		int expected[8];	// level light on each GL light; -1 none, -2 untouched (the sun)
	} cases[] = {
		{"sun, no lights", 1, 0, {-2, -2, -1, -1, -1, -1, -1, -1}},
		{"no sun, no lights", 0, 0, {-2, -1, -1, -1, -1, -1, -1, -1}},
		{"sun, six lights", 1, 6, {-2, -2, 0, 1, 2, 3, 4, 5}},
		{"no sun, seven lights", 0, 7, {-2, 0, 1, 2, 3, 4, 5, 6}},
		// Nearest first: light i lies 5 + 3 (count - 1 - i) ahead.
		{"sun, seven lights", 1, 7, {-2, 6, 5, 4, 3, 2, 1, 0}},
		{"no sun, nine lights", 0, 9, {-2, 8, 7, 6, 5, 4, 3, 2}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		SolarSystem level;
		level.useSun = c.useSun;
		Ship* own = level.AddShip("Ships/Fighter1.ship", Vector(0, 0, 0));
		ASSERT_NE(own, nullptr);
		level.p1Ship = own;
		for (int i = 0; i < c.lights; i++) {
			Light* l = level.AddLight(Vector(0, 0, 5.0f + 3.0f * (c.lights - 1 - i)));
			l->colour = Vector((i + 1) / 16.0f, 0.5f, 0.25f);
			l->attenuation = 0.01f;
			l->easedAttenuation = 0.02f;
		}
		// Every light on, so the test sees which ones SetLights turns off.
		glUseProgramObjectARB(programObject);
		for (int n = 0; n < 8; n++) {
			glEnable((GLenum)(GL_LIGHT0 + n));
			setLightSwitch(n, 1);
		}
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		level.getNearestLights();
		level.SetLights();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		for (int n = 1; n < 8; n++) {
			int want = c.expected[n];
			if (want == -2) {
				EXPECT_TRUE(lightOn(n)) << "GL light " << n;
				continue;
			}
			EXPECT_EQ(want >= 0, lightOn(n)) << "GL light " << n;
			EXPECT_EQ(want >= 0 ? 1 : 0, lightSwitchValue(n)) << "GL light " << n;
			if (want < 0) continue;
			EXPECT_EQ(want, carriedLight(n)) << "GL light " << n;
			float pos[4], q = -1;
			glGetLightfv((GLenum)(GL_LIGHT0 + n), GL_POSITION, pos);
			glGetLightfv((GLenum)(GL_LIGHT0 + n), GL_QUADRATIC_ATTENUATION, &q);
			EXPECT_FLOAT_EQ(5.0f + 3.0f * (c.lights - 1 - want), pos[2]) << "GL light " << n;
			// The chosen lights fade through their eased attenuation.
			bool nearest = c.lights > (c.useSun ? 6 : 7);
			EXPECT_FLOAT_EQ(nearest ? 0.02f : 0.01f, q) << "GL light " << n;
		}
		glUseProgramObjectARB(0);
	}
}

// The sun test: the sun counts as hidden the frame after a ship covers it
// and as seen again the frame after it left; a planet in front of it hides
// it at once; a level without a sun never shows one.
TEST_F(SceneGL, SunIsHiddenByShipsAndPlanets) {
	SolarSystem level;
	plainLevel(level);
	level.sun.pos = Vector(0, 0, -20);
	level.sunDirection = Vector(0, 0, -1);
	Ship* s = level.AddShip("blocker.ship", Vector(0, 0, -100));
	ASSERT_NE(s, nullptr);
	auto frame = [&]() {
		spaceFrame(level);
		level.checkForSunOcclusion();
		level.drawLateLenseFlare();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		return level.sunVisible;
	};
	// Brightness of the whole frame.
	auto light = []() {
		std::vector<unsigned char> px = readRGB(W, H);
		long sum = 0;
		for (unsigned char c : px) sum += c;
		return sum;
	};
	for (int useQueries : {1, 0}) {
		SCOPED_TRACE(useQueries ? "queries" : "depth reads");
		useOcclusionQuery = useQueries;
		s->setPos(Vector(0, 0, -100));
		frame();
		frame();
		EXPECT_FALSE(frame());
		s->setPos(Vector(1000, 0, -100));
		frame();
		EXPECT_TRUE(frame());
		// The flare adds its light over the view (its own test on the sun,
		// issued only while the sun is seen, answers a frame later).
		EXPECT_TRUE(frame());
		long withFlare = light();
		spaceFrame(level);
		EXPECT_GT(withFlare, light() + 1000);
	}
	useOcclusionQuery = 1;

	Planet* p = new Planet();
	p->Load("Planets/mars.planet");
	p->place(Vector(0, 0, -2000), Vector(), Vector(1, 1, 1), 0.0f, level.sun.pos);
	level.planetList = p;
	EXPECT_FALSE(frame());
	p->setPos(Vector(2000, 0, -2000));
	EXPECT_TRUE(frame());

	level.useSun = 0;
	frame();
	EXPECT_FALSE(frame());
	endLevel(level);
}

// A sun at the origin has no direction: everything that derives one stays
// finite and the frame draws.
TEST_F(SceneGL, SunAtTheOriginStaysFinite) {
	SolarSystem level;
	plainLevel(level);
	level.sun.pos = Vector(0, 0, 0);
	level.sunDirection = Vector(0, 0, 0);
	level.sunDirection.normalize();
	EXPECT_EQ(0.0f, level.sunDirection.magnitude());
	Ship* s = level.AddShip("Fighter1.ship", Vector(0, 0, -40));
	ASSERT_NE(s, nullptr);
	for (int i = 0; i < 3; i++) {
		spaceFrame(level);
		level.checkForSunOcclusion();
		level.drawLateLenseFlare();
		level.drawLenseFlare();
	}
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	float m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	for (int i = 0; i < FLARE_ELEMENT_COUNT; i++) {
		Vector q = flareElementPosition(m, level.sun.pos, i);
		EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << i;
	}
	float light[4];
	glGetLightfv(GL_LIGHT1, GL_POSITION, light);
	for (float v : light) EXPECT_TRUE(std::isfinite(v));
	EXPECT_GT(litAround(s->pos, 20), 0);
	endLevel(level);
}

// The nearest ship's fields are drawn by their own pass, which does nothing
// at all while there is none.
TEST_F(SceneGL, NearestFieldsOnlyWithANearestShip) {
	SolarSystem level;
	plainLevel(level);
	glEnable(GL_LIGHTING);
	glEnable(GL_LIGHT0);
	glDisable(GL_BLEND);
	level.nearestCollider = nullptr;
	level.drawNearestFields();
	EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
	EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
	EXPECT_FALSE(glIsEnabled(GL_BLEND));

	// A carrier's docking bays glow in its own pass only.
	Ship* carrier = level.AddShip("Talvok1.ship", Vector(0, 0, 0));
	ASSERT_NE(carrier, nullptr);
	ASSERT_NE(carrier->dockingStations, nullptr);
	ASSERT_NE(level.fireTexture, nullptr);
	LevelMarker* bay = carrier->dockingStations;
	carrier->setPos(Vector(0, 0, 0) - bay->offset - Vector(0, 0, 3.0f * extent(carrier)));
	Vector bayCentre = carrier->pos + bay->offset;
	auto fields = [&](bool nearest) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		setPerspective(45.0f, W, H, 1.0f, 20000.0f);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		if (nearest)
			level.drawNearestFields();
		else
			level.drawFields();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		return litAround(bayCentre, 4);
	};
	EXPECT_GT(fields(false), 0);
	level.nearestCollider = carrier;
	EXPECT_EQ(0, fields(false));
	EXPECT_GT(fields(true), 0);
	endLevel(level);
}

// Behind the main menu the formation cruises along +z, the lead ship
// fastest with its engines lit.
TEST_F(SceneGL, MenuBackgroundSetsTheFormationCruising) {
	SolarSystem& level = game.solarSystem;
	plainLevel(level);
	Ship* lead = level.AddShip("Fighter1.ship", Vector(0, 0, 40));
	Ship* wing = level.AddShip("erisblue.ship", Vector(20, 0, 60));
	ASSERT_TRUE(lead && wing);
	level.p1Ship = level.AddShip("Fighter1.ship", Vector(0, 0, 0));
	game.setWH(W, H);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	setPerspective(game.FOV, W, H, 1.0f, 5000.0f);
	game.drawMenuBackground();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	EXPECT_FLOAT_EQ(2.0f, lead->velocity.z);
	EXPECT_FLOAT_EQ(1.0f, lead->engineGlow);
	EXPECT_FLOAT_EQ(1.0f, wing->velocity.z);
	EXPECT_FLOAT_EQ(1.0f, level.p1Ship->velocity.z);
	// Seen from the player's ship looking along +z: the wing man is ahead.
	EXPECT_GT(litAround(wing->pos, 10), 0);
	endLevel(level);
}

// Ships are lit by the level lights that reach them; after the ships every
// light SetLights bound is on again for the rest of the frame.
TEST_F(SceneGL, LevelLightLightsTheShipsItReaches) {
	SolarSystem level;
	plainLevel(level);
	level.useSun = 0;
	Ship* s = level.AddShip("Fighter1.ship", Vector(0, 0, -40));
	ASSERT_NE(s, nullptr);
	s->ticksSinceHit = 31;
	Light* red = level.AddLight(Vector(0, 0, -25));
	red->attenuation = 0.01f;
	// A faint light far away: bound, reaching nothing.
	Light* faint = level.AddLight(Vector(0, 0, 5000));
	faint->colour = Vector(0, 0, 1);
	faint->attenuation = 0.01f;
	auto redSum = [&]() {
		spaceFrame(level);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		std::vector<unsigned char> px = readRGB(W, H);
		Rect r = screenRect(s);
		long sum = 0;
		for (int y = r.y0; y < r.y1; y++)
			for (int x = r.x0; x < r.x1; x++) sum += px[((size_t)y * W + x) * 3];
		return sum;
	};
	red->colour = Vector(1, 0, 0);
	long lit = redSum();
	EXPECT_TRUE(lightOn(1));
	EXPECT_TRUE(lightOn(2));
	EXPECT_EQ(1, lightSwitchValue(1));
	EXPECT_EQ(1, lightSwitchValue(2));
	red->colour = Vector(0, 0, 0);
	long dark = redSum();
	EXPECT_GT(lit, dark + 20000);
	endLevel(level);
}

// An online area is the area base level filled by the server, which sends
// a sun (or none) but no lights. The player's fighter seen from behind, as
// in the chase view, shows its hull whichever way it flies (at the sun,
// away from it, across), and so does one in an area without a sun: the base
// level's fill lights light every side.
TEST_F(SceneGL, OnlineAreaShipIsLitSeenFromBehind) {
	const Vector headings[] = {Vector(0, 0, -1), Vector(0, 0, 1), Vector(1, 0, 0), Vector(-1, 0, 0)};
	for (int useSun : {1, 0}) {
		for (const Vector& heading : headings) {
			SolarSystem level;
			plainLevel(level);
			level.Load("Levels/empty.txt");
			level.useSun = useSun;
			level.sun.pos = Vector(0, 3000, -20000);
			level.sunDirection = level.sun.pos;
			level.sunDirection.normalize();
			Ship* s = level.AddShip("Fighter1.ship", Vector(0, 0, 0));
			ASSERT_NE(s, nullptr);
			s->ticksSinceHit = 31;
			s->forward = heading;
			s->upAxis = Vector(0, 1, 0);
			s->sideAxis = heading.cross(heading, Vector(0, 1, 0)) * -1.0f;
			// The player's own ship, drawn after the level as the chase
			// view draws it, from behind and a little above.
			level.p1Ship = s;
			glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
			setPerspective(45.0f, W, H, 1.0f, 20000.0f);
			Vector eye = heading * -40.0f + Vector(0, 6, 0);
			gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, 0, 1, 0);
			level.Draw();
			glUseProgramObjectARB(programObject);
			s->Draw();
			glUseProgramObjectARB(0);
			glFinish();
			EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
			std::string name = std::string("online_area_") + (useSun ? "sun_" : "no_sun_") +
			                   std::to_string((int)heading.x) + "_" + std::to_string((int)heading.z) + ".png";
			snapshot(name.c_str());
			std::vector<unsigned char> px = readRGB(W, H);
			// The middle of the hull as seen: half the box's screen size.
			Rect r = screenRect(s);
			int cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2, hw = (r.x1 - r.x0) / 4, hh = (r.y1 - r.y0) / 4;
			long sum = 0, n = 0;
			for (int y = cy - hh; y < cy + hh; y++)
				for (int x = cx - hw; x < cx + hw; x++, n++) {
					const unsigned char* p = &px[((size_t)y * W + x) * 3];
					sum += std::max(p[0], std::max(p[1], p[2]));
				}
			ASSERT_GT(n, 100);
			printf("%s: the hull's middle averages %ld\n", name.c_str(), sum / n);
			EXPECT_GT(sum / n, 25) << name;	// lit by the sun alone, 22 at most; 3 without it
			endLevel(level);
		}
	}
}

// Nebulae are additive sprites, unlit beside a sun; in a level without one
// the level lights light them (material five times the nebula colour), so
// without lights they stay dark. Without the sprite texture none is drawn.
TEST_F(SceneGL, NebulaIsLitByLevelLightsOnlyWithoutASun) {
	SolarSystem level;
	plainLevel(level);
	Nebulae* n = new Nebulae();
	n->Build(40, 30.0f, 60.0f, 30.0f);
	n->setPos(Vector(0, 0, -300));
	n->colour = Vector(0.3f, 0.2f, 0.1f);
	n->minAlpha = 0.5f;
	n->Recalculate(1.0f);
	level.nebulaList = n;
	auto brightness = [&]() {
		spaceFrame(level);
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
		std::vector<unsigned char> px = readRGB(W, H);
		long sum = 0;
		for (unsigned char c : px) sum += c;
		return sum;
	};
	long unlit = brightness();
	EXPECT_GT(unlit, 100000);
	level.useSun = 0;
	long dark = brightness();
	EXPECT_LT(dark, unlit / 4);
	Light* l = level.AddLight(Vector(0, 0, -200));
	l->attenuation = 0.00001f;
	EXPECT_GT(brightness(), dark * 2 + 10000);
	// Without the sprite texture the cloud is left out.
	level.useSun = 1;
	unsigned int* sprite = level.nebulaTexture;
	level.nebulaTexture = nullptr;
	EXPECT_EQ(0, brightness());
	level.nebulaTexture = sprite;
	endLevel(level);
}
