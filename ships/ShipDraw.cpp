// Putting a ship on screen. For now the model is drawn in the ship's frame;
// occlusion queries, flames, shields, explosions, bolts, missiles and the
// aim cursor are drawn here later.
#include <GL/glew.h>

#include "Ship.h"

#include "Lazers.h"

void Ship::Draw() {
	if (deathTimer > 0 || shipState == SHIP_PARKED) return;
	glPushMatrix();
	applyTransformMatrix();
	drawNoTransform();
	glPopMatrix();
}

void Ship::Draw(float factor) {
	glPushMatrix();
	applyTransformMatrix();
	glScalef(factor, factor, factor);
	drawNoTransform();
	glPopMatrix();
}

void Ship::drawNoTransform() {
	mesh->model.Draw();
	drawExhaust();
}

// Engine flames are drawn here later.
void Ship::drawExhaust() {}

// The shield flash is drawn here later; it binds shieldTexture only when the
// handle exists.
void Ship::drawShield() {}

void Ship::drawLasers() {
	for (int i = 0; i < laserCount && laserCannons; i++) laserCannons[i].Draw();
}

// Missiles in flight and their smoke trails are drawn here later.
void Ship::drawMissiles() {}
void Ship::drawExplosion() {}
void Ship::drawCapitolExplosion() {}

// Until the queries run, every ship counts as seen (query1Samples and
// query2Samples stay 1).
void Ship::occlusionQuery() {}
void Ship::occlusionQuery2() {}

// The aim cursor and mouse steering are filled in with the chase camera.
void Ship::projectCursor() {}
void Ship::adjustCursor() {}
void Ship::trajectoryAdjust() {}
