// Scene composition: the space level through the ship windows (or from the
// chase camera), the interior or the flat cockpit screens in their own
// near depth range, the lens flare over both, then the 2D layers.
#include <GL/glew.h>
#include <GL/glu.h>

#include "Game.h"
#include "Globals.h"
#include "HudMath.h"
#include "Ship.h"

namespace {

// Projection with an identity modelview. An empty window draws nothing but
// must not divide by zero.
void perspective(float fov, int w, int h, float nearPlane, float farPlane) {
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(fov, hudAspect(w, h), nearPlane, farPlane);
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

// One cockpit screen, w x w pixels scaled, at the current origin; its
// corners run (x0, y0) to (x0 + 100, y0 + 100) before scaling.
void screenQuad(unsigned int texture, float x0, float y0) {
	if (!texture) return;
	glBindTexture(GL_TEXTURE_2D, texture);
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0);
	glVertex2f(x0, y0);
	glTexCoord2f(1, 0);
	glVertex2f(x0 + 100.0f, y0);
	glTexCoord2f(1, 1);
	glVertex2f(x0 + 100.0f, y0 + 100.0f);
	glTexCoord2f(0, 1);
	glVertex2f(x0, y0 + 100.0f);
	glEnd();
}

// The three cockpit screens laid flat over the corners of the window when
// the cockpit itself is not drawn; black is transparent.
void drawFlatScreens(const unsigned int textures[3], int w, int h) {
	glDisable(GL_LIGHTING);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, w, 0, h, 0, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
	glColor4f(1, 1, 1, 1);
	// Scaled with the window, but never below their own size: the screens'
	// lines must stay readable in a small window.
	float scale = hudPixelScale(h);
	float screen = scale * 1.3f < 1.15f ? 1.15f : scale * 1.3f;
	float radar = scale * 2.0f < 1.0f ? 1.0f : scale * 2.0f;

	// Own ship, top left.
	glPushMatrix();
	glTranslatef(0, (float)h, 0);
	glScalef(screen, screen, 1);
	screenQuad(textures[1], 0, -100);
	glPopMatrix();
	// Target, top right.
	glPushMatrix();
	glTranslatef((float)w, (float)h, 0);
	glScalef(screen, screen, 1);
	screenQuad(textures[2], -100, -100);
	glPopMatrix();
	// Radar, bottom left.
	glPushMatrix();
	glScalef(radar, radar, 1);
	screenQuad(textures[0], 0, 0);
	glPopMatrix();

	glDisable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

void Game::setupOrtho() {
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, viewWidth, 0, viewHeight, 0, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

void Game::DrawScene(int withOwnShip) {
	solarSystem.Draw();
	Ship* own = player.ship ? player.ship : solarSystem.p1Ship;
	if (withOwnShip && own) {
		if (useShader && programObject) glUseProgramObjectARB(programObject);
		own->Draw();
		if (useShader && programObject) glUseProgramObjectARB(0);
	}
	solarSystem.getShipOcclusions();
	solarSystem.drawFields();
	solarSystem.drawNearestFields();
}

// The world passes of a living player: space far, interior near. A station
// interior's windows show space close by, so it draws in one range.
void Game::DrawInterior() {
	bool piloting = player.mode == PLAYER_PILOTING;
	bool zoom = player.mode == PLAYER_WALKING && solarSystem.rightButtonHeld;
	float fov = zoom ? FOV / 2.0f : FOV;

	if (interior.dockingAreas) {
		perspective(fov, viewWidth, viewHeight, 0.1f, 5000.0f);
		player.applyShipWindow();
		solarSystem.Draw();
		solarSystem.drawFields();
		glLoadIdentity();
		player.apply1stPerson();
		glEnable(GL_LIGHTING);
		glColor3f(1, 1, 1);
		interior.Draw();
		glLoadIdentity();
		player.applyShipWindow();
		solarSystem.getShipOcclusions();
		solarSystem.drawLenseFlare();
		solarSystem.drawNearestFields();
		return;
	}

	Ship* own = player.ship;
	bool chase = piloting && player.cameraMode == CAMERA_CHASE && own;
	perspective(fov, viewWidth, viewHeight, 1.0f, 20000.0f);
	if (chase) {
		player.apply();
		solarSystem.Draw();
		glPushMatrix();
		own->applyTransformMatrix();
		player.hud.applyShipTransform();
		if (useShader && programObject) glUseProgramObjectARB(programObject);
		own->drawNoTransform();
		if (useShader && programObject) glUseProgramObjectARB(0);
		glPopMatrix();
	} else {
		player.applyShipWindow();
		solarSystem.Draw();
	}
	solarSystem.drawFields();
	solarSystem.drawNearestFields();
	if (piloting) solarSystem.getShipScreenPositions(player.body.worldEyePos, player.body.shipViewDir);
	solarSystem.checkForSunOcclusion();
	solarSystem.getShipOcclusions();

	// The near range over the same colour: only depth is cleared.
	perspective(fov, viewWidth, viewHeight, 0.1f, 500.0f);
	player.apply1stPerson();
	glEnable(GL_LIGHTING);
	glColor3f(1, 1, 1);
	glClear(GL_DEPTH_BUFFER_BIT);
	if (!piloting || player.cameraMode == CAMERA_COCKPIT) {
		interior.Draw();
	} else {
		drawFlatScreens(solarSystem.panelScreenTextures, viewWidth, viewHeight);
		// Near 0.1, not 1: the HUD after the flare draws on the plane
		// z = -1, which must not sit on the near plane.
		perspective(FOV, viewWidth, viewHeight, 0.1f, 500.0f);
	}

	// The flare over everything, in the space view.
	glLoadIdentity();
	if (chase)
		player.apply();
	else
		player.applyShipWindow();
	solarSystem.drawLateLenseFlare();
}

void Game::drawGameScene() {
	Ship* own = player.ship;
	if (own && own->deathTimer > 0) {
		// The chase camera looks at the wreck; no cockpit HUD meanwhile.
		perspective(FOV, viewWidth, viewHeight, 1.0f, 5000.0f);
		player.apply();
		DrawScene(1);
	} else {
		solarSystem.drawTextures();
		DrawInterior();
		player.draw();
	}
	DrawMessage();
	if (player.getMode() == PLAYER_PILOTING) {
		// The markers are placed in window pixels.
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_LIGHTING);
		setupOrtho();
		solarSystem.drawShipHud();
	}
	if (overlay == OVERLAY_WELL_INSET)
		drawWellMap(1);
	else if (overlay == OVERLAY_WELL_FULL)
		drawWellMap(2);
	// The in-game menu over play; the main menu draws its own.
	if (menuVisible && (!gameModePtr || *gameModePtr != MODE_MENU)) {
		menu.CheckForMouseOver(menuMouseX, viewHeight - menuMouseY, viewWidth, viewHeight);
		menu.Draw(viewWidth, viewHeight);
	}
	if (overlay == OVERLAY_SCORE) drawScore();
	else if (overlay == OVERLAY_INVENTORY) drawInventory();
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
