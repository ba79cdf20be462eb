// The campaign's own frames: the mission map, the mission briefing, and
// the scrolling intro and credits over the grid background with its
// running particles.
#include <GL/glew.h>
#include <GL/glu.h>

#include "Game.h"
#include "Globals.h"
#include "HudMath.h"

// Resets both the projection and the modelview matrix, so callers always build on an identity
// modelview with the near and far planes they pass.
static void perspective(float fov, int w, int h, float nearPlane, float farPlane) {
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(fov, hudAspect(w, h), nearPlane, farPlane);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

// Emits the four corners in the order (x0,y0), (x1,y0), (x1,y1), (x0,y1). It must be called
// between glBegin(GL_QUADS) and glEnd. Passing y0 greater than y1, as the backdrop does, reverses
// the winding.
static void square(float x0, float y0, float x1, float y1, float z) {
	glVertex3f(x0, y0, z);
	glVertex3f(x1, y0, z);
	glVertex3f(x1, y1, z);
	glVertex3f(x0, y1, z);
}

// Draws a dark blue backdrop at z -1 with the grid of darker cells at z 0 in front of it, both 10
// units before the camera. It unbinds any shader program first. It ends with standard alpha
// blending selected and depth testing on, whether or not effects were drawn.
void Game::drawBriefingBackground(int withEffects) {
	if (useShader && programObject) glUseProgramObjectARB(0);
	glDisable(GL_DEPTH_TEST);
	perspective(FOV, viewWidth, viewHeight, 1.0f, 10000.0f);
	glDisable(GL_LIGHTING);
	glEnable(GL_COLOR_MATERIAL);
	glTranslatef(0, 0, -10);
	glDisable(GL_TEXTURE_2D);

	glColor3f(0, 0, 0.3f);
	glBegin(GL_QUADS);
	square(-10, 10, 10, -10, -1);
	glEnd();

	glColor3f(0, 0, 0.1f);
	glBegin(GL_QUADS);
	for (int i = 0; i < PARTICLE_GRID; i++)
		for (int j = 0; j < PARTICLE_GRID; j++) {
			// Cells are 1.5 wide on a 1.6 pitch, leaving a 0.1 gap. For example, i = 0 spans x
			// from -7 to -5.5.
			float x = 1.6f * i - 7.0f, y = 1.6f * j - 7.0f;
			square(x, y, x + 1.5f, y + 1.5f, 0);
		}
	glEnd();

	if (withEffects) {
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		if (glowTexture) {
			glEnable(GL_TEXTURE_2D);
			glBindTexture(GL_TEXTURE_2D, *glowTexture);
		}
		for (int k = 0; k < PARTICLE_EFFECTS; k++) {
			particleEffect& p = particleEffects[k];
			glColor3f(1, 1, 1);
			glBegin(GL_QUADS);
			glTexCoord2f(0, 0); glVertex3f(p.head.x - 0.1f, p.head.y - 0.1f, 0);
			glTexCoord2f(1, 0); glVertex3f(p.head.x + 0.1f, p.head.y - 0.1f, 0);
			glTexCoord2f(1, 1); glVertex3f(p.head.x + 0.1f, p.head.y + 0.1f, 0);
			glTexCoord2f(0, 1); glVertex3f(p.head.x - 0.1f, p.head.y + 0.1f, 0);
			glEnd();
			// Particles advance only while effects are drawn, once per frame. The head is drawn at
			// its position before the step and the trail after it.
			p.update();
			glBegin(GL_QUADS);
			for (int j = 0; j < PARTICLE_TRAIL; j++) {
				// Brightness falls along the trail. With a trail of 4 it is 1, 0.75, 0.5, 0.25,
				// and under additive blending darker means fainter.
				float g = (float)(PARTICLE_TRAIL - j) / (float)PARTICLE_TRAIL;
				Vector t = p.trail[j];
				glColor3f(g, g, g);
				glTexCoord2f(0, 0); glVertex3f(t.x - 0.1f, t.y - 0.1f, 0);
				glTexCoord2f(1, 0); glVertex3f(t.x + 0.1f, t.y - 0.1f, 0);
				glTexCoord2f(1, 1); glVertex3f(t.x + 0.1f, t.y + 0.1f, 0);
				glTexCoord2f(0, 1); glVertex3f(t.x - 0.1f, t.y + 0.1f, 0);
			}
			glEnd();
		}
	}
	glDisable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glDisable(GL_COLOR_MATERIAL);
	glEnable(GL_DEPTH_TEST);
}

// Returns false while the counter is at most frames. With frames = 3, calls 1 to 3 return false
// and call 4 loads the map.
bool Game::stepTextScreen(int frames) {
	solarSystem.briefingCounter++;
	if (solarSystem.briefingCounter <= frames) return false;
	loadMap();
	return true;
}

void Game::drawTextScreen(GLFONT* font, int frames) {
	drawBriefingBackground(1);
	float c = (float)solarSystem.briefingCounter;
	if (font && font->glyphs) {
		glDisable(GL_DEPTH_TEST);
		glEnable(GL_TEXTURE_2D);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glColor4f(0.9f, 0.9f, 1.0f, 1.0f);
		glFontBegin(font);
		for (int i = 0; i < BRIEFING_LINES; i++) {
			glPushMatrix();
			glTranslatef(-4.5f, -0.3f * i + 0.008f * c - 4.6f, 0.0f);
			glScalef(0.15f, 0.15f, 0.15f);
			glFontTextOut(solarSystem.briefing[i], 0, 0, 0);
			glPopMatrix();
		}
		glFontEnd();
		glDisable(GL_BLEND);
		glEnable(GL_DEPTH_TEST);
	}
	// This runs even without a usable font, so the screen still ends on time.
	stepTextScreen(frames);
}

void Game::drawInitialBriefing() { drawTextScreen(&menuFont, INTRO_FRAMES); }

void Game::drawCredits() { drawTextScreen(&mainFont, CREDITS_FRAMES); }

void Game::drawScreen(int mode) {
	switch (mode) {
	case MODE_MENU: drawMenu(); break;
	case MODE_PLAY: Draw(); break;
	case MODE_MISSION_MAP: DrawMissionMap(); break;
	case MODE_INTRO: drawInitialBriefing(); break;
	case MODE_BRIEFING: drawMissionBriefing(); break;
	case MODE_CREDITS: drawCredits(); break;
	// Unknown modes draw nothing.
	default: break;
	}
}

void Game::drawMissionBriefing() {
	glDisable(GL_LIGHTING);
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	// Passing 0 draws the background without particles, so they do not advance during the
	// briefing.
	drawBriefingBackground(0);
	solarSystem.drawWireframe();
	solarSystem.drawFields();
	solarSystem.drawNearestFields();
	// Leaving the briefing must not leave the wireframe mode behind.
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void Game::DrawMissionMap() {
	// The editor scene replaces the whole map frame.
	if (editorActive) {
		drawEditorScene();
		return;
	}
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	perspective(FOV, viewWidth, viewHeight, 10.0f, 10000.0f);
	glDisable(GL_LIGHTING);
	player.applyMissionMap();
	// The push and pop keep the 12x star scale off the map drawn next.
	glPushMatrix();
	glScalef(12.0f, 12.0f, 12.0f);
	solarSystem.drawDistantStars();
	glPopMatrix();
	solarSystem.drawMissionMap(player.mapCamera);

	glDisable(GL_DEPTH_TEST);
	setupOrtho();
	solarSystem.drawMissionNames();
	DrawMessage();
	if (menuVisible) {
		// The menu expects y counted from the bottom, hence viewHeight minus y.
		menu.CheckForMouseOver(menuMouseX, viewHeight - menuMouseY, viewWidth, viewHeight);
		menu.Draw(viewWidth, viewHeight);
	}
	glEnable(GL_DEPTH_TEST);
}
