// Drawing of an interior enemy: model, exhaust flames, shield glow,
// explosion with flying debris, the beams of its guns, occlusion culling.
#include <GL/glew.h>

#include "Enemy.h"

#include <cmath>

#include "CurveValue.h"
#include "Draw2D.h"
#include "Model.h"
#include "Platform.h"
#include "RenderGlobals.h"
#include "ShipInterior.h"

namespace {

// True only when shaders are enabled and both the program and the ARB entry point exist. Every
// program switch in this file goes through it, so without the extension those switches do nothing.
bool shaderOn() { return useShader && programObject && glUseProgramObjectARB; }

void bindProgram(bool on) {
	// Switching to 0 returns to fixed-function drawing, which the additive effects below rely on.
	// Callers pair a false with a later true.
	if (shaderOn()) glUseProgramObjectARB(on ? programObject : 0);
}

// A null handle unbinds the texture but leaves GL_TEXTURE_2D enabled or disabled as it was.
void bindHandle(const unsigned int* h) {
	if (h) {
		glEnable(GL_TEXTURE_2D);
		glBindTexture(GL_TEXTURE_2D, *h);
	} else {
		glBindTexture(GL_TEXTURE_2D, 0);
	}
}

}  // namespace

void Enemy::applyTransformMatrix() const {
	// The column-major matrix maps model x onto the negated side axis, y onto upAxis and z onto
	// forward, then moves to pos. A model vertex (1, 0, 0) lands at pos - sideAxis.
	Vector side = sideAxis * -1.0f;
	float m[16] = {side.x, side.y, side.z, 0, upAxis.x, upAxis.y, upAxis.z, 0,
	               forward.x, forward.y, forward.z, 0, pos.x, pos.y, pos.z, 1};
	glMultMatrixf(m);
}

void Enemy::Draw() {
	if (!mesh) return;
	// The result of the query begun in an earlier frame decides this frame's visibility, so it is
	// read before a new query on the same id begins.
	if (useOcclusionQuery) occlusionQueryPoll(queryId, &visibleLastFrame, queryCounted);
	// A hidden enemy still polls above each frame; occlusionQuery's bounding-box test, which runs
	// only while visibleLastFrame is false, supplies the result that can bring it back.
	if (!visibleLastFrame) return;
	if (deathTimer >= ENEMY_DEATH_TICKS) return;
	if (useOcclusionQuery) occlusionQueryBegin(queryId, &queryCounted);
	glPushMatrix();
	applyTransformMatrix();
	// deathTimer 0 means alive: model and exhaust. From 1 on only the explosion is drawn, until
	// ENEMY_DEATH_TICKS hides the enemy.
	if (deathTimer < 1) {
		mesh->model.Draw();
		drawExhaust();
	} else {
		drawExplosion();
	}
	glPopMatrix();
	if (useOcclusionQuery) occlusionQueryEnd(queryId);
}

// Levels come and go: each enemy gives its query name back.
void Enemy::releaseQuery() {
	// The ARB entry point may be absent. queryId is zeroed either way, so a second call does
	// nothing.
	if (queryId && glDeleteQueriesARB) glDeleteQueriesARB(1, &queryId);
	queryId = 0;
}

void Enemy::occlusionQuery() {
	// Skips the test while the enemy is visible, because Draw then measures it with its full
	// model.
	if (!mesh || visibleLastFrame || deathTimer >= ENEMY_DEATH_TICKS) return;
	occlusionQueryBegin(queryId, &queryCounted);
	glPushMatrix();
	applyTransformMatrix();
	drawBoundingBox();
	glPopMatrix();
	occlusionQueryEnd(queryId);
}

void Enemy::DrawEditor(float pulse) {
	if (!mesh) return;
	glEnable(GL_COLOR_MATERIAL);
	// Alpha runs from 1 at pulse 0 down to 0 at pulse π/2. GL_COLOR_MATERIAL lets this colour
	// reach the model's material.
	glColor4f(1, 1, 1, 1.0f - sinf(pulse));
	glEnable(GL_BLEND);
	glPushMatrix();
	applyTransformMatrix();
	mesh->model.Draw();
	glPopMatrix();
	glDisable(GL_BLEND);
	glDisable(GL_COLOR_MATERIAL);
}

