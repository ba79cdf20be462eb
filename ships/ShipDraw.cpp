// Putting a ship on screen: model and engine flames in the ship's frame,
// the shield flash, bolts, missiles with their smoke, and the two occlusion
// queries (visibility of the ship, visibility of its screen marker).
#include <GL/glew.h>

#include "Ship.h"

#include <cmath>
#include <vector>

#include "Lazers.h"
#include "OcclusionAnswer.h"
#include "RenderGlobals.h"
#include "ShieldFlash.h"
#include "SolarSystem.h"

namespace {

bool queriesOn(unsigned int query) {
	return useOcclusionQuery && query != 0 && glBeginQueryARB && glGetQueryObjectuivARB;
}

// Samples counted by the query issued last frame; while its answer is not
// in, the ship counts as seen (drawn, and its marker shown) rather than
// making the frame wait for the rasteriser.
unsigned int querySamples(unsigned int query) {
	unsigned int samples = 1;
	occlusionAnswer(query, &samples);
	return samples;
}

// A query box counts samples only: no texture to read and no lighting to
// work out for pixels that are never written.
void drawQueryBox(const Ship& s) {
	GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
	GLboolean lit = glIsEnabled(GL_LIGHTING);
	glDisable(GL_TEXTURE_2D);
	glDisable(GL_LIGHTING);
	glPushMatrix();
	s.applyTransformMatrix();
	s.drawBoundingBox();
	glPopMatrix();
	if (textured) glEnable(GL_TEXTURE_2D);
	if (lit) glEnable(GL_LIGHTING);
}

void rotateZYX(Vector r) {
	glRotatef(r.z, 0, 0, 1);
	glRotatef(r.y, 0, 1, 0);
	glRotatef(r.x, 1, 0, 0);
}

}  // namespace

void Ship::Draw() {
	bool queries = queriesOn(queryId);
	if (queries && query1Issued) query1Samples = querySamples(queryId);
	// Hidden last frame: the occlusion pass tests the box instead. Without
	// queries (they can be switched off in play) every ship is drawn.
	if (queries && query1Samples == 0) return;
	if (queries) {
		glBeginQueryARB(GL_SAMPLES_PASSED_ARB, queryId);
		query1Issued = 1;
	}
	glPushMatrix();
	applyTransformMatrix();
	if (deathTimer > 0) {
		if (isCapitalShip()) {
			if (deathTimer <= 449) drawCapitolExplosion();
		} else if (deathTimer <= (isTurret ? 99 : 199)) {
			drawExplosion();
		}
	} else if (shipState != SHIP_PARKED) {
		drawNoTransform();
	}
	glPopMatrix();
	if (queries) glEndQueryARB(GL_SAMPLES_PASSED_ARB);
}

void Ship::Draw(float factor) {
	glPushMatrix();
	applyTransformMatrix();
	glScalef(factor, factor, factor);
	drawNoTransform();
	glPopMatrix();
}

void Ship::drawNoTransform() {
	// Hulls are closed and wound outwards: their back faces never show, and
	// each one would still cost the rasteriser a block of pixels. Models
	// with alpha-tested cut-outs are seen from both sides.
	Model& model = mesh->model;
	bool cull = !model.useAlpha;
	if (cull) glEnable(GL_CULL_FACE);
	// Far ships draw a reduced copy: a capital ship's thousands of faces
	// would each cover less than a pixel.
	model.drawForView();
	if (cull) glDisable(GL_CULL_FACE);
	drawExhaust();
}

