// The cockpit HUD's numbers: instrument values, the scrolling tapes, the
// boost gauge, the bars, the score panel's fade, the missile-warning beep
// and the guards against empty windows and resources.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "HudMath.h"
#include "glfont.h"
#include "player.h"
#include "../test_files.h"

using testfiles::readFile;

namespace {

bool finite(float v) {
	return std::isfinite(v);
}

}  // namespace

// Heading runs 0 at +z through 0.9 (-x), 1.8 (-z), 2.7 (+x) back to 3.6; a
// nose straight up or down takes the heading it would level out to.
TEST(HudValues, HeadingAroundTheCompassAndStraightUp) {
	// Ships keep side = forward x up.
	struct Case {
		const char* what;
		Vector forward, side;
		float heading;
	} cases[] = {
	    {"+z", Vector(0, 0, 1), Vector(-1, 0, 0), 0.0f},
	    {"-x", Vector(-1, 0, 0), Vector(0, 0, -1), 0.9f},
	    {"-z", Vector(0, 0, -1), Vector(1, 0, 0), 1.8f},
	    {"+x", Vector(1, 0, 0), Vector(0, 0, 1), 2.7f},
	    {"just right of +z", Vector(0.001f, 0, 0.9999995f), Vector(-0.9999995f, 0, 0.001f), 3.6f},
	    {"climbing toward +x", Vector(0.6f, 0.8f, 0), Vector(0, 0, 1), 2.7f},
	    // Pitched up from level flight along +z: up is now -z.
	    {"straight up from +z", Vector(0, 1, 0), Vector(-1, 0, 0), 0.0f},
	    {"straight down from +x", Vector(0, -1, 0), Vector(0, 0, 1), 2.7f},
	    {"straight up from -z", Vector(0, 1, 0), Vector(1, 0, 0), 1.8f},
	    {"all axes vertical", Vector(0, 1, 0), Vector(0, 1, 0), 0.0f},
	    {"zero axes", Vector(0, 0, 0), Vector(0, 0, 0), 0.0f},
	    // Slightly longer than 1 after a long flight's rounding.
	    {"unnormalised +z", Vector(0, 0, 1.0000002f), Vector(-1, 0, 0), 0.0f},
	};
	for (const Case& c : cases) {
		float h = hudHeadingValue(c.forward, c.side);
		ASSERT_TRUE(finite(h)) << c.what;
		EXPECT_NEAR(c.heading, h, 0.01f) << c.what;
	}
}

// Pitch is 0 level, +-0.9 straight up or down; a nose component just above
// 1 stays finite.
TEST(HudValues, PitchAndSpeed) {
	struct Case {
		Vector forward;
		float pitch;
	} cases[] = {
	    {Vector(0, 0, 1), 0.0f},          {Vector(0, 1, 0), 0.9f},         {Vector(0, -1, 0), -0.9f},
	    {Vector(0, 0.5f, 0.8660254f), 0.3f}, {Vector(0, 1.0000002f, 0), 0.9f}, {Vector(0, -1.0000002f, 0), -0.9f},
	};
	for (const Case& c : cases) {
		float p = hudPitchValue(c.forward);
		ASSERT_TRUE(finite(p)) << c.forward.y;
		EXPECT_NEAR(c.pitch, p, 1e-5f) << c.forward.y;
	}
	EXPECT_FLOAT_EQ(0.0f, hudSpeedValue(Vector(0, 0, 0)));
	EXPECT_FLOAT_EQ(0.625f, hudSpeedValue(Vector(3, 0, 4)));
}