void Enemy::drawExhaust() {
	// The frame counter advances on every call, even when there is nothing to draw, so flicker and
	// spin keep pace with time.
	float f = (float)exhaustFrame;
	exhaustFrame++;
	if (!exhaustModel || exhaustCount < 1) return;
	glColor3f(0.6f, 0.6f, 0.8f);
	// Additive blending with depth writes off lets overlapping flames brighten each other instead
	// of hiding one another. The state is restored at the end for later lit drawing.
	glBlendFunc(GL_SRC_COLOR, GL_ONE);
	glDisable(GL_LIGHTING);
	bindProgram(false);
	glEnable(GL_BLEND);
	glDepthMask(GL_FALSE);
	// Stretches each flame's z by a factor between 0.9 and 1.1; at f = 0 the factor is exactly 1.
	float flicker = 1.0f + 0.1f * sinf(0.3f * f);
	for (int i = 0; i < exhaustCount; i++) {
		const LevelMarker& m = exhaustMarkers[i];
		glPushMatrix();
		glTranslatef(m.offset.x, m.offset.y, m.offset.z);
		// Each marker gets two copies: one at full size turning +2 degrees per frame, and one at
		// 0.8 size turning the other way. At f = 45 they sit at 90 and -90 degrees.
		for (int pass = 0; pass < 2; pass++) {
			float k = pass == 0 ? 1.0f : 0.8f;
			glPushMatrix();
			glRotatef(m.rotation.z, 0, 0, 1);
			glRotatef(m.rotation.y, 0, 1, 0);
			glRotatef(m.rotation.x, 1, 0, 0);
			glRotatef(pass == 0 ? 2.0f * f : -2.0f * f, 0, 0, 1);
			glScalef(k * m.scale.x, k * m.scale.y, k * m.scale.z * flicker);
			exhaustModel->Draw();
			glPopMatrix();
		}
		glPopMatrix();
	}
	glDepthMask(GL_TRUE);
	glDisable(GL_BLEND);
	glEnable(GL_LIGHTING);
	bindProgram(true);
	glColor3f(1, 1, 1);
}

