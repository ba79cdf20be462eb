#include "Light.h"

#include <cmath>
#include <cstdlib>

#include "CurveValue.h"

Light::Light()
	: attenuation(0.1f), easedAttenuation(1.0f), targetAttenuation(-1.0f), flickerRange(0.0f),
	  flickerPeriod(0.0f), flickerMin(0.0f), flickerMax(0.0f), frameCount(0), lightType(0),
	  colour(1, 1, 1), lightDistance(0.0f), next(nullptr) {
	bbMin = Vector(-0.5f, -0.5f, -0.5f);
	bbMax = Vector(0.5f, 0.5f, 0.5f);
}

void Light::setPos(Vector v) {
	if (attachOffset.magnitude() > 0.01f) {
		attachOffset += v - homePos;
	} else {
		pos = v;
		homePos = v;
	}
}

void Light::update() {
	if (flickerRange > 0.0f) {
		// A light loaded without a period would divide by zero: fall back
		// to the range the file gave.
		if (!(flickerPeriod > 0.0f)) flickerPeriod = flickerRange;
		frameCount++;
		float a = sinf((float)frameCount / flickerPeriod);
		if (lightType == 1 && a >= 0.95f) {
			// A range below 1 leaves no whole number to draw from: keep the
			// current period then.
			int range = flickerRange < 2147483647.0f ? (int)flickerRange : 2147483647;
			if (range >= 1) {
				flickerPeriod = (float)(rand() % range);
				if (flickerPeriod <= 0.0f) flickerPeriod = 1.0f;
			}
		}
		attenuation = (1.0f - a) * flickerMin + a * flickerMax;
		// The sine overshoots the two end values; GL rejects a negative
		// attenuation.
		if (!(attenuation >= 0.0f)) attenuation = 0.0f;
	}
	if (targetAttenuation > -1.0f) easedAttenuation = curveValue(easedAttenuation, targetAttenuation, 1.1f);
}

lightBloom::lightBloom()
	: bloomSize(1.0f), intensity(1.0f), colour(1, 1, 1), next(nullptr), queryId(0), visibleLastFrame(0), queryCounted(false) {
	bbMin = Vector(-0.5f, -0.5f, -0.5f);
	bbMax = Vector(0.5f, 0.5f, 0.5f);
}
