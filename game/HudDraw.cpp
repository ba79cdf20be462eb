// The cockpit HUD of the local player: the flight instruments while
// piloting, the prompts and bars on foot, and in every mode the screen
// flash and the faction-score panel. The numbers come from HudMath so they
// can be checked without GL; this file only draws them.
#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>

#include "CurveValue.h"
#include "Draw2D.h"
#include "Globals.h"
#include "HudMath.h"
#include "Menu.h"
#include "Ship.h"
#include "ShipInterior.h"
#include "SolarSystem.h"
#include "SoundSystem.h"
#include "glfont.h"
#include "player.h"

namespace {

const float TEXT_SCALE = 0.01f;	// tape labels and read-outs

void triangle(float x0, float y0, float x1, float y1, float x2, float y2) {
	glBegin(GL_TRIANGLES);
	glVertex2f(x0, y0);
	glVertex2f(x1, y1);
	glVertex2f(x2, y2);
	glEnd();
}

// A closed outline through n points given as x, y pairs.
void outline(const float* xy, int n) {
	glBegin(GL_LINE_LOOP);
	for (int i = 0; i < n; i++) glVertex2f(xy[2 * i], xy[2 * i + 1]);
	glEnd();
}

// Text at (x, y) scaled by s in the current matrix. The font pass turns
// blending off on its way out; shapes after it want it back.
void text(GLFONT* font, const char* s, float x, float y, float scale) {
	if (!font || !font->glyphs) return;
	glEnable(GL_TEXTURE_2D);
	glFontBegin(font);
	glFontTextAt(s, x, y, scale);
	glFontEnd();
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
}

void number(GLFONT* font, const char* fmt, int v, float x, float y) {
	char buf[32];
	snprintf(buf, sizeof(buf), fmt, v);
	text(font, buf, x, y, TEXT_SCALE);
}

// A textured quad from (x0, y0) to (x1, y1), texture (0, 0) to (1, t1).
void imageQuad(float x0, float y0, float x1, float y1, float t1) {
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0);
	glVertex2f(x0, y0);
	glTexCoord2f(1, 0);
	glVertex2f(x1, y0);
	glTexCoord2f(1, t1);
	glVertex2f(x1, y1);
	glTexCoord2f(0, t1);
	glVertex2f(x0, y1);
	glEnd();
}

bool hasTexture(const unsigned int* t) {
	return t && *t;
}

// A context prompt below the view centre: the text, with the key image
// set at full size where the text leaves a run of blanks for it.
void prompt(GLFONT* font, const char* s, float y, const unsigned int* key, float textX = 0.0f) {
	glLoadIdentity();
	glTranslatef(-2.2f, y, -10.0f);
	glScalef(0.2f, 0.2f, 0.2f);
	bool image = hasTexture(key);
	PromptLayout l = promptLayout(font, s);
	if (font && font->glyphs) {
		glEnable(GL_TEXTURE_2D);
		glFontBegin(font);
		if (image && l.hasGap) {
			char head[128];
			snprintf(head, sizeof(head), "%.*s", l.before, s);
			glFontTextOut(head, textX, 1.1f, 0.0f);
			glFontTextOut(s + l.after, textX + l.restX, 1.1f, 0.0f);
		} else {
			glFontTextOut(s, textX, 1.1f, 0.0f);
		}
		glFontEnd();
		glDisable(GL_TEXTURE_2D);
	}
	if (image) {
		glEnable(GL_TEXTURE_2D);
		glEnable(GL_BLEND);
		glBindTexture(GL_TEXTURE_2D, *key);
		// The image's quad runs from -1 to 1.5 about its origin.
		if (l.hasGap)
			glTranslatef(textX + l.keyLeft + 1.0f, 0.1f, 0.0f);
		else
			glTranslatef(6.7f, 0.1f, 0.0f);
		glBegin(GL_QUADS);
		glTexCoord2f(0, 0);
		glVertex2f(-1.0f, -0.5f);
		glTexCoord2f(1, 0);
		glVertex2f(1.5f, -0.5f);
		glTexCoord2f(1, 1);
		glVertex2f(1.5f, 1.0f);
		glTexCoord2f(0, 1);
		glVertex2f(-1.0f, 1.0f);
		glEnd();
		glDisable(GL_TEXTURE_2D);
	}
}

