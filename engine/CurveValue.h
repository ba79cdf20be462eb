#ifndef TALVOK_CURVEVALUE_H
#define TALVOK_CURVEVALUE_H

#include "Vector.h"

// One easing step: moves current toward target and leaves 1/k of the gap.
inline float curveValue(float current, float target, float k) {
	float d = target - current;
	return current + (d - d / k);
}

inline Vector curveValue(Vector current, Vector target, float k) {
	Vector d = target - current;
	return current + (d - d / k);
}

// The game's own small helpers. They live in a namespace of their own so
// they never clash with <cmath>'s fmin/fmax or <algorithm>'s min/max.
// On equal arguments (and, for the float forms, on NaN) they return the
// second argument.
namespace tk {
inline float fmin(float a, float b) { return (b > a) ? a : b; }
inline float fmax(float a, float b) { return (a > b) ? a : b; }
inline int min(int a, int b) { return (a < b) ? a : b; }
inline int max(int a, int b) { return (a > b) ? a : b; }
}

#endif