void Ship::drawExhaust() {
	if (exhaustCount < 1 || !exhaustPositions || !ownerLevel) return;
	Model& flame = ownerLevel->exhaustModel;
	if (flame.notLoaded || flame.numFaces < 1) return;
	glColor3f(0.6f, 0.6f, 0.8f);
	glBlendFunc(GL_SRC_COLOR, GL_ONE);
	glDisable(GL_LIGHTING);
	useProgram(false);
	glEnable(GL_BLEND);
	glDepthMask(GL_FALSE);
	float g = engineGlow;
	float f = (float)frameTicks;
	for (int i = 0; i < exhaustCount; i++) {
		const LevelMarker& port = exhaustPositions[i];
		Vector r = port.rotation;
		Vector s = port.scale;
		glPushMatrix();
		glTranslatef(port.offset.x, port.offset.y, port.offset.z);
		glPushMatrix();
		rotateZYX(r);
		if (fabsf(s.x - s.y) > 0.5f) {
			// A flat flame: two sheets scrolling against each other.
			glScalef(s.x, s.y, s.z * g);
			glMatrixMode(GL_TEXTURE);
			glPushMatrix();
			glTranslatef(f * 0.01f, 0, 0);
			flame.Draw();
			glPopMatrix();
			glMatrixMode(GL_MODELVIEW);
			glPopMatrix();
			glPushMatrix();
			rotateZYX(r);
			glScalef(0.8f * s.x, 0.8f * s.y, 0.8f * s.z * g);
			glMatrixMode(GL_TEXTURE);
			glPushMatrix();
			glTranslatef(f * -0.01f, 0, 0);
			flame.Draw();
			glPopMatrix();
			glMatrixMode(GL_MODELVIEW);
		} else {
			// A round flame: an outer and an inner cone turning apart.
			glRotatef(2.0f * f, 0, 0, 1);
			glScalef(s.x, s.y, s.z * g);
			flame.Draw();
			glPopMatrix();
			glPushMatrix();
			rotateZYX(r);
			glRotatef(-2.0f * f, 0, 0, 1);
			glScalef(0.8f * s.x, 0.8f * s.y, 0.8f * s.z * g);
			flame.Draw();
		}
		glPopMatrix();
		glPopMatrix();
	}
	glDepthMask(GL_TRUE);
	glDisable(GL_BLEND);
	glEnable(GL_LIGHTING);
	useProgram(true);
	glColor3f(1, 1, 1);
}

namespace {

// Off one colour step at most where all four layers of the flash (two
// faces, two passes) add up.
const float FLASH_TOLERANCE = 0.25f / 255.0f;

// The flash light and the sphere's material as the field program reads
// them, light at p in the sphere's frame. False when the program's
// highlight could show (light 7 has none in the game): the per-vertex
// judgement leaves it out.
bool flashLightFromGL(Vector p, FlashLight& l) {
	float ambient[4], diffuse[4], specular[4], materialAmbient[4], materialSpecular[4];
	glGetLightfv(GL_LIGHT7, GL_AMBIENT, ambient);
	glGetLightfv(GL_LIGHT7, GL_DIFFUSE, diffuse);
	glGetLightfv(GL_LIGHT7, GL_SPECULAR, specular);
	glGetLightfv(GL_LIGHT7, GL_CONSTANT_ATTENUATION, &l.constant);
	glGetLightfv(GL_LIGHT7, GL_LINEAR_ATTENUATION, &l.linear);
	glGetLightfv(GL_LIGHT7, GL_QUADRATIC_ATTENUATION, &l.quadratic);
	glGetMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
	glGetMaterialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
	l.pos = p;
	bool highlight = false;
	for (int c = 0; c < 3; c++) {
		l.ambient[c] = ambient[c] * materialAmbient[c];
		l.diffuse[c] = diffuse[c];
		if (specular[c] * materialSpecular[c] != 0.0f) highlight = true;
	}
	return !highlight;
}

// Whether a face of the shield sphere may be lit per vertex, drawn at
// mirror + sign * (its place) (the second pass is mirrored through the
// model centre). A face with a bad index stays with the per-pixel program,
// which skips the corner as emitFace does.
bool flashFaceIsSmooth(const Model& sphere, const Face& face, const FlashLight& l, Vector mirror, float sign) {
	Vector v[3], n[3];
	for (int c = 0; c < 3; c++) {
		size_t vi = (size_t)(face.vertexIndex[c] - 1);
		size_t ni = (size_t)(face.normalIndex[c] - 1);
		if (vi >= sphere.vertices.size() || ni >= sphere.normals.size()) return false;
		v[c] = mirror + sphere.vertices[vi] * sign;
		n[c] = sphere.normals[ni] * sign;
	}
	return !flashFaceNeedsPixels(l, v, n, FLASH_TOLERANCE);
}

}  // namespace

