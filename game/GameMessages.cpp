// The 2D text layer over play and the mission map: the message log, the
// chat line, the mission clock and end screen, the online death notice,
// and the score and inventory tables. Layout in window pixels for a
// window 650 high, scaled by the height.
#include <GL/glew.h>

#include "Draw2D.h"
#include "Game.h"
#include "Globals.h"
#include "Ship.h"

#include <cstdio>

namespace {

void pixelProjection(int w, int h) {
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, w, 0, h, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

// Text at (x, y) scaled by scale, with a second text `offset` font units to its right.
void textPairAt(const char* a, const char* b, float offset, float x, float y, float scale) {
	glPushMatrix();
	glTranslatef(x, y, 0.0f);
	glScalef(scale, scale, scale);
	glFontTextOut(a, 0.0f, 0.0f, 0.0f);
	glFontTextOut(b, offset, 0.0f, 0.0f);
	glPopMatrix();
}

}  // namespace

void Game::DrawMessage() {
	int w = viewWidth, h = viewHeight;
	if (w <= 0 || h <= 0) return;
	float unit = (float)h / 650.0f;

	// The menu opened over an end screen covers it: the screen, its buttons
	// and its count wait until the menu closes.
	bool endScreenHeld = menuVisible && missionState > 0;
	// Run the counter first: it may leave for the map or the credits, and
	// what is drawn is the state it leaves.
	if (!online && !endScreenHeld) stepMission();

	if (useShader && programObject) glUseProgramObjectARB(0);
	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	pixelProjection(w, h);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_TEXTURE_2D);
	bool font = mainFont.glyphs != nullptr;
	if (font) glFontBegin(&mainFont);

	// 1. The log, below the flat status screen unless in the cockpit. Its
	// lines grow with the window from 10 pixels to a size that reads, and
	// keep off the window's edges.
	int top = player.cameraMode == CAMERA_COCKPIT ? h : 2 * h / 3;
	float line = readableTextScale(10.0f, h);
	float left = 4.0f * unit, first = (float)top - 3.0f * unit;
	for (int i = 0; font && messageLines && i < messageCount && i < MESSAGE_LINES; i++) {
		bool blue = messageColours[i] != 0;
		if (i == 0 && messageTimer <= 29) {
			float t = (float)messageTimer / 30.0f;
			if (t < 0) t = 0;
			if (blue) glColor4f(0, 0, t, 1);
			else glColor4f(0, t, 0, 1);
		} else if (blue) {
			glColor4f(0.6f, 0.6f, 1.0f, 1);
		} else {
			glColor4f(0.6f, 1.0f, 0.6f, 1);
		}
		glFontTextAt(messageLines[i], left, first - line * i, line);
	}

	// 2. The chat line with its blinking bar.
	if (chatActive && font) {
		char say[MESSAGE_LENGTH + 8];
		snprintf(say, sizeof(say), "Say: %s", chatText);
		glColor4f(0.6f, 1.0f, 0.6f, 1);
		glFontTextAt(say, left, first - line * 10, line);
		snprintf(say, sizeof(say), "Say: %s|", chatText);
		glColor4f(0.6f, 1.0f, 0.6f, cursorBlink % 30 > 14 ? 1.0f : 0.0f);
		glFontTextAt(say, left, first - line * 10, line);
		cursorBlink++;
	}

	glColor4f(0.6f, 1.0f, 0.6f, 1);
	if (!online && missionState > 0 && font && !endScreenHeld) {
		// 3. The end screen.
		glFontTextAt(missionSuccess ? "Mission Accomplished" : "Critical Mission Failure", (float)(w / 2 - w / 3),
		       (float)(h - h / 3), 30.0f * unit);
		if (!missionSuccess) {
			float scale = 20.0f * unit;
			float cx = (float)(w / 2 + w / 7), dx = (float)(w / 13), y = (float)(h / 9);
			textPairAt("Continue", "Exit", 9.44f, cx, y, scale);
			textPairAt("Difficulty:", difficultyName(), 10.2f, dx, y, scale);
			glFontEnd();
			glDisable(GL_TEXTURE_2D);
			glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
			glPushMatrix();
			glTranslatef(cx, y, 0);
			glScalef(scale, scale, scale);
			drawQuad2D(-0.1f, -1.3f, 8.1f, 0.0f);
			drawQuad2D(9.1f, -1.3f, 13.0f, 0.0f);
			glPopMatrix();
			glPushMatrix();
			glTranslatef(dx, y, 0);
			glScalef(scale, scale, scale);
			drawQuad2D(10.1f, -1.3f, 19.0f, 0.0f);
			glPopMatrix();
			glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
			// The cross-hair the buttons are clicked with.
			float x0 = (float)solarSystem.cursorX, y0 = (float)solarSystem.cursorY;
			glLineWidth(2.0f);
			glColor4f(0.7f, 0.7f, 1.0f, 1.0f);
			glBegin(GL_LINES);
			glVertex2f(x0 - 15.0f, y0);
			glVertex2f(x0 + 15.0f, y0);
			glVertex2f(x0, y0 - 15.0f);
			glVertex2f(x0, y0 + 15.0f);
			glEnd();
			glLineWidth(1.0f);
			glEnable(GL_TEXTURE_2D);
			glFontBegin(&mainFont);
		}
	} else if (!online && missionState < 0 && font) {
		char clock[40];
		missionClockText(missionState, clock, sizeof(clock));
		glFontTextAt(clock, (float)(w / 2 - w / 7), (float)(h - h / 14), 20.0f * unit);
	} else if (online && player.ship && player.ship->shipState == SHIP_INACTIVE && font) {
		// 4. The death notice.
		glFontTextAt("You Are Dead!!!", (float)(w / 2 - w / 4), (float)(h - h / 3), 30.0f * unit);
		glFontTextAt("Press ESC To Launch New Character", (float)(w / 2 - w / 3), (float)(h / 9), 20.0f * unit);
	}

