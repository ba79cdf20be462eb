// Scene composition: the space level through the ship windows (or from
// behind a dying ship), the interior in its own near depth range, the lens
// flare over both, then the 2D layers.
#include <GL/glew.h>
#include <GL/glu.h>

#include "Game.h"
#include "Globals.h"
#include "Ship.h"

namespace {

void perspective(float fov, int w, int h, float nearPlane, float farPlane) {
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(fov, (double)w / (double)(h > 0 ? h : 1), nearPlane, farPlane);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

// The view out of the ship: from its centre along its nose. Without a ship
// the camera stays at the origin looking down -z.
void applyShipView(const Ship* s) {
	if (!s) return;
	Vector at = s->pos + s->forward;
	gluLookAt(s->pos.x, s->pos.y, s->pos.z, at.x, at.y, at.z, s->upAxis.x, s->upAxis.y, s->upAxis.z);
}

// Behind and above a dying ship, looking at it.
void applyChaseView(const Ship* s) {
	if (!s) return;
	float back = s->shipRadius > 1.0f ? 4.0f * s->shipRadius : 20.0f;
	Vector eye = s->pos - s->forward * back + s->upAxis * (0.3f * back);
	gluLookAt(eye.x, eye.y, eye.z, s->pos.x, s->pos.y, s->pos.z, s->upAxis.x, s->upAxis.y, s->upAxis.z);
}

}  // namespace

void Game::DrawScene(int withOwnShip) {
	solarSystem.Draw();
	Ship* own = solarSystem.p1Ship;
	if (withOwnShip && own) {
		if (useShader && programObject) glUseProgramObjectARB(programObject);
		own->Draw();
		if (useShader && programObject) glUseProgramObjectARB(0);
	}
	solarSystem.getShipOcclusions();
	solarSystem.drawFields();
	solarSystem.drawNearestFields();
}

// The world passes of a living player: space far, interior near.
void Game::DrawInterior() {
	Ship* own = solarSystem.p1Ship;
	perspective(FOV, viewWidth, viewHeight, 1.0f, 20000.0f);
	applyShipView(own);
	solarSystem.Draw();
	solarSystem.drawFields();
	solarSystem.drawNearestFields();
	solarSystem.checkForSunOcclusion();
	solarSystem.getShipOcclusions();

	// The near range over the same colour: only depth is cleared.
	perspective(FOV, viewWidth, viewHeight, 0.1f, 500.0f);
	glEnable(GL_LIGHTING);
	glColor3f(1, 1, 1);
	glClear(GL_DEPTH_BUFFER_BIT);
	interior.Draw();

	// The flare over everything, in the space view.
	perspective(FOV, viewWidth, viewHeight, 1.0f, 20000.0f);
	applyShipView(own);
	solarSystem.drawLateLenseFlare();
}

void Game::drawGameScene() {
	Ship* own = solarSystem.p1Ship;
	if (own && own->deathTimer > 0) {
		perspective(FOV, viewWidth, viewHeight, 1.0f, 5000.0f);
		applyChaseView(own);
		DrawScene(1);
	} else {
		DrawInterior();
	}
	// The in-game menu over play; the main menu draws its own.
	if (menuVisible && (!gameModePtr || *gameModePtr != MODE_MENU)) {
		menu.CheckForMouseOver(menuMouseX, viewHeight - menuMouseY, viewWidth, viewHeight);
		menu.Draw(viewWidth, viewHeight);
	}
}

// The free-play level behind the main menu, seen through the player's ship
// windows while the formation cruises along +z.
void Game::drawMenuBackground() {
	for (Ship* s = solarSystem.shipList; s; s = s->nextShip) {
		if (s == solarSystem.shipList) {
			s->velocity = Vector(0, 0, 2);
			s->engineGlow = 1.0f;
		} else {
			s->velocity = Vector(0, 0, 1);
		}
	}
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	applyShipView(solarSystem.p1Ship);
	DrawScene(0);
}
