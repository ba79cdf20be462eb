// Dying ships: a fighter, missile or turret breaks into its eight debris
// pieces under a pulsing fire flash; a capital ship first burns, its hull
// cracking open with light showing through and rays of fire shooting out,
// then breaks apart under a growing flash and fades. Everything advances
// once per drawn frame (explosionStep), not per tick.
#include <GL/glew.h>

#include "ShipExplosion.h"

#include <cmath>

#include "CurveValue.h"
#include "RenderGlobals.h"
#include "Ship.h"
#include "SolarSystem.h"

// ------------------------------------------------------------- sequence

ExplosionFrame explosionFrame(int t, bool capital, bool shortBlast, bool hasViewer) {
	ExplosionFrame f;
	f.drawn = f.burning = f.tumbling = f.fading = f.flash = false;
	f.fade = 1.0f;
	f.flashTime = 0.0f;
	f.rays = 0;
	f.rayLength = 1.0f;
	if (t <= 0) return f;
	if (capital) {
		if (t > CAPITAL_EXPLOSION_LAST) return f;
		f.drawn = true;
		int T = t > CAPITAL_BREAK_TICK ? t - CAPITAL_BREAK_TICK : 0;
		f.burning = t < CAPITAL_BREAK_TICK;
		f.tumbling = !f.burning;
		if (T > 100) {
			f.fading = true;
			f.fade = (float)(200 - T) / 100.0f;
		}
		// The flash begins the tick after the break.
		f.flash = t > CAPITAL_BREAK_TICK;
		f.flashTime = (float)T;
		// One more point catches fire every second tick; after the break
		// the rays shrink to nothing over 50 ticks.
		if (hasViewer && t <= CAPITAL_RAYS_LAST) {
			f.rays = t / 2 < SHIP_FIRE_POINTS ? t / 2 : SHIP_FIRE_POINTS;
			f.rayLength = 1.0f - (float)T / 50.0f;
		}
		return f;
	}
	if (t > (shortBlast ? SHORT_EXPLOSION_LAST : SMALL_EXPLOSION_LAST)) return f;
	f.drawn = f.tumbling = f.flash = true;
	f.flashTime = (float)t;
	if ((shortBlast && t > 50) || t > 150) {
		f.fading = true;
		f.fade = (float)((shortBlast ? 100 : 200) - t) / 50.0f;
	}
	return f;
}

ExplosionFrame explosionFrame(const Ship& s) {
	return explosionFrame(s.deathTimer, s.isCapitalShip(), s.isTurret != 0, s.viewer != nullptr);
}

void Ship::explosionStep() {
	ExplosionFrame f = explosionFrame(*this);
	if (!f.drawn || !mesh) return;
	const shipPieces& p = mesh->pieces;
	if (f.burning) {
		// The hull creeps apart without turning.
		for (int i = 0; i < SHIP_DEBRIS_PIECES; i++) pieceOffsets[i] = p.pieceDirection[i] * (0.05f * (float)(deathTimer + 10));
		return;
	}
	float R = bbMax.magnitude();
	for (int i = 0; i < SHIP_DEBRIS_PIECES; i++) {
		pieceOffsets[i] += p.pieceDirection[i] * (R * 0.015f);
		pieceAngles[i] += p.pieceSpin[i];
	}
	if (!f.flash) return;
	flashTarget = (f.flashTime * 0.015f + 1.0f) * R;
	flashSize = curveValue(flashSize, flashTarget, 1.1f);
}

bool fireRayMatrix(const Ship& s, int k, Vector eye, float rayLength, float out[16]) {
	if (k < 0 || k >= SHIP_FIRE_POINTS) return false;
	const float L = 10.0f;	// nearer the ray's line than this, the ray bends away from the eye
	Vector F = s.firePoints[k];
	Vector U = s.fireDirections[k];
	U.normalize();
	if (!(U.magnitude() > 0.5f)) return false;
	// The point is taken about the ship's position, unturned.
	Vector V = (s.pos + F) - eye;
	V = V - U * U.dot(U, V);
	float m = V.magnitude();
	V.normalize();
	Vector W;
	if (m < L) {
		Vector A = V * ((L - m) / L);
		W = U * (s.shipRadius * 2.0f * rayLength * m / L) - A;
		V = (s.pos + F) - eye;
		V = V - W * W.dot(W, V);
	} else {
		W = U * (s.shipRadius * 2.0f * rayLength);
	}
	Vector S = W.cross(W, V);
	S.normalize();
	S = S * s.scale.y;
	const float m16[16] = {S.x, S.y, S.z, 0, V.x, V.y, V.z, 0, W.x, W.y, W.z, 0, F.x, F.y, F.z, 1};
	for (int i = 0; i < 16; i++) out[i] = m16[i];
	return true;
}

// ---------------------------------------------------------------- drawing

namespace {

void spriteQuad(float s) {
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0); glVertex3f(-s, -s, 0);
	glTexCoord2f(0, 1); glVertex3f(-s, s, 0);
	glTexCoord2f(1, 1); glVertex3f(s, s, 0);
	glTexCoord2f(1, 0); glVertex3f(s, -s, 0);
	glEnd();
}

