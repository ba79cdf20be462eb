/*
 * Three sway angles for the HUD: the setters store speed times the control amount, signed by
 * direction, as targets; update steps each angle toward its target through curveValue; the two
 * transform methods apply the angles as GL rotations.
 */
#include <GL/glew.h>

#include "CurveValue.h"
#include "Hud.h"

void Hud::update() {
	turn = curveValue(turn, turnTarget, 1.1f);
	pitch = curveValue(pitch, pitchTarget, 1.1f);
	tilt = curveValue(tilt, tiltTarget, 1.1f);
}

void Hud::reset() { turnTarget = pitchTarget = tiltTarget = 0.0f; }

// Each setter assigns: the last control of a tick wins.
void Hud::rotate_left(float x) { turnTarget = speed * x; }
void Hud::rotate_right(float x) { turnTarget = -speed * x; }
void Hud::pitch_up(float x) { pitchTarget = speed * x; }
void Hud::pitch_down(float x) { pitchTarget = -speed * x; }
void Hud::tilt_right(float x) { tiltTarget = speed * x; }
void Hud::tilt_left(float x) { tiltTarget = -speed * x; }

void Hud::applyTransform() const {
	// Flipping about y before and after makes the three sway rotations act in the flipped frame.
	glRotatef(180.0f, 0, 1, 0);
	glRotatef(pitch, 0, 0, 1);
	glRotatef(turn, 0, 1, 0);
	glRotatef(-tilt, 1, 0, 0);
	glRotatef(-180.0f, 0, 1, 0);
}

void Hud::applyShipTransform() const {
	glRotatef(2.0f * tilt, 0, 0, 1);
	glRotatef(turn, 0, 1, 0);
	glRotatef(pitch, 1, 0, 0);
}