void Enemy::drawExplosion() {
	float t = (float)deathTimer;
	float r = bbMax.magnitude();
	// Full strength until tick 50, then a linear fall to zero at tick 100. For example, t = 75
	// gives 0.5, and the same factor dims the glow.
	float fade = t > 50.0f ? (100.0f - t) / 50.0f : 1.0f;
	glEnable(GL_LIGHTING);
	if (t > 50.0f) {
		bindProgram(false);
		glEnable(GL_COLOR_MATERIAL);
		glColor4f(1, 1, 1, fade);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glEnable(GL_BLEND);
	}
	const shipPieces& pc = mesh->pieces;
	// The enemy's up axis in its own frame is model y: the pieces sink
	// along it, ever faster.
	Vector sink(0, -0.15f * 0.015f * t, 0);
	// Offsets and spin advance for all eight slots even when a piece has no display list, so each
	// piece's place depends only on the tick count.
	for (int i = 0; i < 8; i++) {
		if (!pc.notBuilt && pc.pieceList[i]) {
			glPushMatrix();
			glTranslatef(pieceOffsets[i].x, pieceOffsets[i].y, pieceOffsets[i].z);
			// Translating to the piece centre, rotating, then translating back makes each piece
			// tumble about its own centre rather than the enemy's origin.
			glTranslatef(pc.pieceCentre[i].x, pc.pieceCentre[i].y, pc.pieceCentre[i].z);
			glRotatef(pieceRotations[i].z, 0, 0, 1);
			glRotatef(pieceRotations[i].y, 0, 1, 0);
			glRotatef(pieceRotations[i].x, 1, 0, 0);
			glTranslatef(-pc.pieceCentre[i].x, -pc.pieceCentre[i].y, -pc.pieceCentre[i].z);
			glCallList(pc.pieceList[i]);
			glPopMatrix();
		}
		// Drift is 1% of the bounding radius per tick, while the sink step grows with t, so the
		// fall speeds up. At t = 10 a piece drops 0.0225 units that tick.
		pieceOffsets[i] += pc.pieceDirection[i] * (0.01f * r);
		pieceOffsets[i] += sink;
		pieceRotations[i] += pc.pieceSpin[i];
	}
	glDisable(GL_COLOR_MATERIAL);

	bindProgram(false);
	float facing[16];
	viewerFacingMatrix(facing);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glDisable(GL_LIGHTING);
	// With depth testing off, the glow shows over the pieces and over any nearer geometry.
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	// The target size grows linearly from the bounding radius, and curveValue eases glowSize
	// toward it instead of jumping.
	glowTarget = (1.0f + 0.015f * t) * r;
	glowSize = curveValue(glowSize, glowTarget, 1.1f);
	// The two textures cross-fade. Their alphas, pulse and 1 - pulse, add up to fade, so the
	// overall brightness holds while the look alternates.
	float pulse = fabsf(sinf(t / 8.0f));
	glPushMatrix();
	glMultMatrixf(facing);
	if (interior) bindHandle(interior->explosionTexture1);
	glColor4f(1, 1, 1, pulse * fade);
	drawCentredQuad(glowSize);
	if (interior) bindHandle(interior->explosionTexture3);
	glColor4f(1, 1, 1, (1.0f - pulse) * fade);
	drawCentredQuad(glowSize);
	glPopMatrix();
	glDisable(GL_BLEND);
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_LIGHTING);
	glColor4f(1, 1, 1, 1);
	bindProgram(true);
}

void Enemy::drawShield() {
	if (!hasShieldSphere || shield <= 0 || shieldTimer > 30 || deathTimer > 0) return;
	// Bright at the hit, fading over 30 ticks.
	float a = fminf(1.0f, (float)shieldTimer / 30.0f);
	float k = 0.9f * (1.0f - a) + 0.1f;
	glDisable(GL_LIGHTING);
	bindHandle(shieldTexture);
	glPushMatrix();
	applyTransformMatrix();
	// Scrolling the texture matrix moves the pattern across the sphere without touching its
	// geometry. The matrix is pushed and popped in GL_TEXTURE mode, so the modelview stack is left
	// alone.
	float s = 0.005f * (float)shieldScroll;
	glMatrixMode(GL_TEXTURE);
	glPushMatrix();
	glTranslatef(s, s, 0);
	glMatrixMode(GL_MODELVIEW);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glDepthMask(GL_FALSE);
	glColor4f(0.5f * k, 0.75f * k, k, 1.0f);
	shieldSphere.model.Draw();
	// Mirroring through the centre reverses the triangle winding. Where back-face culling is on,
	// the second draw therefore shows the faces the first draw turned away.
	glScalef(-1, -1, -1);
	shieldSphere.model.Draw();
	glDepthMask(GL_TRUE);
	glDisable(GL_BLEND);
	glMatrixMode(GL_TEXTURE);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glColor4f(1, 1, 1, 1);
	glEnable(GL_LIGHTING);
}

void Enemy::drawLasers() {
	// A missing handle binds texture 0 instead of failing.
	unsigned int beam = fireTexture ? *fireTexture : 0;
	unsigned int burst = interior && interior->explosionTexture1 ? *interior->explosionTexture1 : 0;
	for (int i = 0; i < weaponCount; i++) guns[i].drawBullets(beam, burst);
}

