#ifndef TALVOK_SHIPCAMERA_H
#define TALVOK_SHIPCAMERA_H

#include "Vector.h"

class Ship;

// A look-at camera: worked out without GL so the views can be checked
// headless, then multiplied into the modelview by apply.
class CameraView {
public:
	Vector eye;
	Vector centre;
	Vector up;

	void apply() const;		// gluLookAt into the current matrix
};

// The chase camera of Ship::apply: over the ship along dir, or, for a
// dying ship, behind and above the wreck.
CameraView chaseView(const Ship* s, Vector dir, Vector offset);

// Whether the view-space point (x, y, -1) lands inside a window of w x h
// pixels under a perspective of fovDeg degrees (vertical): per axis, so a
// cursor move can keep its old coordinate on the axis that would leave.
// Sizes below 1 count as 1.
void viewPointInWindow(float x, float y, float fovDeg, int w, int h, bool* inX, bool* inY);

// The right mouse button as the pointer state reports it (follow-mode
// steering reads it live). Tests replace it.
extern bool (*pointerRightButtonDown)();

#endif