// 5-degree circle of radius 0.1 about the current origin.
void reticle() {
	glBegin(GL_LINE_LOOP);
	for (int a = 0; a < 360; a += 5) {
		float r = (float)a * 0.017453292f;
		glVertex2f(0.1f * cosf(r), 0.1f * sinf(r));
	}
	glEnd();
}

bool finite2(Vector v) {
	return std::isfinite(v.x) && std::isfinite(v.y);
}


// The flight cluster, centred on the look reticle.
void drawPilotHud(Player& p) {
	Ship* ship = p.ship;
	SolarSystem* level = p.level;

	if (p.steeringSource == 2) {
		p.cursorAlpha = curveValue(p.cursorAlpha, 0.0f, 1.1f);
		ship->cursor.x = curveValue(ship->cursor.x, 0.0f, 1.1f);
		ship->cursor.y = curveValue(ship->cursor.y, 0.0f, 1.1f);
		p.body.lookOffset.x = curveValue(p.body.lookOffset.x, 0.0f, 1.1f);
		p.body.lookOffset.y = curveValue(p.body.lookOffset.y, 0.0f, 1.1f);
	} else {
		p.cursorAlpha = curveValue(p.cursorAlpha, 0.5f, 1.1f);
		ship->idleTicks++;
	}

	glLoadIdentity();
	if (mouseMode == MOUSE_LOOK && finite2(ship->forwardScreenPoint))
		glTranslatef(ship->forwardScreenPoint.x, ship->forwardScreenPoint.y, -1.0f);
	else
		glTranslatef(0, 0, -1.0f);

	Vector c(0, 1, 0);
	if (level && level->isMissileOnPlayer()) {
		Ship* m = level->nearestMissile();
		float distance = m ? (m->pos - ship->pos).magnitude() : -1.0f;
		if (hudMissileBeepStep(&level->missileBeepCounter, &level->missileBeepInterval, distance) && level->sound)
			level->sound->PlaySound(SFX_MISSILE_WARNING);
		c = Vector(1, 0, 0);
	}

	float s = hudSpeedValue(ship->velocity);
	float h = hudHeadingValue(ship->forward, ship->sideAxis);
	float pitch = hudPitchValue(ship->forward);
	bool chase = p.cameraMode == CAMERA_CHASE;

	// Boost: empty while full, grows as it is spent.
	if (ship->boostOverheated)
		glColor4f(1, 0, 0, 0.5f);
	else
		glColor4f(c.x, c.y, c.z, 0.5f);
	float e = hudBoostExtent(ship->boost, ship->maxBoost);
	if (chase)
		drawQuad2D(-0.1f, 0.135f, e, 0.14f);
	else
		drawQuad2D(-0.14f, -0.1f, -0.135f, e);

	glColor4f(c.x, c.y, c.z, 0.5f);
	// Heading tape, in every camera.
	drawLine2D(-0.1f, 0.14f, 0.1f, 0.14f);
	for (int i = 0; i < HUD_TAPE_TICKS; i++) {
		HudTapeTick t = hudTapeTick(h, i, 10, 50, false);
		drawLine2D(t.pos, 0.14f, t.pos, 0.15f);
		if (!chase) number(p.mainFont, "%3d", t.label, t.pos - 0.005f, 0.17f);
	}
	if (!chase) {
		triangle(-0.01f, 0.12f, 0.0f, 0.13f, 0.01f, 0.12f);
		// Speed on the left.
		drawLine2D(-0.14f, -0.1f, -0.14f, 0.1f);
		for (int i = 0; i < HUD_TAPE_TICKS; i++) {
			HudTapeTick t = hudTapeTick(s, i, 100, 500, false);
			drawLine2D(-0.14f, t.pos, -0.15f, t.pos);
			number(p.mainFont, "%3d", t.label, -0.2f, t.pos + 0.005f);
		}
		triangle(-0.12f, -0.01f, -0.13f, 0.0f, -0.12f, 0.01f);
		// Pitch on the right; it goes negative, so ticks wrap.
		drawLine2D(0.14f, -0.1f, 0.14f, 0.1f);
		for (int i = 0; i < HUD_TAPE_TICKS; i++) {
			HudTapeTick t = hudTapeTick(pitch, i, 10, 50, true);
			drawLine2D(0.14f, t.pos, 0.15f, t.pos);
			number(p.mainFont, "%3d", t.label, 0.17f, t.pos + 0.005f);
		}
		triangle(0.12f, -0.01f, 0.13f, 0.0f, 0.12f, 0.01f);
	} else {
		number(p.mainFont, "%d", hudReadout(s, 1000.0f), -0.2f, 0.0f);
		number(p.mainFont, "%d", hudReadout(h, 100.0f), -0.01f, 0.175f);
		number(p.mainFont, "%d", hudReadout(pitch, 100.0f), 0.15f, 0.0f);
		const float left[] = {-0.21f, -0.02f, -0.21f, 0.005f, -0.14f, 0.005f, -0.125f, -0.0075f, -0.14f, -0.02f};
		const float right[] = {0.21f, -0.02f, 0.21f, 0.005f, 0.14f, 0.005f, 0.125f, -0.0075f, 0.14f, -0.02f};
		const float top[] = {-0.025f, 0.155f, -0.025f, 0.18f, 0.045f, 0.18f, 0.045f, 0.155f};
		outline(left, 5);
		outline(right, 5);
		outline(top, 4);
	}

	glColor4f(c.x, c.y, c.z, p.cursorAlpha);
	reticle();

	// Aim cursor, from the view origin.
	glLoadIdentity();
	glDisable(GL_BLEND);
	glColor3f(c.x, c.y, c.z);
	if (finite2(ship->cursor))
		glTranslatef(ship->cursor.x, ship->cursor.y, -1.0f);
	else
		glTranslatef(0, 0, -1.0f);
	drawLine2D(-0.005f, 0.0f, -0.02f, 0.0f);
	drawLine2D(0.005f, 0.0f, 0.02f, 0.0f);

	// The hint blinks 8 frames on, 8 off, for 60 frames.
	if (p.hintAge <= 59) {
		glColor3f(0, 1, 0);
		if ((p.hintAge / 8) % 2 == 0) {
			glPushMatrix();
			glTranslatef(-7.0f, -7.0f, 0.0f);
			text(p.mainFont, p.hintText, 0.0f, 0.0f, 1.0f);
			glPopMatrix();
			// The font pass leaves blending on; the cursor's colour is flat.
			glDisable(GL_BLEND);
		}
		p.hintAge++;
	}
	glEnable(GL_BLEND);

	// A docked turret is left through its seat, not undocked.
	bool docked = ship->shipState == SHIP_DOCKED;
	if (!(docked && ship->isTurret) && (docked || (level && level->dockingProximity(ship->pos)))) {
		glColor3f(1, 1, 1);
		prompt(p.mainFont, ship->shipState != SHIP_FLYING ? "PRESS     TO UNDOCK SHIP" : "PRESS     TO DOCK SHIP",
		       -3.5f, p.shiftKeyTexture);
	}
}

