// The gravity-well map drawn over play: an inset in the lower right
// quarter or the whole window. One map unit is viewHeight window units.
#include <GL/glew.h>

#include "Game.h"
#include "GravityWell.h"

static void quad(float x0, float y0, float x1, float y1) {
	glBegin(GL_QUADS);
	glVertex2f(x0, y1);
	glVertex2f(x1, y1);
	glVertex2f(x1, y0);
	glVertex2f(x0, y0);
	glEnd();
}

// A glow centred on (x, y), texture (0, 1) at the top left.
static void glowQuad(float x, float y, float half) {
	glBegin(GL_QUADS);
	glTexCoord2f(0, 1);
	glVertex2f(x - half, y + half);
	glTexCoord2f(1, 1);
	glVertex2f(x + half, y + half);
	glTexCoord2f(1, 0);
	glVertex2f(x + half, y - half);
	glTexCoord2f(0, 0);
	glVertex2f(x - half, y - half);
	glEnd();
}

// Textured when the level has the glow loaded; a plain quad otherwise.
static void bindGlow(const unsigned int* texture) {
	if (texture && *texture) {
		glEnable(GL_TEXTURE_2D);
		glBindTexture(GL_TEXTURE_2D, *texture);
	} else {
		glDisable(GL_TEXTURE_2D);
	}
}

void Game::drawWellMap(int mode) {
	if (!currentWell || viewWidth <= 0 || viewHeight <= 0) return;
	const float W = (float)viewWidth, H = (float)viewHeight;
	const bool depthTest = glIsEnabled(GL_DEPTH_TEST), lighting = glIsEnabled(GL_LIGHTING),
	           textured = glIsEnabled(GL_TEXTURE_2D);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_LIGHTING);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	setupOrtho();

	// Frame: a white outline and a half-transparent black fill.
	float a = mode == 1 ? 0.26f : 0.01f;
	float ox = mode == 1 ? 0.25f * W : 0.0f, oy = mode == 1 ? -0.25f * H : 0.0f;
	glPushMatrix();
	glTranslatef(ox, oy, 0);
	glDisable(GL_TEXTURE_2D);
	glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
	glColor4f(1, 1, 1, 1);
	quad(a * W, a * H, (1 - a) * W, (1 - a) * H);
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4f(0, 0, 0, 0.5f);
	quad(a * W, a * H, (1 - a) * W, (1 - a) * H);
	glPopMatrix();

	// The whole projection lands in the map's rectangle.
	WellMapViewport v(mode, viewWidth, viewHeight);
	glViewport((GLint)v.x, (GLint)v.y, (GLsizei)v.width, (GLsizei)v.height);
	glTranslatef(W / 2 + (float)solarSystem.cursorX, H / 2 + (float)solarSystem.cursorY, 0);

	// Links, from each end's rim outward (d is not normalised).
	glColor4f(1, 1, 1, 1);
	glBegin(GL_LINES);
	for (gravityWell* w = wells; w; w = w->next) {
		for (int i = 0; i < w->linkCount && i < WELL_LINKS; i++) {
			gravityWell* l = w->links[i];
			if (!l) continue;
			Vector d = w->pos - l->pos;
			Vector from = w->pos - d * (2.0f * w->radius);
			Vector to = l->pos + d * (2.0f * l->radius);
			glVertex2f(from.x * H, from.y * H);
			glVertex2f(to.x * H, to.y * H);
		}
	}
	glEnd();

	// Wells by owner; the hovered one lights up.
	glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
	bindGlow(solarSystem.bigGlowTexture);
	for (gravityWell* w = wells; w; w = w->next) {
		if (w->hovered)
			glColor4f(0.5f, 1, 1, 1);
		else if (w->owner == 1)
			glColor4f(0.5f, 1, 0.5f, 1);
		else if (w->owner == 2)
			glColor4f(0.5f, 0.5f, 1, 1);
		else
			glColor4f(0.5f, 0.5f, 0.5f, 1);
		glowQuad(w->pos.x * H, w->pos.y * H, w->radius * H);
	}

	// The own ship.
	Vector ship;
	if (wellMapShipPos(&ship)) {
		bindGlow(solarSystem.hardGlowTexture);
		glColor4f(0.2f, 0.2f, 1, 1);
		glowQuad(ship.x * H, ship.y * H, 0.05f * H);
	}

	glDisable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glDisable(GL_TEXTURE_2D);
	glColor4f(1, 1, 1, 1);
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glViewport(0, 0, viewWidth, viewHeight);
	if (depthTest) glEnable(GL_DEPTH_TEST);
	if (lighting) glEnable(GL_LIGHTING);
	if (textured) glEnable(GL_TEXTURE_2D);
}