// Five ticks of each tape: where they sit and what they read. The pitch
// tape wraps a tick that scrolled above the top to the bottom.
TEST(HudTapes, TickPositionsAndLabels) {
	struct Case {
		const char* what;
		float v;
		int k, b;
		bool wrap;
		float pos[5];
		int label[5];
	} cases[] = {
	    {"pitch level", 0.0f, 10, 50, true, {0.1f, 0.06f, 0.02f, -0.02f, -0.06f}, {50, 30, 10, -10, -30}},
	    {"pitch 0.05", 0.05f, 10, 50, true, {0.09f, 0.05f, 0.01f, -0.03f, -0.07f}, {40, 20, 0, -20, -40}},
	    {"pitch 0.15", 0.15f, 10, 50, true, {0.07f, 0.03f, -0.01f, -0.05f, -0.09f}, {40, 20, 0, -20, -40}},
	    {"pitch -0.05 wraps", -0.05f, 10, 50, true, {-0.09f, 0.07f, 0.03f, -0.01f, -0.05f}, {-50, 30, 10, -10, -30}},
	    {"pitch straight down", -0.9f, 10, 50, true, {0.08f, 0.04f, 0.0f, -0.04f, -0.08f}, {-50, -70, -90, -110, -130}},
	    {"speed 0.3", 0.3f, 100, 500, false, {0.04f, 0.0f, -0.04f, -0.08f, 0.08f}, {500, 300, 100, -100, 700}},
	    {"heading +x", 2.7f, 10, 50, false, {-0.04f, -0.08f, 0.08f, 0.04f, 0.0f}, {250, 230, 310, 290, 270}},
	    {"heading +z", 0.0f, 10, 50, false, {0.1f, 0.06f, 0.02f, -0.02f, -0.06f}, {50, 30, 10, -10, -30}},
	};
	for (const Case& c : cases) {
		for (int i = 0; i < HUD_TAPE_TICKS; i++) {
			HudTapeTick t = hudTapeTick(c.v, i, c.k, c.b, c.wrap);
			EXPECT_NEAR(c.pos[i], t.pos, 0.0005f) << c.what << " tick " << i;
			EXPECT_EQ(c.label[i], t.label) << c.what << " tick " << i;
			if (c.wrap) {
				EXPECT_LE(t.pos, 0.1f + 1e-6f) << c.what << " tick " << i;
			}
		}
	}
}