void Ship::drawShield() {
	if (currentShield < 1 || ticksSinceHit > 30) return;
	// Bound by whether the handle and the sphere exist, not by what the
	// ship is meant to have: a shield raised in the editor has neither.
	const Model& sphere = shieldMesh.model;
	if (!shieldTexture || sphere.numFaces < 1) return;
	glEnable(GL_LIGHTING);
	// The field pass leaves light 7 alone on: the program for just that.
	if (useShader && fieldProgramObject && glUseProgramObjectARB)
		glUseProgramObjectARB(fieldProgramObject);
	else
		useProgram(true);
	glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);

	float k = fminf(1.0f, (float)ticksSinceHit / 30.0f);
	if (k < 0.0f) k = 0.0f;
	Vector p = shieldMesh.collisionPoint + shieldMesh.collisionNormal * (1.0f - k + 10.0f * k);
	float light[4] = {p.x, p.y, p.z, 1.0f};
	float attenuation = isCapitalShip() ? 0.005f * k + 0.0001f * (1.0f - k) : (1.0f - k) * 0.05f + k;
	glLightf(GL_LIGHT7, GL_QUADRATIC_ATTENUATION, attenuation);

	// The sphere's own material colours, under the shield texture.
	if (sphere.numMaterials > 0) setUpMaterial(sphere.materials[0], false);
	glBindTexture(GL_TEXTURE_2D, *shieldTexture);
	glPushMatrix();
	applyTransformMatrix();
	glLightfv(GL_LIGHT7, GL_POSITION, light);
	// Split the faces between the per-pixel program (near the hit) and the
	// per-vertex one (the rest, where the light is flat enough that both
	// give the same pixels): the sphere can cover half the window twice.
	FlashLight flash;
	bool split = useShader && fieldProgramObject && fieldSmoothProgramObject && glUseProgramObjectARB &&
	             flashLightFromGL(p, flash);
	float f = (float)frameTicks;
	for (int pass = 0; pass < 2; pass++) {
		if (pass == 1) {
			// Mirrored through the model centre, so the flash shows on
			// both halves whatever the seams of the sphere.
			glTranslatef(2.0f * modelCenter.x, 2.0f * modelCenter.y, 2.0f * modelCenter.z);
			glScalef(-1, -1, -1);
		}
		glMatrixMode(GL_TEXTURE);
		glPushMatrix();
		glTranslatef(f * 0.005f, f * 0.005f, 0);
		if (!split) {
			glBegin(GL_TRIANGLES);
			for (int i = 0; i < sphere.numFaces; i++) sphere.emitFace(sphere.faces[(size_t)i], false);
			glEnd();
		} else {
			// The light stays where it was set; the mirrored pass moves the
			// sphere, so its faces are judged where they are drawn.
			Vector mirror = pass == 1 ? modelCenter * 2.0f : Vector(0, 0, 0);
			float sign = pass == 1 ? -1.0f : 1.0f;
			// Each face is judged once; the two programs' draws read the
			// result. The buffer only grows, so a flash allocates at most
			// once per sphere size.
			static std::vector<unsigned char> smoothFace;
			size_t faces = sphere.faces.size() < (size_t)sphere.numFaces ? sphere.faces.size() : (size_t)sphere.numFaces;
			if (smoothFace.size() < faces) smoothFace.resize(faces);
			for (size_t i = 0; i < faces; i++)
				smoothFace[i] = flashFaceIsSmooth(sphere, sphere.faces[i], flash, mirror, sign) ? 1 : 0;
			for (int smooth = 0; smooth < 2; smooth++) {
				glUseProgramObjectARB(smooth ? fieldSmoothProgramObject : fieldProgramObject);
				glBegin(GL_TRIANGLES);
				for (size_t i = 0; i < faces; i++)
					if (smoothFace[i] == smooth) sphere.emitFace(sphere.faces[i], false);
				glEnd();
			}
		}
		glPopMatrix();
		glMatrixMode(GL_MODELVIEW);
	}
	glPopMatrix();
	glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
	useProgram(false);
	glDisable(GL_LIGHTING);
}