void drawPieces(const Ship& s, bool tumbling) {
	const shipPieces& p = s.mesh->pieces;
	for (int i = 0; i < SHIP_DEBRIS_PIECES; i++) {
		if (!p.pieceList[i]) continue;
		Vector o = s.pieceOffsets[i];
		glPushMatrix();
		glTranslatef(o.x, o.y, o.z);
		if (tumbling) {
			// Each piece turns about its own centre.
			Vector c = p.pieceCentre[i];
			Vector a = s.pieceAngles[i];
			glTranslatef(c.x, c.y, c.z);
			glRotatef(a.z, 0, 0, 1);
			glRotatef(a.y, 0, 1, 0);
			glRotatef(a.x, 1, 0, 0);
			glTranslatef(-c.x, -c.y, -c.z);
		}
		glCallList(p.pieceList[i]);
		glPopMatrix();
	}
}

// Two fire sprites facing the camera at the ship's origin, cross-fading
// about every 25 ticks. Needs the level's explosion textures.
void drawFlash(const Ship& s, float u, float q) {
	const SolarSystem* level = s.ownerLevel;
	if (!level || !level->explosion2Texture || !level->explosion3Texture) return;
	float mv[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, mv);
	const float sprite[16] = {mv[0], mv[4], mv[8], 0, mv[1], mv[5], mv[9], 0, mv[2], mv[6], mv[10], 0, 0, 0, 0, 1};
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	float a = fabsf(sinf(u / 8.0f));
	glPushMatrix();
	glMultMatrixf(sprite);
	glBindTexture(GL_TEXTURE_2D, *level->explosion2Texture);
	glColor4f(1, 1, 1, a * q);
	spriteQuad(s.flashSize);
	glColor4f(1, 1, 1, (1.0f - a) * q);
	glBindTexture(GL_TEXTURE_2D, *level->explosion3Texture);
	spriteQuad(s.flashSize);
	glPopMatrix();
	glEnable(GL_DEPTH_TEST);
}

// Translucent pieces: their material colours give way to white at alpha q.
void beginFade(float q) {
	useProgram(false);
	glEnable(GL_COLOR_MATERIAL);
	glColor4f(1, 1, 1, q);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glEnable(GL_BLEND);
}

}  // namespace

void Ship::drawExplosion() {
	ExplosionFrame f = explosionFrame(*this);
	if (!f.drawn || !mesh) return;
	if (f.fading) beginFade(f.fade);
	drawPieces(*this, true);
	explosionStep();
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glDisable(GL_LIGHTING);
	useProgram(false);
	drawFlash(*this, f.flashTime, f.fade);
	glDisable(GL_BLEND);
	glEnable(GL_LIGHTING);
	// Colour material would otherwise override the materials of whatever
	// is drawn next.
	glDisable(GL_COLOR_MATERIAL);
	glColor4f(1, 1, 1, 1);
	useProgram(true);
}

void Ship::drawCapitolExplosion() {
	ExplosionFrame f = explosionFrame(*this);
	if (!f.drawn || !mesh) return;
	glEnable(GL_LIGHTING);
	if (f.burning) {
		if (useShader) {
			glDepthFunc(GL_LESS);
			glEnable(GL_CULL_FACE);
			glCullFace(GL_BACK);
		}
		drawPieces(*this, false);
		explosionStep();
		if (useShader) {
			glDepthFunc(GL_LEQUAL);
			glDisable(GL_CULL_FACE);
		}
		// Light through the cracks: the inside of the whole hull in white,
		// seen only where the pieces have drawn apart.
		useProgram(false);
		glLineWidth(3);
		glCullFace(GL_FRONT);
		glEnable(GL_CULL_FACE);
		glDisable(GL_TEXTURE_2D);
		glEnable(GL_COLOR_MATERIAL);
		glDisable(GL_LIGHTING);
		glBindTexture(GL_TEXTURE_2D, 0);
		glColor3f(1, 1, 1);
		mesh->model.Draw();
		glDisable(GL_COLOR_MATERIAL);
		glDisable(GL_CULL_FACE);
		glCullFace(GL_BACK);
		glEnable(GL_LIGHTING);
		glEnable(GL_TEXTURE_2D);
		glLineWidth(1);
	} else {
		if (f.fading) {
			beginFade(f.fade);
			glDepthMask(GL_FALSE);
		}
		drawPieces(*this, true);
		explosionStep();
		if (f.fading) glDepthMask(GL_TRUE);
	}
	useProgram(false);
	if (f.flash) drawFlash(*this, f.flashTime, f.fade);
	if (viewer) {
		glEnable(GL_COLOR_MATERIAL);
		glColor3f(1, 1, 1);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		glEnable(GL_BLEND);
		glDepthMask(GL_FALSE);
		if (f.rays > 0 && bayTexture) {
			glBindTexture(GL_TEXTURE_2D, *bayTexture);
			float m[16];
			for (int k = 0; k < f.rays; k++) {
				if (!fireRayMatrix(*this, k, viewer->worldEyePos, f.rayLength, m)) continue;
				glPushMatrix();
				glMultMatrixf(m);
				glBegin(GL_QUADS);
				glTexCoord2f(0, 0); glVertex3f(-1, 0, -0.5f);
				glTexCoord2f(0, 1); glVertex3f(-10, 0, 0.5f);
				glTexCoord2f(1, 1); glVertex3f(10, 0, 0.5f);
				glTexCoord2f(1, 0); glVertex3f(1, 0, -0.5f);
				glEnd();
				glPopMatrix();
			}
		}
		glDepthMask(GL_TRUE);
	}
	glColor4f(1, 1, 1, 1);
	glDisable(GL_BLEND);
	glDisable(GL_COLOR_MATERIAL);
	useProgram(true);
}