// Every tick stays on its spine, whatever the value, and wild values never
// overflow the labels.
TEST(HudTapes, TicksStayOnTheSpine) {
	const float values[] = {0.0f, 0.001f, 0.199f, 0.5f, 0.9f, -0.9f, -0.5f, 3.599f, 7.25f, 150.0f, 1e9f, -1e9f,
	                        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
	for (float v : values)
		for (int i = 0; i < HUD_TAPE_TICKS; i++) {
			HudTapeTick t = hudTapeTick(v, i, 10, 50, true);
			EXPECT_GE(t.pos, -0.1f - 1e-6f) << v;
			EXPECT_LE(t.pos, 0.1f + 1e-6f) << v;
			if (v >= 0.0f && v < 1000.0f) {
				HudTapeTick u = hudTapeTick(v, i, 100, 500, false);
				EXPECT_GT(u.pos, -0.1f - 1e-6f) << v;
				EXPECT_LE(u.pos, 0.1f + 1e-6f) << v;
			}
		}
}

// Empty while boost is full, a full bar once it is all spent; out-of-range
// boost is held to the gauge and a ship without boost shows it spent.
TEST(HudGauges, BoostExtent) {
	struct Case {
		int boost, maxBoost;
		float e;
	} cases[] = {{100, 100, -0.1f}, {50, 100, 0.0f}, {0, 100, 0.1f},  {25, 100, 0.05f},
	             {-5, 100, 0.1f},   {150, 100, -0.1f}, {0, 0, 0.1f}, {10, -3, 0.1f}};
	for (const Case& c : cases) EXPECT_NEAR(c.e, hudBoostExtent(c.boost, c.maxBoost), 1e-6f) << c.boost << "/" << c.maxBoost;
}

// Health is clamped from below only, shield and ammo to 0..1; a weapon
// without a magazine shows an empty ammo bar.
TEST(HudGauges, BarFills) {
	struct Fill {
		const char* what;
		float got, want;
	} fills[] = {
	    {"health full", hudHealthFill(100), 1.0f},   {"health half", hudHealthFill(50), 0.5f},
	    {"health dead", hudHealthFill(-5), 0.0f},    {"health over", hudHealthFill(150), 1.5f},
	    {"shield full", hudShieldFill(100), 1.0f},   {"shield over", hudShieldFill(150), 1.0f},
	    {"shield below", hudShieldFill(-10), 0.0f},  {"shield half", hudShieldFill(50), 0.5f},
	    {"ammo half", hudAmmoFill(50, 100), 0.5f},   {"ammo over", hudAmmoFill(200, 100), 1.0f},
	    {"ammo below", hudAmmoFill(-1, 100), 0.0f},  {"no magazine", hudAmmoFill(10, 0), 0.0f},
	    {"negative magazine", hudAmmoFill(10, -4), 0.0f},
	};
	for (const Fill& f : fills) EXPECT_FLOAT_EQ(f.want, f.got) << f.what;
	// Tops of the health (10..200) and shield (10..195) bars.
	EXPECT_FLOAT_EQ(10.0f, hudBarTop(0.0f, 10, 200));
	EXPECT_FLOAT_EQ(105.0f, hudBarTop(0.5f, 10, 200));
	EXPECT_FLOAT_EQ(200.0f, hudBarTop(1.0f, 10, 200));
	EXPECT_FLOAT_EQ(195.0f, hudBarTop(hudShieldFill(300), 10, 195));
}

// The panel fades in over 20 frames, holds, and fades out over the last 45
// of its 250; above 1000 it holds at full strength.
TEST(HudScorePanel, AlphaCurve) {
	struct Case {
		int timer;
		float alpha;
	} cases[] = {{249, 0.8f / 20}, {240, 0.8f * 10 / 20}, {231, 0.8f * 19 / 20}, {230, 0.8f}, {100, 0.8f},
	             {45, 0.8f},       {44, 0.8f * 44 / 45},  {1, 0.8f / 45},       {0, 0.0f},   {-3, 0.0f},
	             {500, 0.0f},      {1000, 0.0f},          {1001, 0.8f},         {5000, 0.8f}};
	for (const Case& c : cases) EXPECT_NEAR(c.alpha, hudScorePanelAlpha(c.timer), 1e-6f) << c.timer;

	// A kill's 250 frames, counted down as the HUD does.
	int timer = 250, rising = 0, full = 0, falling = 0;
	float last = 0.0f;
	while (timer > 0) {
		timer--;
		float a = hudScorePanelAlpha(timer);
		if (a > last + 1e-6f) rising++;
		else if (a < last - 1e-6f) falling++;
		else if (a > 0.79f) full++;
		last = a;
	}
	EXPECT_EQ(20, rising);
	EXPECT_EQ(45, falling);
	EXPECT_EQ(250 - 20 - 45, full);
	EXPECT_FLOAT_EQ(0.0f, last);
}

// The beep repeats about every distance / 4000 x 30 frames; with no missile
// near enough the interval is kept.
TEST(HudMissileWarning, BeepInterval) {
	struct Case {
		float distance;
		int interval;
	} cases[] = {{4000, 30}, {2000, 15}, {400, 3}, {133.4f, 1}, {100, 0}, {0, 0}, {-5, 0}, {9999, 74},
	             {1e30f, 75000}, {std::numeric_limits<float>::quiet_NaN(), 0}};
	for (const Case& c : cases) EXPECT_EQ(c.interval, hudMissileBeepInterval(c.distance)) << c.distance;

	struct Run {
		float distance;
		int frames;		// frames stepped
		int beeps;		// beeps in them
	} runs[] = {{400, 40, 10}, {4000, 62, 2}, {50, 10, 10}};
	for (const Run& r : runs) {
		int counter = 0, interval = 0, beeps = 0;
		for (int f = 0; f < r.frames; f++) beeps += hudMissileBeepStep(&counter, &interval, r.distance);
		EXPECT_EQ(r.beeps, beeps) << r.distance;
	}
	// The missile slips out of range: the last interval holds.
	int counter = 0, interval = 0;
	hudMissileBeepStep(&counter, &interval, 800);
	EXPECT_EQ(6, interval);
	hudMissileBeepStep(&counter, &interval, -1);
	EXPECT_EQ(6, interval);
	EXPECT_EQ(2, counter);
}

// Empty and one-pixel windows never divide by zero.
TEST(HudWindow, ScaleAndAspectOfAnyWindow) {
	struct Case {
		int w, h;
		float scale, aspect;
	} cases[] = {{950, 650, 1.0f, 950.0f / 650}, {1920, 1080, 1080.0f / 650, 1920.0f / 1080},
	             {160, 120, 120.0f / 650, 160.0f / 120}, {1, 1, 1.0f / 650, 1.0f},
	             {0, 0, 1.0f / 650, 1.0f}, {640, 0, 1.0f / 650, 1.0f}, {0, 480, 480.0f / 650, 1.0f},
	             {-5, -5, 1.0f / 650, 1.0f}};
	for (const Case& c : cases) {
		float s = hudPixelScale(c.h), a = hudAspect(c.w, c.h);
		EXPECT_GT(s, 0.0f);
		EXPECT_FLOAT_EQ(c.scale, s) << c.w << "x" << c.h;
		EXPECT_FLOAT_EQ(c.aspect, a) << c.w << "x" << c.h;
		// The ammo bar's right edge in layout units.
		EXPECT_TRUE(finite((float)(c.w > 0 ? c.w : 1) / s));
	}
}

// Status colours of a ship's read-outs: a ship without hull or shield
// reads red instead of dividing by zero.
TEST(HudWindow, StatusColourAndReadouts) {
	struct Case {
		int current, maximum;
		Vector colour;
	} cases[] = {{100, 100, Vector(0, 1, 0)}, {50, 100, Vector(0.5f, 0.5f, 0)}, {0, 100, Vector(1, 0, 0)},
	             {-20, 100, Vector(1, 0, 0)}, {150, 100, Vector(0, 1, 0)},   {10, 0, Vector(1, 0, 0)},
	             {0, 0, Vector(1, 0, 0)}};
	for (const Case& c : cases) {
		Vector v = hudStatusColour(c.current, c.maximum);
		EXPECT_FLOAT_EQ(c.colour.x, v.x) << c.current << "/" << c.maximum;
		EXPECT_FLOAT_EQ(c.colour.y, v.y) << c.current << "/" << c.maximum;
		EXPECT_FLOAT_EQ(0.0f, v.z);
	}
	EXPECT_EQ(625, hudReadout(0.625f, 1000));
	EXPECT_EQ(-90, hudReadout(-0.9f, 100));
	EXPECT_EQ(0, hudReadout(std::numeric_limits<float>::quiet_NaN(), 100));
	EXPECT_EQ(1000000000, hudReadout(1e20f, 100));
	EXPECT_EQ(-1000000000, hudReadout(-1e20f, 100));
}

// A marker's scale is its half-extent; the edge itself is outside.
TEST(HudPrompts, ProximityIsStrictlyInsideTheMarkerBox) {
	Player p;
	GameBase marker;
	marker.pos = Vector(10, 2, -4);
	marker.scale = Vector(1, 2, 0.5f);
	struct Case {
		Vector body;
		bool inside;
	} cases[] = {{Vector(10, 2, -4), true},       {Vector(10.9f, 3.9f, -3.6f), true}, {Vector(11, 2, -4), false},
	             {Vector(10, 4, -4), false},       {Vector(10, 2, -3.5f), false},     {Vector(9.1f, 0.1f, -4.4f), true},
	             {Vector(8.9f, 2, -4), false},     {Vector(0, 0, 0), false}};
	for (const Case& c : cases) {
		p.body.pos = c.body;
		EXPECT_EQ(c.inside, p.proximityCheck(&marker)) << c.body.x << "," << c.body.y << "," << c.body.z;
	}
	EXPECT_FALSE(p.proximityCheck(nullptr));
	// A marker of no extent holds nobody.
	marker.scale = Vector(0, 0, 0);
	p.body.pos = marker.pos;
	EXPECT_FALSE(p.proximityCheck(&marker));
}

// The key image of a prompt keeps its full size, and the words after the
// run of blanks move right of it, in a made-up font and in the game's own
// (whose blanks are narrow: squeezing the image into them left its label
// a few pixels tall).
TEST(HudPrompts, KeyImageKeepsItsSizeBetweenTheWords) {
	GLFONT made;
	made.firstChar = 32;
	made.lastChar = 126;
	std::vector<FontGlyph> glyphs(95, FontGlyph{0.5f, 1.0f, 0, 0, 0, 0});
	glyphs[0].width = 0.25f;	// the blank
	made.glyphs = glyphs.data();
	PromptLayout l = promptLayout(&made, "PRESS     TO UNDOCK SHIP");
	ASSERT_TRUE(l.hasGap);
	EXPECT_EQ(5, l.before);
	EXPECT_EQ(10, l.after);
	EXPECT_FLOAT_EQ(2.8f, l.keyLeft);
	EXPECT_FLOAT_EQ(5.6f, l.restX);
	PromptLayout none = promptLayout(&made, "SHIP FULL");
	EXPECT_FALSE(none.hasGap);
	EXPECT_FALSE(promptLayout(nullptr, "PRESS     TO DOCK").hasGap);
	made.glyphs = nullptr;

	std::string bytes = readFile(std::string(TALVOK_DATA_DIR) + "/Textures/Promethian.glf");
	GLFONT font;
	std::vector<unsigned char> sheet;
	ASSERT_TRUE(glfParse((const unsigned char*)bytes.data(), bytes.size(), &font, &sheet));
	for (const char* s : {"PRESS     TO UNDOCK SHIP", "PRESS     TO DOCK SHIP", "PRESS     TO PILOT SHIP",
	                      "PRESS     TO LEAVE SHIP", "PRESS     TO MAN TURRET", "PRESS     TO READ PANEL"}) {
		PromptLayout p = promptLayout(&font, s);
		ASSERT_TRUE(p.hasGap) << s;
		float wordsEnd = glFontTextWidth(&font, "PRESS");
		EXPECT_GE(p.keyLeft, wordsEnd) << s;
		EXPECT_GE(p.restX, p.keyLeft + PROMPT_KEY_WIDTH) << s;
	}
	delete[] font.glyphs;
}