	if (font) glFontEnd();
	glColor4f(1, 1, 1, 1);
	glDisable(GL_BLEND);
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glEnable(GL_DEPTH_TEST);
}

// The tinted panel behind both tables, in the pixel frame setupOrtho set.
// Panel and text share the plane z = 0: the text must not be hidden
// behind the panel's depth, so depth testing stays off until tableEnd.
static void tableBegin(unsigned int texture, int w, int h) {
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glDisable(GL_LIGHTING);
	glEnable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, texture);
	glColor4f(0.6f, 0.6f, 1.0f, 1.0f);
	glBegin(GL_QUADS);
	glTexCoord2f(1, 1); glVertex2f(200.0f, 200.0f);
	glTexCoord2f(1, 0); glVertex2f(200.0f, (float)(h - 20));
	glTexCoord2f(0, 0); glVertex2f((float)(w - 200), (float)(h - 20));
	glTexCoord2f(0, 1); glVertex2f((float)(w - 200), 200.0f);
	glEnd();
}

// The rules under the headings and beside the first column.
static void tableEnd(int h, float column) {
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_BLEND);
	glColor4f(1, 1, 1, 1);
	glBegin(GL_QUADS);
	glVertex2f(250.0f, (float)(h - 45));
	glVertex2f(600.0f, (float)(h - 45));
	glVertex2f(600.0f, (float)(h - 50));
	glVertex2f(250.0f, (float)(h - 50));
	glVertex2f(column, 250.0f);
	glVertex2f(column + 5.0f, 250.0f);
	glVertex2f(column + 5.0f, (float)(h - 45));
	glVertex2f(column, (float)(h - 45));
	glEnd();
	glEnable(GL_DEPTH_TEST);
}

void Game::drawScore() {
	int w = viewWidth, h = viewHeight;
	setupOrtho();
	tableBegin(whiteBoxTexture, w, h);
	if (mainFont.glyphs) {
		char number[16];
		glFontBegin(&mainFont);
		glColor4f(1, 1, 1, 1);
		glFontTextAt("Player Name", 250.0f, (float)(h - 30), 10.0f);
		glFontTextAt("Score", 500.0f, (float)(h - 30), 10.0f);
		glColor4f(0.6f, 1.0f, 0.6f, 1);
		glFontTextAt(player.name, 250.0f, (float)(h - 60), 10.0f);
		snprintf(number, sizeof(number), "%d", player.kills);
		glFontTextAt(number, 500.0f, (float)(h - 60), 10.0f);
		glColor4f(1, 1, 1, 1);
		int row = 1;
		for (int i = 0; i < MAX_REMOTE_PLAYERS; i++) {
			Player* p = remotePlayers[i];
			if (!p) continue;
			float y = (float)(h - (10 * row + 60));
			glFontTextAt(p->name, 250.0f, y, 10.0f);
			snprintf(number, sizeof(number), "%d", p->kills);
			glFontTextAt(number, 500.0f, y, 10.0f);
			row++;
		}
		glFontEnd();
	}
	tableEnd(h, 400.0f);
}

// Bodies carry no inventory yet (it comes with the interiors' pickups):
// the table shows its headings only.
void Game::drawInventory() {
	int w = viewWidth, h = viewHeight;
	setupOrtho();
	tableBegin(whiteBoxTexture, w, h);
	if (mainFont.glyphs) {
		glFontBegin(&mainFont);
		glColor4f(1, 1, 1, 1);
		glFontTextAt("Item Name", 250.0f, (float)(h - 30), 10.0f);
		glFontTextAt("Quantity", 500.0f, (float)(h - 30), 10.0f);
		glFontEnd();
	}
	tableEnd(h, 500.0f);
}
