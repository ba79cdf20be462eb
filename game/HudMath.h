#ifndef TALVOK_HUDMATH_H
#define TALVOK_HUDMATH_H

#include "Vector.h"

// The numbers behind the cockpit HUD, kept apart from GL so they can be
// checked headless. Positions are in view space on the plane z = -1 unless
// a function says window pixels.

const float HUD_HALF_PI = 1.5707964f;
const int HUD_TAPE_TICKS = 5;

// Speed read-out: |velocity| / 8.
float hudSpeedValue(Vector velocity);
// Heading 0..3.6 from the nose's horizontal direction; the side axis picks
// the half of the compass. A nose pointing straight up or down has no
// horizontal part: the heading then comes from the side axis, which is the
// direction the nose would point after pitching back to level.
float hudHeadingValue(Vector forward, Vector sideAxis);
// Pitch -0.9..0.9 (0.9 straight up).
float hudPitchValue(Vector forward);

// One tick of a scrolling tape of value v: its y (or x) position q in
// 0.1 .. -0.1 and its label. k and b are the label scale and bias (speed
// 100 and 500, heading and pitch 10 and 50). wrapHigh moves a tick that
// scrolled above the top to the bottom with its label 100 lower (the
// pitch tape, whose value goes negative).
struct HudTapeTick {
	float pos;
	int label;
};
HudTapeTick hudTapeTick(float v, int i, int k, int b, bool wrapHigh);

// End of the boost bar: -0.1 while boost is full, growing to 0.1 as it is
// spent. A ship without boost shows it all spent.
float hudBoostExtent(int boost, int maxBoost);

// value / maximum as a float; 0 when the maximum is not positive (ships
// and weapons without that resource).
float hudFraction(float value, float maximum);
float hudClamp01(float f);

// Bar fills: health is clamped only from below (a dead body shows an
// empty bar), shield and ammo to 0..1.
float hudHealthFill(int health);
float hudShieldFill(int shield);
float hudAmmoFill(float ammo, int maxAmmo);
// Top edge of a bar of fill f between the empty and full heights.
float hudBarTop(float f, float empty, float full);

// Alpha of the faction-score panel for a timer already counted down this
// frame: fades in over 20 frames, out over the last 45, held at full
// strength above 1000; 0.8 at most.
float hudScorePanelAlpha(int timer);

// Frames between incoming-missile beeps for the nearest missile's distance.
int hudMissileBeepInterval(float distance);

// One frame of the incoming-missile warning: counts the frame, takes the
// interval from the nearest missile's distance (below 0: none near enough,
// the interval is kept) and says whether the beep sounds now, which
// restarts the count.
bool hudMissileBeepStep(int* counter, int* interval, float distance);

// Whole-number read-out int(v x k), held inside int for wild values.
int hudReadout(float v, float k);

// Window scale of the HUD's pixel layers (bars, flat cockpit screens):
// viewHeight / 650, never 0 for an empty window.
float hudPixelScale(int viewHeight);
// Aspect of a projection for the window; 1 for an empty one.
float hudAspect(int viewWidth, int viewHeight);

// Colour of a status read-out for a current / maximum pair: green when
// full, turning red as it falls; a ship without that resource shows red.
Vector hudStatusColour(int current, int maximum);

// Where a context prompt's key image goes, in font units from the text's
// start: the text's first run of two or more blanks is the key's place.
// The image keeps its full size (2.5 wide, 1.5 high: its label must
// read) and the words after the run move right to make room for it.
struct GLFONT;
struct PromptLayout {
	bool hasGap;		// false: no run of blanks; the key goes after the text
	int before;		// characters before the run
	int after;		// index of the first character after the run
	float keyLeft;		// left edge of the image
	float restX;		// where the words after the run start
};
const float PROMPT_KEY_WIDTH = 2.5f;
PromptLayout promptLayout(const GLFONT* font, const char* s);

#endif