void Ship::drawLasers() {
	for (int i = 0; i < laserCount && laserCannons; i++) laserCannons[i].Draw();
}

void Ship::drawMissiles() {
	if (launcherCount < 1 || !missiles) return;
	float m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	float b[16] = {m[0], m[4], m[8], 0, m[1], m[5], m[9], 0, m[2], m[6], m[10], 0, 0, 0, 0, 1};
	for (int i = 0; i < launcherCount; i++) {
		Ship& missile = missiles[i];
		// Neither flying nor exploding.
		if (missile.shipState == SHIP_INACTIVE && missile.deathTimer > 99) continue;
		missile.Draw();
		if (missile.query1Samples == 0) {
			// The proxy box only counts samples: none of it may show.
			glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
			glDepthMask(GL_FALSE);
			missile.occlusionQuery();
			glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
			glDepthMask(GL_TRUE);
		}
		// A trail needs its points and the smoke sprite.
		if (!smokeTexture || !missile.trailPoints || !missile.trailAlphas || !missile.trailSizes) continue;
		glDisable(GL_LIGHTING);
		useProgram(false);
		glDepthMask(GL_FALSE);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		glEnable(GL_BLEND);
		glBindTexture(GL_TEXTURE_2D, *smokeTexture);
		for (int j = 0; j < missile.trailLength; j++) {
			Vector p = missile.trailPoints[j];
			float h = 2.0f * missile.trailSizes[j];
			float ahead = -(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
			glColor4f(1, 1, 1, missile.trailAlphas[j] * smokeNearFade(ahead, h));
			b[12] = p.x;
			b[13] = p.y;
			b[14] = p.z;
			glPushMatrix();
			glMultMatrixf(b);
			glBegin(GL_QUADS);
			glTexCoord2f(0, 0); glVertex3f(-h, -h, 0);
			glTexCoord2f(0, 1); glVertex3f(-h, h, 0);
			glTexCoord2f(1, 1); glVertex3f(h, h, 0);
			glTexCoord2f(1, 0); glVertex3f(h, -h, 0);
			glEnd();
			glPopMatrix();
		}
		glEnable(GL_LIGHTING);
		useProgram(true);
		glDepthMask(GL_TRUE);
		glDisable(GL_BLEND);
	}
}

void Ship::occlusionQuery() {
	// Only a ship its last query hid: its box tells whether it came back.
	if (!queriesOn(queryId) || query1Samples != 0) return;
	glBeginQueryARB(GL_SAMPLES_PASSED_ARB, queryId);
	query1Issued = 1;
	drawQueryBox(*this);
	glEndQueryARB(GL_SAMPLES_PASSED_ARB);
}

// query2Issued: 0 nothing issued yet, 1 a query is out, 2 the last pass
// skipped the box because it could not reach the view (no samples).
void Ship::occlusionQuery2() {
	if (!queriesOn(query2Id)) return;
	if (query2Issued == 1)
		query2Samples = querySamples(query2Id);
	else if (query2Issued == 2)
		query2Samples = 0;
	glBeginQueryARB(GL_SAMPLES_PASSED_ARB, query2Id);
	query2Issued = 1;
	drawQueryBox(*this);
	glEndQueryARB(GL_SAMPLES_PASSED_ARB);
}

// A box wholly outside the view would count no samples: the result is known
// without drawing it (the player's own box, holding the camera, would fill
// the screen for a marker that is never shown).
void Ship::skipOcclusionQuery2() {
	if (!queriesOn(query2Id)) return;
	if (query2Issued == 1)
		query2Samples = querySamples(query2Id);
	else if (query2Issued == 2)
		query2Samples = 0;
	query2Issued = 2;
}
