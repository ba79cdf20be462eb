// Drawing of a hand weapon: its bullets, impact bursts, muzzle flashes and
// flashlight cone in the world, and the first-person view model.
#include <GL/glew.h>

#include "HWeapon.h"

#include <cmath>

#include "GameBase.h"
#include "Globals.h"
#include "ScreenPositions.h"
#include "wxImageLoader.h"

namespace {

// Multiplies a matrix that turns the next quad to face the camera at pos:
// the transpose of the modelview's rotation with pos as translation.
void faceCamera(Vector pos) {
	// Copying the upper 3×3 transposed undoes the view rotation, provided the modelview has no
	// scale. pos is placed in the current frame, so the quad ends up square to the screen.
	float m[16], out[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	out[0] = m[0]; out[1] = m[4]; out[2] = m[8]; out[3] = 0.0f;
	out[4] = m[1]; out[5] = m[5]; out[6] = m[9]; out[7] = 0.0f;
	out[8] = m[2]; out[9] = m[6]; out[10] = m[10]; out[11] = 0.0f;
	out[12] = pos.x; out[13] = pos.y; out[14] = pos.z; out[15] = 1.0f;
	glMultMatrixf(out);
}

// A square of half-size s in the z = 0 plane, with texture coordinates from 0 to 1.
void spriteQuad(float s) {
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0); glVertex3f(-s, -s, 0);
	glTexCoord2f(0, 1); glVertex3f(-s, s, 0);
	glTexCoord2f(1, 1); glVertex3f(s, s, 0);
	glTexCoord2f(1, 0); glVertex3f(s, -s, 0);
	glEnd();
}

// The push and pop keep faceCamera's matrix from leaking into later drawing.
void sprite(Vector pos, float s) {
	glPushMatrix();
	faceCamera(pos);
	spriteQuad(s);
	glPopMatrix();
}

// A null handle leaves whatever texture is already bound.
void bindHandle(const unsigned int* t) {
	if (t) glBindTexture(GL_TEXTURE_2D, *t);
}

// True for names of 3 or more characters. The short-circuit stops at the terminator, so "ab" or an
// empty string is never read past its end.
bool named(const char* s) { return s && s[0] && s[1] && s[2]; }

}  // namespace

void HWeapon::Init(const char* model, const char* bulletTex, const char* bulletTex2, const char* impactTex,
                   const char* flashTex) {
	walkPhase = 0.0f;
	// Each model or texture is replaced only when its name is given, so unnamed ones keep their
	// current value. The muzzle flash is enabled only together with a flash texture.
	if (named(model)) weaponModel.Load(model);
	if (named(bulletTex)) bulletTexture = loadImageName(bulletTex);
	if (named(bulletTex2)) bulletTexture2 = loadImageName(bulletTex2);
	if (named(impactTex)) impactTexture = loadImage(impactTex);
	if (named(flashTex)) {
		flashTexture = loadImage(flashTex);
		hasMuzzleFlash = 1;
	}
	// The light-cone gradient is loaded whatever names are passed.
	gradientTexture = loadImageName("Textures/gradient.png", TEXTURE_NEAREST);
	handRest = Vector(5, -7, -25);
}

