// The player's own ship: the chase camera, the aim-cursor projection and
// the mouse steering that turns a look offset or the aim cursor into turn
// impulses.
#include <GL/glew.h>
#include <GL/glu.h>
#include <wx/utils.h>

#include "Body.h"
#include "Globals.h"
#include "ScreenPositions.h"
#include "Ship.h"
#include "ShipCamera.h"
#include "SolarSystem.h"

#include <algorithm>
#include <cmath>

static bool wxRightButtonDown() { return wxGetMouseState().RightIsDown(); }
bool (*pointerRightButtonDown)() = wxRightButtonDown;

void CameraView::apply() const {
	gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
}

CameraView chaseView(const Ship* s, Vector dir, Vector offset) {
	CameraView v;
	float r = s->shipRadius;
	v.up = s->upAxis;
	if (s->deathTimer > 0) {
		v.eye = s->pos - s->forward * (r * 2.0f) + s->upAxis * (r * 2.0f);
		v.centre = s->pos;
	} else {
		v.eye = s->pos + offset - dir * (r * 2.9f) + s->upAxis * (r * 0.85f);
		v.centre = s->pos + offset + dir * 1000.0f;
	}
	return v;
}

void viewPointInWindow(float x, float y, float fovDeg, int w, int h, bool* inX, bool* inY) {
	if (w < 1) w = 1;
	if (h < 1) h = 1;
	float f = 1.0f / tanf(fovDeg * 3.14159265f / 360.0f);
	float aspect = (float)w / (float)h;
	// Clip w is 1 on the plane z = -1: normalised device x is x f / aspect,
	// and the window spans -1..1 of it.
	*inX = fabsf(x * f / aspect) <= 1.0f;
	*inY = fabsf(y * f) <= 1.0f;
}

void Ship::apply(Vector dir, Vector offset) { chaseView(this, dir, offset).apply(); }

static bool finiteVector(Vector v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Ship::projectCursor() {
	// A window with no pixels (minimised, or mid-resize) has no point under
	// the cursor: unprojecting through it divides by its zero size.
	GLint viewport[4] = {0, 0, 0, 0};
	glGetIntegerv(GL_VIEWPORT, viewport);
	if (viewport[2] < 1 || viewport[3] < 1) return;

	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	Vector win = GetWinPos(cursor.x, cursor.y, -1.0f);
	glPopMatrix();
	Vector aim = GetOGLPos((int)win.x, (int)win.y);
	if (finiteVector(aim)) aimPoint = aim;

	if (mouseMode != MOUSE_LOOK) return;
	Vector ahead = pos + forward * 5000.0f;
	Vector w = GetWinPos(ahead.x, ahead.y, ahead.z);
	glPushMatrix();
	glLoadIdentity();
	Vector q = GetOGLPos((int)w.x, (int)w.y, w.z);
	glPopMatrix();
	// A failed unproject gives the origin: keep the last reticle.
	if (finiteVector(q) && (q.z < -1e-6f || q.z > 1e-6f)) forwardScreenPoint = Vector(q.x / -q.z, q.y / -q.z, q.z);
}

static Body* viewerBody(playerBase* v) { return dynamic_cast<Body*>(v); }

// The asin arguments are dot products of unit vectors, but rounding can
// take them a hair past 1, where asin has no value.
static float safeAsin(float v) {
	if (v > 1.0f) v = 1.0f;
	if (v < -1.0f) v = -1.0f;
	return asinf(v);
}

void Ship::adjustCursor() {
	if (mouseMode != MOUSE_LOOK) return;
	Body* b = viewerBody(viewer);
	bool held = ownerLevel && ownerLevel->rightButtonHeld;
	if (b && !held) {
		float u = safeAsin(desiredDir.dot(desiredDir, upAxis));
		float s = safeAsin(desiredDir.dot(desiredDir, sideAxis));
		b->lookOffset.y += u;
		b->lookOffsetEased.y += u;
		b->lookOffset.x -= s;
		b->lookOffsetEased.x -= s;
	}
	desiredDir = forward;
}

static float clampUnit(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

void Ship::trajectoryAdjust() {
	float k = rotationSpeed;
	Vector w = angularVelocity;
	bool held = ownerLevel && ownerLevel->rightButtonHeld;
	if (mouseMode == MOUSE_FOLLOW_OFF || mouseMode == MOUSE_FOLLOW_ON) {
		bool steer = mouseMode == MOUSE_FOLLOW_OFF ? held : !pointerRightButtonDown();
		if (steer) {
			float cx = clampUnit(cursor.x / 0.35f);
			angularImpulse.y -= k * cx;
			angularImpulse.y -= w.y * std::max(0.0f, fabsf(w.y) - 20.0f * fabsf(cx) * k);
			float cy = clampUnit(cursor.y / 0.35f);
			angularImpulse.x += k * cy;
			angularImpulse.x -= w.x * std::max(0.0f, fabsf(w.x) - 20.0f * fabsf(cy) * k);
		} else {
			angularImpulse.y -= 0.2f * w.y;
			angularImpulse.x -= 0.2f * w.x;
		}
		return;
	}
	if (mouseMode != MOUSE_LOOK || held) return;
	Body* b = viewerBody(viewer);
	if (!b) return;
	float lx = b->lookOffset.x, ly = b->lookOffset.y;
	angularImpulse.y = k * clampUnit(lx / 0.05f);
	angularImpulse.x = k * clampUnit(ly / 0.05f);
	angularImpulse.y -= w.y * (1.0f - std::min(1.0f, fabsf(lx) / 0.2f)) * 0.6f;
	angularImpulse.x -= w.x * (1.0f - std::min(1.0f, fabsf(ly) / 0.2f)) * 0.6f;
}