void EnemyGun::drawBullets(unsigned int beamTexture, unsigned int burstTexture) const {
	bool any = flashTicks > 0;
	// Nothing is set up when no bolt is in flight and no flash is left.
	for (int i = 0; i < ENEMY_GUN_BOLTS && !any; i++) any = bolts[i].active;
	if (!any) return;
	float facing[16];
	viewerFacingMatrix(facing);
	// Camera position in world space: the beams turn their broad side to it.
	float mv[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, mv);
	// For a modelview made of rotation R and translation t, the eye is at -Rᵀt. This holds only
	// while the modelview has no scale.
	Vector eye(-(mv[0] * mv[12] + mv[1] * mv[13] + mv[2] * mv[14]),
	           -(mv[4] * mv[12] + mv[5] * mv[13] + mv[6] * mv[14]),
	           -(mv[8] * mv[12] + mv[9] * mv[13] + mv[10] * mv[14]));
	glDisable(GL_LIGHTING);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glDepthMask(GL_FALSE);
	glEnable(GL_TEXTURE_2D);
	// Shape factors of zero or less fall back to 1. For example, beamShape (1, 2, 1) gives a
	// half-width of 0.24 and a length of 3.
	float width = 0.12f * (beamShape.y > 0.0f ? beamShape.y : 1.0f);
	float length = 3.0f * (beamShape.z > 0.0f ? beamShape.z : 1.0f);
	glBindTexture(GL_TEXTURE_2D, beamTexture);
	glColor4f(1.0f, 0.45f, 0.2f, 1.0f);
	// All beams go into one GL_QUADS batch because matrix and texture changes are not allowed
	// between glBegin and glEnd. The bursts below each push their own matrix.
	glBegin(GL_QUADS);
	for (int i = 0; i < ENEMY_GUN_BOLTS; i++) {
		const EnemyBolt& b = bolts[i];
		if (!b.active || b.exploding) continue;
		Vector dir = b.velocity;
		float speed = dir.magnitude();
		// The negated test also skips a NaN speed.
		if (!(speed > 0.0f)) continue;
		dir = dir * (1.0f / speed);
		Vector toEye = eye - b.pos;
		// The across vector is perpendicular to both the flight and the view, so the quad lies
		// along the beam with its face toward the eye. Looking straight down the beam makes it
		// vanish, and that bolt is skipped.
		Vector across = toEye.cross(toEye, dir);
		float m = across.magnitude();
		if (!(m > 1e-6f)) continue;
		across = across * (width / m);
		// The quad runs from length behind the bolt up to its head.
		Vector tail = b.pos - dir * length;
		glTexCoord2f(0, 0);
		glVertex3f(tail.x - across.x, tail.y - across.y, tail.z - across.z);
		glTexCoord2f(1, 0);
		glVertex3f(b.pos.x - across.x, b.pos.y - across.y, b.pos.z - across.z);
		glTexCoord2f(1, 1);
		glVertex3f(b.pos.x + across.x, b.pos.y + across.y, b.pos.z + across.z);
		glTexCoord2f(0, 1);
		glVertex3f(tail.x + across.x, tail.y + across.y, tail.z + across.z);
	}
	glEnd();
	glBindTexture(GL_TEXTURE_2D, burstTexture);
	for (int i = 0; i < ENEMY_GUN_BOLTS; i++) {
		const EnemyBolt& b = bolts[i];
		if (!b.active || !b.exploding) continue;
		// Bursts grow and fade over 30 ticks: age 15 gives alpha 0.5 and size 0.8.
		float k = (float)b.explosionAge / 30.0f;
		glColor4f(1.0f, 0.6f, 0.3f, 1.0f - k);
		glPushMatrix();
		glTranslatef(b.pos.x, b.pos.y, b.pos.z);
		glMultMatrixf(facing);
		drawCentredQuad(0.4f + 0.8f * k);
		glPopMatrix();
	}
	if (flashTicks > 0) {
		glColor4f(1.0f, 0.7f, 0.4f, 0.8f);
		glPushMatrix();
		glTranslatef(flashPos.x, flashPos.y, flashPos.z);
		glMultMatrixf(facing);
		drawCentredQuad(0.5f);
		glPopMatrix();
	}
	glBindTexture(GL_TEXTURE_2D, 0);
	glColor4f(1, 1, 1, 1);
	glDepthMask(GL_TRUE);
	glDisable(GL_BLEND);
	glEnable(GL_LIGHTING);
}
