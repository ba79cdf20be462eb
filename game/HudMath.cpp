/*
 * Pure arithmetic for the HUD: flight values from ship vectors, scrolling tape ticks, bar fills,
 * the score panel's fade, the missile beep timer, capped read-outs, window scales and where a
 * prompt's key image goes. Nothing here keeps state; the beep counter and interval belong to the
 * caller and come in by pointer. Several functions turn NaN, infinite or non-positive inputs into
 * fixed values.
 */
#include "HudMath.h"

#include "glfont.h"

#include <cmath>

static float clampUnit(float v) {
	if (!(v > -1.0f)) return -1.0f;	// NaN too
	if (v > 1.0f) return 1.0f;
	return v;
}

float hudSpeedValue(Vector velocity) {
	return velocity.magnitude() / 8.0f;
}

float hudHeadingValue(Vector forward, Vector sideAxis) {
	Vector f(forward.x, 0.0f, forward.z);
	if (f.magnitude() < 1e-4f) {
		// Nose vertical: world up x side axis is the level heading.
		f = Vector(sideAxis.z, 0.0f, -sideAxis.x);
		if (f.magnitude() < 1e-4f) return 0.0f;
	}
	f.normalize();
	float a = asinf(clampUnit(f.z)) / HUD_HALF_PI;
	// Example: a level nose with f.z = 0 gives a = 0, so 2.7 when the side axis has positive z and
	// 0.9 otherwise; the two branches cover 1.8..3.6 and 0..1.8.
	if (sideAxis.z > 0.0f) return 3.6f * (0.5f + (1.0f + a) / 4.0f);
	return 3.6f * (1.0f - a) / 4.0f;
}

float hudPitchValue(Vector forward) {
	// forward.y of 1, 0 and -1 gives 0.9, 0 and -0.9.
	return 0.9f * (1.0f - acosf(clampUnit(forward.y)) / HUD_HALF_PI);
}

HudTapeTick hudTapeTick(float v, int i, int k, int b, bool wrapHigh) {
	if (!std::isfinite(v)) v = 0.0f;
	// Keeps the products inside int; the instruments never get near it.
	if (v > 100000.0f) v = 100000.0f;
	if (v < -100000.0f) v = -100000.0f;
	// In thousandths. (1 - t / 1000) x 1000 is 1000 - t: worked out in
	// whole numbers, since the float round trip lands just below the
	// hundreds (0.6 comes back as 399.99997) and mislabels those ticks.
	double milli = 1000.0 * (double)v;
	// Example, v = 0.6 on the heading tape (k 10, b 50): tick 0 gets t 600, position -0.02, label
	// 50; tick 2 gets t 0, position 0.1, label 110.
	int t = (int)(200.0 * i + milli) % 1000;
	HudTapeTick tick;
	tick.pos = 0.1f - 0.2f * (float)t / 1000.0f;
	tick.label = ((int)milli / 100 + (1000 - t) / 100) * k - b;
	// A negative v leaves a negative remainder and a position above 0.1: for v = -0.3, tick 0
	// first gets 0.16 and label 50, then -0.04 and -50.
	if (wrapHigh && tick.pos > 0.1f) {
		tick.pos -= 0.2f;
		tick.label -= 100;
	}
	return tick;
}

float hudFraction(float value, float maximum) {
	if (!(maximum > 0.0f)) return 0.0f;
	return value / maximum;
}

float hudClamp01(float f) {
	if (!(f > 0.0f)) return 0.0f;
	if (f > 1.0f) return 1.0f;
	return f;
}

float hudBoostExtent(int boost, int maxBoost) {
	float left = maxBoost > 0 ? hudClamp01((float)boost / (float)maxBoost) : 0.0f;
	// Boost 25 of 100 leaves 0.25, so the bar ends at 0.05.
	return 0.2f * (1.0f - left) - 0.1f;
}

float hudHealthFill(int health) {
	float f = (float)health / 100.0f;
	return f > 0.0f ? f : 0.0f;
}

float hudShieldFill(int shield) {
	return hudClamp01((float)shield / 100.0f);
}

float hudAmmoFill(float ammo, int maxAmmo) {
	return hudClamp01(hudFraction(ammo, (float)maxAmmo));
}

float hudBarTop(float f, float empty, float full) {
	return empty * (1.0f - f) + full * f;
}

float hudScorePanelAlpha(int timer) {
	float a = 1.0f;
	if (timer <= 44) a = (float)timer / 45.0f;
	if (timer > 230) a = (float)(250 - timer) / 20.0f;
	if (timer > 1000) a = 1.0f;
	return 0.8f * hudClamp01(a);
}

int hudMissileBeepInterval(float distance) {
	if (!(distance > 0.0f)) return 0;
	if (distance > 1.0e7f) distance = 1.0e7f;
	// 4000 units give 30 frames; the distance cap keeps the product inside int.
	return (int)(distance / 4000.0f * 30.0f);
}

bool hudMissileBeepStep(int* counter, int* interval, float distance) {
	*counter += 1;
	if (distance >= 0.0f) *interval = hudMissileBeepInterval(distance);
	// The count has to pass the interval, so an interval of 30 beeps every 31st frame and an
	// interval of 0 beeps every frame.
	if (*interval < *counter) {
		*counter = 0;
		return true;
	}
	return false;
}

int hudReadout(float v, float k) {
	float r = v * k;
	if (!std::isfinite(r)) return 0;
	if (r > 1.0e9f) return 1000000000;
	if (r < -1.0e9f) return -1000000000;
	return (int)r;
}

float hudPixelScale(int viewHeight) {
	return (float)(viewHeight > 0 ? viewHeight : 1) / 650.0f;
}

float hudAspect(int viewWidth, int viewHeight) {
	if (viewWidth <= 0 || viewHeight <= 0) return 1.0f;
	return (float)viewWidth / (float)viewHeight;
}

Vector hudStatusColour(int current, int maximum) {
	float f = hudClamp01(hudFraction((float)current, (float)maximum));
	return Vector(1.0f - f, f, 0.0f);
}

PromptLayout promptLayout(const GLFONT* font, const char* s) {
	PromptLayout l = {false, 0, 0, 0.0f, 0.0f};
	if (!font || !font->glyphs || !s) return l;
	const float margin = 0.3f;	// between the image and the words
	float x = 0.0f, start = 0.0f;
	int run = 0;
	for (int i = 0; s[i]; i++) {
		int g = glfGlyphIndex(font, s[i]);
		float w = g >= 0 ? font->glyphs[g].width : 0.0f;
		if (s[i] == ' ') {
			if (run++ == 0) start = x;
		} else if (run >= 2) {
			l.hasGap = true;
			l.before = i - run;
			// In "PRESS     TO" the run of five ends at 'T': before 5, after 10. The words resume
			// at the run's start plus the key's width and two margins, so the blanks' own widths
			// drop out.
			l.after = i;
			l.keyLeft = start + margin;
			l.restX = start + PROMPT_KEY_WIDTH + 2.0f * margin;
			return l;
		} else {
			run = 0;
		}
		x += w;
	}
	l.keyLeft = x + margin;
	l.restX = x;
	return l;
}