// On foot or at a panel: crosshair, the interior's prompts and the bars.
void drawFootHud(Player& p) {
	ShipInterior* interior = p.interior;
	SolarSystem* level = p.level;
	bool reading = p.mode == PLAYER_PANEL;

	if (!reading) {
		glLoadIdentity();
		glColor3f(0.8f, 0.8f, 0.8f);
		glBegin(GL_LINES);
		glVertex3f(-0.015f, 0.0f, -1.0f);
		glVertex3f(0.015f, 0.0f, -1.0f);
		glVertex3f(0.0f, 0.015f, -1.0f);
		glVertex3f(0.0f, -0.015f, -1.0f);
		glEnd();
	}

	glColor3f(1, 1, 1);
	Ship* ship = p.ship;
	if (interior && p.proximityCheck(&interior->pilotMarker)) {
		if (ship && ship->remotePiloted)
			prompt(p.mainFont, "CAN'T PILOT UNTIL THIS FOOL GETS UP", -3.1f, nullptr, -2.0f);
		else
			prompt(p.mainFont, "PRESS     TO PILOT SHIP", -3.1f, p.tabKeyTexture);
	} else if (interior && p.proximityCheck(&interior->exitMarker)) {
		if (ship && ship->shipState == SHIP_DOCKED)
			prompt(p.mainFont, "PRESS     TO LEAVE SHIP", -3.5f, p.shiftKeyTexture);
		else
			prompt(p.mainFont, "CAN'T LEAVE SHIP UNLESS DOCKED", -3.5f, nullptr);
	}

	Ship* boarding = level ? level->getNearestBoardingShip(p.body.worldEyePos) : nullptr;
	if (boarding) {
		if (boarding->isTurret) {
			if (boarding->remotePiloted)
				prompt(p.mainFont, "TURRET IS IN USE", -3.1f, nullptr);
			else
				prompt(p.mainFont, "PRESS     TO MAN TURRET", -3.1f, p.tabKeyTexture);
		} else if (boarding->hasInterior || !boarding->remotePiloted) {
			prompt(p.mainFont, "PRESS     TO BOARD SHIP", -3.1f, p.tabKeyTexture);
		} else {
			prompt(p.mainFont, "SHIP FULL", -3.1f, nullptr);
		}
	}

	if (interior && interior->isNearPanel()) {
		prompt(p.mainFont, reading ? "PRESS     TO STOP READING" : "PRESS     TO READ PANEL", -4.0f, p.tabKeyTexture);
		if (reading) {
			glLoadIdentity();
			glTranslatef(0, 0, -10.0f);
			glColor3f(1, 1, 1);
			if (interior->pageIndex > 0) {
				glBegin(GL_LINE_STRIP);
				glVertex2f(-5.0f, 0.5f);
				glVertex2f(-5.5f, 0.0f);
				glVertex2f(-5.0f, -0.5f);
				glEnd();
			}
			if (interior->pageIndex < interior->pageCount) {
				glBegin(GL_LINE_STRIP);
				glVertex2f(5.0f, 0.5f);
				glVertex2f(5.5f, 0.0f);
				glVertex2f(5.0f, -0.5f);
				glEnd();
			}
		}
	} else if (interior && interior->isNearBomb()) {
		prompt(p.mainFont, "PRESS     TO PLACE BOMB", -4.0f, p.shiftKeyTexture);
	}

	if (reading) return;

	// Bars in window pixels, laid out for a 650-pixel-high window.
	GLint vp[4];
	glGetIntegerv(GL_VIEWPORT, vp);
	int vw = vp[2] > 0 ? vp[2] : 1;
	int vh = vp[3] > 0 ? vp[3] : 1;
	float scale = hudPixelScale(vh);
	float right = (float)vw / scale;
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glLoadIdentity();
	glOrtho(0, vw, 0, vh, -1, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glScalef(scale, scale, 1.0f);
	glEnable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glColor4f(1, 1, 1, 1);
	if (hasTexture(p.healthBarTexture)) {
		float f = hudHealthFill(p.body.health);
		glBindTexture(GL_TEXTURE_2D, *p.healthBarTexture);
		imageQuad(10, 10, 75, hudBarTop(f, 10, 200), f);
	}
	if (hasTexture(p.shieldBarTexture)) {
		float f = hudShieldFill(p.body.shield);
		glBindTexture(GL_TEXTURE_2D, *p.shieldBarTexture);
		imageQuad(50, 15, 115, hudBarTop(f, 10, 195), f);
	}
	HWeapon* w = p.body.currentWeapon;
	if (w && hasTexture(p.ammoBarTexture)) {
		float f = hudAmmoFill(w->ammo, w->maxAmmo);
		glBindTexture(GL_TEXTURE_2D, *p.ammoBarTexture);
		imageQuad(right - 10, 10, right - 75, hudBarTop(f, 10, 200), f);
	}
	glDisable(GL_TEXTURE_2D);
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

}  // namespace

bool Player::proximityCheck(const GameBase* marker) const {
	if (!marker) return false;
	Vector d = body.pos - marker->pos;
	return fabsf(d.x) < marker->scale.x && fabsf(d.y) < marker->scale.y && fabsf(d.z) < marker->scale.z;
}

void Player::draw() {
	glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();

	// The first-person weapon comes with the hand weapons; its muzzle is
	// still found here for the flashlight, which unprojects the depth
	// under it.
	HWeapon* weapon = body.currentWeapon;
	if (gunLightOn && weapon) {
		Vector m = weapon->hand + weapon->recoil +
		           Vector(weapon->muzzleOffset[2], weapon->muzzleOffset[1], weapon->muzzleOffset[0]);
		m = m * 0.02f;
		GLdouble mv[16], pr[16], wx = 0, wy = 0, wz = 0;
		GLint vp[4];
		glGetDoublev(GL_MODELVIEW_MATRIX, mv);
		glGetDoublev(GL_PROJECTION_MATRIX, pr);
		glGetIntegerv(GL_VIEWPORT, vp);
		if (gluProject(m.x, m.y, m.z, mv, pr, vp, &wx, &wy, &wz) == GL_TRUE && std::isfinite(wx) &&
		    std::isfinite(wy)) {
			weapon->muzzleWinPos.x = (float)wx;
			weapon->muzzleWinPos.y = (float)wy;
			body.applyTransform();
			// Read inside the viewport only: the muzzle may project off it.
			int px = (int)fmin(fmax(wx, (double)vp[0]), (double)(vp[0] + vp[2] - 1));
			int py = (int)fmin(fmax(wy, (double)vp[1]), (double)(vp[1] + vp[3] - 1));
			if (vp[2] > 0 && vp[3] > 0) {
				float depth = 1.0f;
				glReadPixels(px, py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
				weapon->muzzleDepth = depth;
			}
			glLoadIdentity();
		}
	}

	glDisable(GL_LIGHTING);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

	// Damage or pickup flash.
	if (body.flashCounter <= 9) {
		glColor4f(body.flashColour.x, body.flashColour.y, body.flashColour.z,
		          1.0f - (float)body.flashCounter / 10.0f);
		glPushMatrix();
		glTranslatef(0, 0, -1.0f);
		drawQuad2D(-2, -2, 2, 2);
		glPopMatrix();
		body.flashCounter++;
	}

	// The shown score counts toward the real one.
	int faction = menu ? menu->selectedFaction : -1;
	bool factionKnown = faction >= 0 && faction < FACTION_COUNT;
	if (factionKnown)
		menu->displayedScore[faction] =
		    curveValue(menu->displayedScore[faction], (float)menu->factionScore[faction], 1.2f);

	if (scoreFlashTimer > 0) {
		scoreFlashTimer--;
		float a = hudScorePanelAlpha(scoreFlashTimer);
		glLoadIdentity();
		glTranslatef(4.0f, cameraMode == CAMERA_COCKPIT ? 3.5f : -3.5f, -10.0f);
		glColor4f(0, 0, 0, 0.5f * a);
		drawQuad2D(-1.0f, -0.2f, 1.0f, 0.2f);
		glColor4f(1, 1, 1, a);
		const float box[] = {-1.0f, -0.2f, 1.0f, -0.2f, 1.0f, 0.2f, -1.0f, 0.2f};
		outline(box, 4);
		float shown = factionKnown ? menu->displayedScore[faction] : 0.0f;
		int score = shown > 0.0f ? hudReadout(1.0f + shown, 1.0f) : 0;
		char buf[32];
		snprintf(buf, sizeof(buf), "%8d", score);
		glScalef(0.2f, 0.2f, 0.2f);
		text(menuFont, buf, -3.5f, 0.5f, 1.0f);
	}

	if (mode == PLAYER_PILOTING) {
		if (ship) drawPilotHud(*this);
	} else {
		drawFootHud(*this);
	}

	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glPopAttrib();
	glLoadIdentity();
}