void HWeapon::drawImpacts(float tolerance) {
	double modelview[16], projection[16];
	int viewport[4];
	glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
	glGetDoublev(GL_PROJECTION_MATRIX, projection);
	glGetIntegerv(GL_VIEWPORT, viewport);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	bindHandle(impactTexture);
	for (int i = 0; i < HWEAPON_BULLETS; i++) {
		const Bullet& b = bullets[i];
		if (!b.active || !b.exploding) continue;
		// Each burst is projected to window coordinates and must lie strictly inside the viewport,
		// so a burst on the border pixel is skipped before glReadPixels.
		Vector w = GetWinPos(b.pos.x, b.pos.y, b.pos.z, viewport, modelview, projection);
		if (!(w.x > 0 && w.x < viewport[2] && w.y > 0 && w.y < viewport[3])) continue;
		float depth = 1.0f;
		// The stored depth under the burst is compared with w.z minus the tolerance. With
		// tolerance 0.001, w.z 0.9 and a stored depth of 0.8995, depth testing is turned off for
		// that sprite.
		glReadPixels((int)w.x, (int)w.y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
		// A burst at or in front of the visible surface shows whole.
		if (depth > w.z - tolerance) glDisable(GL_DEPTH_TEST);
		else glEnable(GL_DEPTH_TEST);
		glColor4f(1, 1, 1, 1.0f - b.explosionAge / 30.0f);
		sprite(b.pos, 1.0f);
	}
	// Restores depth testing, whichever setting the last burst chose.
	glEnable(GL_DEPTH_TEST);
	glColor4f(1, 1, 1, 1);
}

void HWeapon::drawBullets() {
	if (hasMuzzleFlash && flashTicks > 0) {
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		bindHandle(flashTexture);
		sprite(flashPos, 0.3f);
	}
	if (spriteBullets) {
		// Two textures cross-faded by each bullet's phase.
		glBlendFunc(GL_SRC_COLOR, GL_ONE);
		// Each bullet is drawn once per texture, weighted by phase and 1 - phase, which add to 1.
		// A phase of 0.3 gives 0.3 of the first texture and 0.7 of the second.
		for (int pass = 0; pass < 2; pass++) {
			glBindTexture(GL_TEXTURE_2D, pass ? bulletTexture2 : bulletTexture);
			for (int i = 0; i < HWEAPON_BULLETS; i++) {
				const Bullet& b = bullets[i];
				if (!b.active || b.exploding) continue;
				float c = pass ? 1.0f - b.phase : b.phase;
				glColor3f(c, c, c);
				sprite(b.pos, 0.3f);
			}
		}
		drawImpacts(0.001f);
	} else {
		// Without an owner the method returns here, so in beam mode neither the impacts nor the
		// light cone are drawn.
		if (!owner) return;
		glBindTexture(GL_TEXTURE_2D, bulletTexture);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		glColor4f(1, 1, 1, 1);
		for (int i = 0; i < HWEAPON_BULLETS; i++) {
			const Bullet& b = bullets[i];
			if (!b.active || b.exploding) continue;
			// A beam along the flight path, its face turned to the owner.
			Vector f = b.velocity;
			f.normalize();
			Vector e = b.pos - owner->pos;
			// u is the owner-to-bullet vector with its part along the flight removed, and it
			// serves as the quad's normal. s is perpendicular to both and spans the width.
			Vector u = e - f * f.dot(f, e);
			u.normalize();
			Vector fl = f * beamShape.z;
			Vector s = fl.cross(fl, u);
			s.normalize();
			s = s * beamShape.y;
			// The columns s, u and fl put the quad's x along the width and its z along the flight.
			// With beamShape.z 2 and beamSize.z 0.5, the quad reaches one unit ahead of the bullet
			// and one behind.
			float m[16] = {s.x, s.y, s.z, 0, u.x, u.y, u.z, 0, fl.x, fl.y, fl.z, 0, b.pos.x, b.pos.y, b.pos.z, 1};
			glPushMatrix();
			glMultMatrixf(m);
			Vector w = beamSize;
			glBegin(GL_QUADS);
			glTexCoord2f(0, 0); glVertex3f(-w.x, 0, -w.z);
			glTexCoord2f(0, 1); glVertex3f(-w.x, 0, w.z);
			glTexCoord2f(1, 1); glVertex3f(w.x, 0, w.z);
			glTexCoord2f(1, 0); glVertex3f(w.x, 0, -w.z);
			glEnd();
			glPopMatrix();
		}
		drawImpacts(0.00001f);
	}
	if (gunLightOn) {
		glBindTexture(GL_TEXTURE_2D, gradientTexture);
		glColor4f(1, 1, 0.85f, 0.1f);
		glEnable(GL_CULL_FACE);
		glPushMatrix();
		glTranslatef(lightPos.x, lightPos.y, lightPos.z);
		Vector h(lightDir.x, 0, lightDir.z);
		h.normalize();
		Vector n = lightDir;
		n.normalize();
		float hn = h.dot(h, n), hz = h.z;
		// Cosines are clamped to [-1, 1] so rounding cannot push acosf out of its domain. Pitch is
		// the angle from the horizontal heading and yaw is the heading's angle from +z; their
		// signs come from lightDir.y and h.x.
		float pitch = acosf(hn > 1 ? 1 : (hn < -1 ? -1 : hn));
		float yaw = acosf(hz > 1 ? 1 : (hz < -1 ? -1 : hz));
		const float toDeg = 180.0f / 3.1459f;
		glRotatef(h.x > 0 ? yaw * toDeg : -yaw * toDeg, 0, 1, 0);
		glRotatef(lightDir.y > 0 ? -pitch * toDeg : pitch * toDeg, 1, 0, 0);
		// Draws a wide and a narrow cone, both 20 long, opening from a near-point. Face culling
		// keeps only one side of each.
		drawCylinder(40, 0.01f, 4.8f, 20);
		drawCylinder(20, 0.01f, 0.6f, 20);
		glPopMatrix();
		glDisable(GL_CULL_FACE);
	}
}

void HWeapon::Draw() {
	if (walking) {
		walkPhase += 0.3f;
		// While walking, the hand bobs sideways with sin and only upward with |cos|, and sway
		// weighs 10 instead of 5. Update eases hand toward this target.
		handTarget = Vector(handRest.x + sinf(walkPhase) + 10 * sway.x,
		                    handRest.y + fabsf(cosf(walkPhase)) + 10 * sway.y, handRest.z);
	} else {
		handTarget = Vector(handRest.x + 5 * sway.x, handRest.y + 5 * sway.y, handRest.z);
	}
	// Clearing depth first keeps world geometry from cutting into the view model.
	glClear(GL_DEPTH_BUFFER_BIT);
	if (hasMuzzleFlash && flashTicks > 0) {
		glDepthMask(GL_FALSE);
		glEnable(GL_BLEND);
		glDisable(GL_LIGHTING);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		bindHandle(flashTexture);
		// muzzleOffset is stored z, y, x and reordered here. The 0.02 factor brings model units to
		// eye units, because the sprite is drawn before glScalef.
		Vector at = (hand + recoil + Vector(muzzleOffset[2], muzzleOffset[1], muzzleOffset[0])) * 0.02f;
		sprite(at, flashSize);
		glDisable(GL_BLEND);
		glDepthMask(GL_TRUE);
		glEnable(GL_LIGHTING);
	}
	glPushMatrix();
	glScalef(viewScale, viewScale, viewScale);
	Vector t = hand + recoil;
	glTranslatef(t.x, t.y, t.z);
	glRotatef(modelRotation.z, 0, 0, 1);
	glRotatef(modelRotation.y, 0, 1, 0);
	if (mirrored) glScalef(-1, 1, 1);
	if (useShader) glUseProgramObjectARB(programObject);
	weaponModel.Draw();
	if (useShader) glUseProgramObjectARB(0);
	glPopMatrix();
	// The holder must set walking again before each Draw to keep the bob going.
	walking = false;
}

void HWeapon::Draw3rdPerson() {
	// The view model's own turn, from the view's forward onto the figure's.
	glPushMatrix();
	glRotatef(-90.0f, 0, 1, 0);
	glRotatef(modelRotation.z, 0, 0, 1);
	glRotatef(modelRotation.y, 0, 1, 0);
	if (mirrored) glScalef(-1, 1, 1);
	weaponModel.Draw();
	glPopMatrix();
}

void HWeapon::drawCylinder(int segments, float r0, float r1, float length) {
	if (segments < 1) return;
	glBegin(GL_TRIANGLES);
	for (int i = 0; i < segments; i++) {
		// Integer division in segments/2 shifts the seam by half a turn: with 40 segments, u runs
		// from 0.5 to 1.5. Each segment is two triangles between the r0 ring at z = 0 and the r1
		// ring at z = length, with v 0 at the r0 end.
		float u0 = (float)(i + segments / 2) / segments;
		float u1 = (float)(i + segments / 2 + 1) / segments;
		float a0 = 6.2918f * u0, a1 = 6.2918f * u1;
		float s0 = sinf(a0), c0 = cosf(a0), s1 = sinf(a1), c1 = cosf(a1);
		glTexCoord2f(u0, 0); glVertex3f(r0 * s0, r0 * c0, 0);
		glTexCoord2f(u0, 1); glVertex3f(r1 * s0, r1 * c0, length);
		glTexCoord2f(u1, 1); glVertex3f(r1 * s1, r1 * c1, length);
		glTexCoord2f(u0, 0); glVertex3f(r0 * s0, r0 * c0, 0);
		glTexCoord2f(u1, 1); glVertex3f(r1 * s1, r1 * c1, length);
		glTexCoord2f(u1, 0); glVertex3f(r0 * s1, r0 * c1, 0);
	}
	glEnd();
}
